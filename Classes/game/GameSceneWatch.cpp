// The demo on the play screen: the strong player plays a fresh deal while a cover over the
// screen waits for the first touch, and the keys wait for the first key.
#include "game/GameScene.h"
#include "game/Spoken.h"

#include "GameUtils.h"
#include "game/rules/Expectimax.h"

#include "engine/scene/Director.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// From one move's end (every column quiet) to the next move, seconds at 1x speed: long enough
// to see what the move did.
constexpr double kWatchBeat = 0.7;
constexpr int kCoverZOrder = 5000;
constexpr float kBadgeFontSize = 26.f;
constexpr float kBadgePadding = 36.f;
constexpr float kBadgeHeight = 46.f;
constexpr float kBadgeFallbackY = 455.f;
constexpr float kBadgeBelowLine = 35.f;

} // namespace

void GameScene::buildWatch() {
    // The pill that names the demo sits where the daily deal's does: under the danger line.
    Text* text = Text::create(GameUtils::getInstance()->i18N("WATCH_BADGE"), "fonts/DejaVuSans-Bold.ttf",
                              kBadgeFontSize);
    ImageView* pill = ImageView::create("btn_pill_bg.png");
    if (text != nullptr && pill != nullptr) {
        text->setName("txtWatch");
        text->setTextColor(Color4B::WHITE);
        pill->setName("imgWatchBadge");
        pill->setScale9Enabled(true);
        pill->ignoreContentAdaptWithSize(false);
        pill->setContentSize({text->getContentSize().width + kBadgePadding, kBadgeHeight});
        pill->setColor(CTheme::get(m_cardTheme).getColor(2));
        const float lineY =
            m_hud.dangerLine() == nullptr ? kBadgeFallbackY : m_hud.dangerLine()->getPositionY();
        for (Node* node : {static_cast<Node*>(pill), static_cast<Node*>(text)}) {
            node->setPosition(Vec2(375.f, lineY - kBadgeBelowLine));
            m_mPanGame->addChild(node, kCoverZOrder);
        }
    }
    // Over everything of the screen: the first touch anywhere ends the demo.
    Layout* cover = Layout::create();
    cover->setName("watchCover");
    cover->setAnchorPoint(Vec2(0.f, 0.f));
    cover->setPosition(Director::getInstance()->getVisibleOrigin());
    cover->setContentSize(Director::getInstance()->getVisibleSize());
    cover->setTouchEnabled(true);
    cover->addTouchEventListener([this](Ref* /*sender*/, TouchEventType type) {
        if (type == TouchEventType::BEGAN) {
            leaveShownGame();
        }
    });
    addChild(cover, kCoverZOrder);
    m_watchPause = kWatchBeat;
    spoken::say(GameUtils::getInstance()->i18N("WATCH_BADGE"));
}

void GameScene::stepWatch(double dt) {
    if (m_leaveWanted && !Director::getInstance()->isInTransition()) {
        leaveShownGame();
        return;
    }
    if (m_shownLeft || isDecided()) {
        return;
    }
    // The search of the next move starts as soon as the model rests on the last one, so it has
    // the whole beat to itself.
    if (!m_watchSearch.pending() && !m_discarding) {
        m_watchSearch.start(m_model, rules::SearchLimits{rules::kHintBudget});
    }
    m_watchPause -= dt * static_cast<double>(getActionSpeed());
    if (m_watchPause > 0.0 || isBoardBusy()) {
        return;
    }
    const rules::SearchResult result = m_watchSearch.take();
    if (result.moves.empty()) {
        return;
    }
    m_watchPause = kWatchBeat;
    const int move = result.moves.front().move;
    if (move == rules::kDiscardMove) {
        chooseDiscard();
    } else {
        chooseColumn(move);
    }
}
