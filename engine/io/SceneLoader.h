#pragma once

#include <string>

namespace engine {

class Node;

// Loads a scene file (our JSON node tree at the game's fixed ".csb" paths) through the
// search paths and returns its root (autoreleased: add it to a parent or retain it).
//
// File format: one JSON object per node:
//   "name": text, "type": "node" | "panel" | "image" | "text" | "loadingBar" | "scrollView",
//   "position": [x, y], "anchor": [x, y], "size": [w, h], "scale": s | [sx, sy],
//   "rotation": degrees, "z": int, "visible": bool, "opacity": 0…255,
//   "color": "#RRGGBB" (tint), "touch": bool, "tag": int,
//   panel:      "bgColor": "#RRGGBB", "bgOpacity": 0…255, "image": file, "capInsets": [x, y, w, h],
//               "clip": bool
//   image:      "image": file, "capInsets": [x, y, w, h] (9-slice to "size"),
//               "stretch": bool (picture stretched to "size")
//   text:       "text", "font": file, "fontSize", "textColor": "#RRGGBB" | "#RRGGBBAA",
//               "align": "left" | "center" | "right", "vAlign": "top" | "center" | "bottom",
//               "areaSize": [w, h]
//   loadingBar: "image": file, "percent": 0…100, "direction": "left" | "right"
//   scrollView: "innerSize": [w, h], "direction": "vertical" | "horizontal" | "both",
//               "clip": bool (default true), "bgColor"… as a panel
//   "children": [ … ]
// Defaults: position 0, anchor (0, 0) for node/panel/scrollView and (0.5, 0.5) for the others,
// scale 1, visible, opacity 255, white, not touch-enabled (scroll views are), tag -1, type "node"
// (a plain Widget). An image's "size" applies when it is stretched or 9-sliced, or while its
// picture cannot be loaded (the widget keeps its area); otherwise the picture decides.
// Unknown fields are ignored.
//
// On a missing file, bad JSON, a value of the wrong type or an unknown node type, it returns
// null and logs one line naming the file and the JSON path of the fault, e.g.
// "csb/menu.csb: /children/2/type: unknown node type \"button\"".
class SceneLoader {
public:
    static Node* createNode(const std::string& file);
    // The text of the last error ("" after a success).
    static const std::string& getLastError();
    // Parses JSON text already in memory; `nameForErrors` names it in errors.
    static Node* createNodeFromString(const std::string& json, const std::string& nameForErrors);
};

} // namespace engine
