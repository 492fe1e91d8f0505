/*
 * Builds the hint button with its bulb, and keeps at most one hint lit. A call to show() ends the
 * old hint, stores the new callback and host, and starts a tagged timer on that host; the timer
 * ends in putOut(), which callers may also use early.
 */
#include "game/HintButton.h"

#include "engine/actions/Actions.h"
#include "engine/ui/ImageView.h"

#include <utility>

using namespace engine;

namespace {

constexpr float kButtonScale = 0.5f; // of the help button's round background
constexpr float kButtonRise = 84.f;  // above the help button's centre

} // namespace

void HintButton::build(Node* panel, const Node* help, std::function<void()> onTap) {
    m_button = ImageView::create("btn_round_bg.png");
    m_button->setName("btnHint");
    m_button->setScale(kButtonScale);
    m_button->setPosition(help->getPosition() + Vec2(0.f, kButtonRise));
    panel->addChild(m_button);
    m_button->setTouchEnabled(true);
    m_button->addTouchEventListener([tap = std::move(onTap)](Ref* /*sender*/, TouchEventType type) {
        if (type == TouchEventType::ENDED) {
            tap();
        }
    });
    // A sibling, not a child: the button's tint would colour it too.
    ImageView* bulb = ImageView::create("icon_hint.png");
    bulb->setName("imgHint");
    bulb->setScale(kButtonScale);
    bulb->setPosition(m_button->getPosition() + Vec2(0.f, 1.f));
    panel->addChild(bulb);
}

void HintButton::setColor(const Color3B& colour) {
    if (m_button != nullptr) {
        m_button->setColor(colour);
    }
}

void HintButton::show(int move, std::function<void(bool on)> light, Node* host) {
    putOut();
    // Set before the callback runs, so that it can already read move(). `light` must hold a
    // function, since it is called unchecked.
    m_move = move;
    m_light = std::move(light);
    m_host = host;
    m_light(true);
    FiniteTimeAction* wait =
        Sequence::create({DelayTime::create(kSeconds), CallFunc::create([this] { putOut(); })});
    wait->setTag(kTimerTag);
    host->runAction(wait);
}

void HintButton::putOut() {
    if (m_host != nullptr) {
        // Runs until no action with this tag is left, so that an older timer can't cut a later
        // light short.
        while (m_host->getActionByTag(kTimerTag) != nullptr) {
            m_host->stopActionByTag(kTimerTag);
        }
    }
    // An empty callback means nothing is lit, which makes repeated calls harmless.
    if (m_light) {
        m_light(false);
        m_light = nullptr;
    }
    m_move = -1;
}
