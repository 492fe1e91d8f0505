#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/ui/Widget.h"

#include <string>

namespace engine {
class Layout;
class Text;
} // namespace engine

// The buttons of the screens that have no scene file (statistics, settings, the extra menu row):
// a coloured panel named `name` with its label, a Text named "txtLabel", centred on it.
namespace textbutton {

constexpr const char* kFont = "fonts/DejaVuSans-Bold.ttf";

engine::Layout* make(const std::string& name, const std::string& label, const engine::Size& size,
                     engine::Color3B colour, const engine::Widget::TouchCallback& onTouch,
                     float fontSize = 30.f);
// A full-screen panel of `colour` (wide enough for either layout and any letterbox) that takes
// every touch, so nothing under a screen built in code reacts.
engine::Layout* makeBackdrop(const std::string& name, engine::Color3B colour);
// The label of a button made by make() (null for any other node).
engine::Text* label(engine::Node* button);
void setLabel(engine::Node* button, const std::string& text);

} // namespace textbutton
