#pragma once

#include "card/CTheme.h"

#include "engine/ui/Widget.h"

#include <string>
#include <vector>

namespace engine {
class Layout;
class Node;
} // namespace engine

// The rows of the settings screen, built in code in the deck's palette on a light board each:
//
// - a switch row: one widget named as given (it takes the touches and the keys' focus) with the
//   setting's name ("txtLabel") on the left and a switch on the right: a track ("imgSwitchTrack")
//   in the deck's strong colour when on, grey when off, and a white knob ("imgSwitchKnob") at the
//   track's right end when on, its left end when off;
// - a segmented row: a node named as given, the setting's name ("txtLabel") over a track of
//   segments, each its own widget (named as given, with its "txtLabel"), the chosen one filled
//   in the deck's strong colour ("imgSegmentFill") with white words, the others in the text
//   colour on the track.
//
// Every label shrinks to fit its room, so a long Portuguese or Spanish name stays inside.
namespace settingrows {

constexpr float kSwitchRowHeight = 92.f;
constexpr float kSegmentedRowHeight = 160.f;

engine::Layout* makeSwitch(const std::string& name, float width,
                           const engine::Widget::TouchCallback& onTouch);
// Shows `label` and the state; the knob slides when the state changes on screen.
void setSwitch(engine::Node* row, const std::string& label, bool on, const CTheme& palette);
bool switchIsOn(const engine::Node* row);

engine::Node* makeSegmented(const std::string& name, const std::vector<std::string>& segmentNames,
                            float width, const engine::Widget::TouchCallback& onTouch);
// Shows `label`, each segment's words and which one is chosen.
void setSegmented(engine::Node* row, const std::string& label, const std::vector<std::string>& words,
                  std::size_t chosen, const CTheme& palette);
// The segments, left to right.
std::vector<engine::Widget*> segments(const engine::Node* row);
// The chosen segment's place, or the segment count when none is.
std::size_t chosenSegment(const engine::Node* row);

// The press feedback of a row or segment: the click and a slight dip (a whole row shrunk as far
// as a button would jump), back on ended or cancelled; true when the touch ended on it.
bool feedback(engine::Ref* sender, engine::TouchEventType type);

} // namespace settingrows
