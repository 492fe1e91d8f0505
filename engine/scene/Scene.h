#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of a running tree. Its content size is the Director's visible size and its anchor
// is (0, 0) at the visible origin.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

// A full-screen container node (content size = visible size); screens and overlays derive from it.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

} // namespace engine
