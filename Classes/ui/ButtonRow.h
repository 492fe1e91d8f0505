#pragma once

#include "engine/ui/Widget.h"

#include <array>

namespace engine {
class Node;
class Ref;
} // namespace engine
class StatsLayer;

// The row of three text buttons that the menu and the pause screen keep under their Decks
// button, and the two screens those rows open.
namespace buttonrow {

using Row = std::array<engine::Widget*, 3>;

// The height of the row's centre: the gap that parts Play from Decks, under "mBtnSkin" of
// `pan` on either layout (`fallbackY` without one).
float rowY(const engine::Node* pan, float fallbackY);
// Below the row, the same gap again: where a line of text under the row stands.
float belowRow(float rowY);
// The three buttons named `names`, left to right at `rowY`, added to `pan` (a name whose button
// cannot be made leaves a null in its place).
Row make(engine::Node* pan, const std::array<const char*, 3>& names, float rowY,
         const engine::Widget::TouchCallback& onTouch);
// Opens the statistics screen over `parent` for `stats`, the settings screen for `settings`;
// false, and nothing opened, for any other sender.
bool openScreen(engine::Node* parent, const engine::Ref* sender, const engine::Ref* stats,
                const engine::Ref* settings);
// Opens the statistics screen over `parent` as the row's button does; null when it cannot be made.
StatsLayer* openStats(engine::Node* parent);
// The font size of the row's labels and of a line under it.
constexpr float kFontSize = 26.f;

} // namespace buttonrow
