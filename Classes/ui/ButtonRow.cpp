/*
 * Lays out three equal text buttons under the button named "mBtnSkin" and opens an overlay for two
 * of them. rowY gives the centre height that make places the buttons at, and belowRow steps down
 * from that same height to a line of text. openScreen tells by the sender's pointer which overlay
 * is wanted.
 */
#include "ui/ButtonRow.h"

#include "ui/SettingsLayer.h"
#include "ui/StatsLayer.h"
#include "ui/TextButton.h"

#include "engine/scene/Node.h"
#include "engine/ui/Layout.h"

namespace buttonrow {
namespace {

// The overlays opened from a row stand above the screen's own widgets.
constexpr int kOverlayZOrder = 900;
const engine::Size kButtonSize(200.f, 96.f);
// The gap that parts Play from the Decks row.
constexpr float kGap = 36.f;
constexpr float kFirstX = 165.f;
// Centres fall at 165, 375 and 585, which leaves 10 between buttons 200 wide.
constexpr float kStep = 210.f;

} // namespace

float rowY(const engine::Node* pan, float fallbackY) {
    const engine::Node* decks = pan != nullptr ? pan->getChildByName("mBtnSkin") : nullptr;
    // With "mBtnSkin" centred at 600 and 96 high, the row's centre is 600 - 48 - 36 - 48 = 468.
    return decks != nullptr ? decks->getPositionY() - decks->getContentSize().height / 2.f - kGap -
                                  kButtonSize.height / 2.f
                            : fallbackY;
}

float belowRow(float y) {
    return y - kButtonSize.height / 2.f - kGap;
}

Row make(engine::Node* pan, const std::array<const char*, 3>& names, float y,
         const engine::Widget::TouchCallback& onTouch) {
    Row row{};
    float x = kFirstX;
    // x advances even when a button could not be made, so the others keep their places.
    for (std::size_t i = 0; i < names.size(); ++i, x += kStep) {
        row[i] = textbutton::make(names[i], "", kButtonSize, engine::Color3B(), onTouch, kFontSize);
        if (row[i] != nullptr && pan != nullptr) {
            row[i]->setPosition(engine::Vec2(x, y));
            pan->addChild(row[i]);
        }
    }
    return row;
}

StatsLayer* openStats(engine::Node* parent) {
    StatsLayer* screen = StatsLayer::create();
    if (screen != nullptr) {
        parent->addChild(screen, kOverlayZOrder);
    }
    return screen;
}

bool openScreen(engine::Node* parent, const engine::Ref* sender, const engine::Ref* stats,
                const engine::Ref* settings) {
    engine::Node* screen = nullptr;
    if (sender == stats) {
        openStats(parent);
        // True means the sender matched, even when the screen could not be created.
        return true;
    }
    if (sender == settings) {
        screen = SettingsLayer::create();
    } else {
        return false;
    }
    if (screen != nullptr) {
        parent->addChild(screen, kOverlayZOrder);
    }
    return true;
}

} // namespace buttonrow
