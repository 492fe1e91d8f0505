#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/ui/Widget.h"

#include <cstdint>
#include <string>

namespace engine {
class ImageView;
class Layout;
class Text;
} // namespace engine

// The buttons of the screens that have no scene file (statistics, settings, the extra menu row):
// a panel named `name` that takes the touches, with the game's rounded button picture
// ("imgButtonBg", tinted with the button's colour) stretched over it and its label, a Text
// named "txtLabel", centred on the face above the picture's lower edge.
namespace textbutton {

constexpr const char* kFont = "fonts/DejaVuSans-Bold.ttf";
// Every screen's title, as "Paused" and "Game over" are set.
inline constexpr const char* kTitleFont = "fonts/Comfortaa-Bold.ttf";

engine::Layout* make(const std::string& name, const std::string& label, const engine::Size& size,
                     engine::Color3B colour, const engine::Widget::TouchCallback& onTouch,
                     float fontSize = 30.f);
// Tints the picture of a button made by make().
void setColour(engine::Node* button, engine::Color3B colour);
// A rounded panel picture ("imgPanelBg") of `size`, `colour` at `opacity`, centred on `centre`:
// the light boards behind groups of texts.
engine::ImageView* makePanel(const engine::Size& size, engine::Color3B colour, std::uint8_t opacity,
                             const engine::Vec2& centre);
// How much taller than the design height the visible screen is (0 on the short layout).
float extraHeight();
// A full-screen panel of `colour` (wide enough for either layout and any letterbox) that takes
// every touch, so nothing under a screen built in code reacts.
engine::Layout* makeBackdrop(const std::string& name, engine::Color3B colour);
// The root of a full-screen layer built in code: a node of the design size named `name`, added to
// `layer` and centred on the visible screen, over a backdrop of `colour` named `backdropName`.
engine::Node* makeScreenRoot(engine::Node* layer, const std::string& name, const std::string& backdropName,
                             engine::Color3B colour);
// The label of a button made by make() (null for any other node).
engine::Text* label(engine::Node* button);
void setLabel(engine::Node* button, const std::string& text);

} // namespace textbutton
