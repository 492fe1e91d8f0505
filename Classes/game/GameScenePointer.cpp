// Where a drop or a tap aims, taps on the discard area, the play screen's keys,
// and the feedback for every refused move.
#include "game/GameScene.h"
#include "game/Spoken.h"

#include "GameUtils.h"
#include "KaCardGame.h"
#include "XSoundEngine.h"
#include "card/CCard.h"
#include "ui/HelpLayer.h"
#include "utils/action/VtActionShake.h"

#include "engine/actions/Actions.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// The card in hand on its way home after a refusal: a short flight, then a short shake.
constexpr float kRefuseFlight = 0.12f;
constexpr float kRefuseShake = 0.25f;
constexpr float kRefuseShakeStrength = 10.f;
// The refusal sound is the button's click, quieter and lower.
constexpr float kRefusePitch = 0.7f;
constexpr float kRefuseGain = 0.45f;

// The notice: fades in, stays, fades out, over the middle of the board.
constexpr float kNoticeIn = 0.15f;
constexpr float kNoticeStay = 1.2f;
constexpr float kNoticeOut = 0.45f;
constexpr int kNoticeZOrder = 2000;
constexpr float kNoticeWidth = 440.f;
constexpr float kNoticeHeight = 84.f;
constexpr float kNoticeFontSize = 38.f;
const Color3B kNoticeBackground{40, 40, 48};
constexpr std::uint8_t kNoticeOpacity = 225;

// Card bodies are this tall when the base card's picture cannot tell.
constexpr float kFallbackCardHeight = 200.f;

} // namespace

// The area a mouse aims at for one column, in m_mPanGame's coordinates. It runs from the top edge
// of the base card down to the danger line, so the pointer need not be on a card. The column
// indexes the arrays unchecked, so it must be a valid one.
Rect GameScene::columnStrip(int column) const {
    const Vec2 anchor = m_anchors[static_cast<std::size_t>(column)];
    // Half the spacing of the first two anchors serves for every column, so the columns must be
    // evenly spaced. With anchors at x 100 and 250, half is 75 and a strip is 150 wide, which
    // leaves no gap between neighbours.
    const float half = (m_anchors[1].x - m_anchors[0].x) / 2.f;
    const CCard* base = m_board[static_cast<std::size_t>(column)][0];
    const float cardHeight = base != nullptr && base->getCardBg() != nullptr
                                 ? base->getCardBg()->getContentSize().height
                                 : kFallbackCardHeight;
    const float top = anchor.y + cardHeight / 2.f;
    // Slots run downward from the anchor; this lower edge holds only when there is no danger line
    // to measure.
    float bottom = anchor.y - static_cast<float>(kMaxSlot) * m_slotStep;
    const ImageView* line = m_hud.dangerLine();
    if (line != nullptr && line->getParent() != nullptr) {
        // The line may have another parent than the board, so its position goes through world
        // space before its y is used.
        const Vec2 world = line->getParent()->convertToWorldSpace(line->getPosition());
        bottom = m_mPanGame->convertToNodeSpace(world).y;
    }
    return {anchor.x - half, bottom, 2.f * half, top - bottom};
}

// Returns -1 when the point is in no column. Columns without a top card are passed over, for the
// mouse as well.
int GameScene::columnAt(const Vec2& point, TouchKind kind) const {
    int column = -1;
    for (int c = 0; c < kColumns; ++c) {
        const CCard* top = m_topCards[static_cast<std::size_t>(c)];
        if (top == nullptr) {
            continue;
        }
        // A finger keeps the card's own hit area (it hides the card it aims at); when hit areas
        // overlap, the higher-numbered column wins.
        const bool inside = kind == TouchKind::MOUSE ? columnStrip(c).containsPoint(point)
                                                     : top->getTouchRect().containsPoint(point);
        if (inside) {
            column = c;
        }
    }
    return column;
}

// Asks about the slot just after the model's top one, as chooseColumn does, so a column lit during
// a drag is one that would take the card.
bool GameScene::acceptsDrop(int column) const {
    return getTopCard(column) != nullptr && checkCanPlace(column, m_model.board().top(column) + 1);
}

// Returns true only if the card was placed. A full column is refused with sound and notice; with
// no card in hand, a decided game or a discard under way, the call does nothing.
bool GameScene::chooseColumn(int column) {
    const CCard* top = getTopCard(column);
    if (top == nullptr || m_currentCard == nullptr || isDecided() || m_discarding) {
        return false;
    }
    // The model's column decides, not what is still animating on it.
    const int slot = m_model.board().top(column) + 1;
    if (!checkCanPlace(column, slot)) {
        refuse("COLUMN_FULL");
        return false;
    }
    placeCard(column, slot);
    return true;
}

void GameScene::chooseDiscard() {
    if (m_currentCard == nullptr || isDecided() || m_discarding) {
        return;
    }
    if (m_game->getDropCapacity() < 1) {
        refuse("NO_DISCARDS_LEFT");
        return;
    }
    // A flight home from an earlier refusal would otherwise go on moving the panel during the
    // discard.
    m_mPanCurrent->stopActionByTag(kRefuseTag);
    dropCard();
}

// The sound comes with every refusal. The flight home depends on handFliesHome, and a null textKey
// leaves out the notice and the spoken text.
void GameScene::refuse(const char* textKey, bool handFliesHome) {
    XSoundEngine::getInstance()->playEffect("button.mp3", false, kRefusePitch, 0.f, kRefuseGain);
    if (handFliesHome) {
        m_mPanCurrent->stopActionByTag(kRefuseTag);
        // The closing call sets the exact home position, so where the panel rests does not depend
        // on how the shake ends.
        auto* back = Sequence::create({
            EaseSineOut::create(MoveTo::create(kRefuseFlight, m_currentPanelHome)),
            VtActionShake::create(kRefuseShake, kRefuseShakeStrength, 0.f),
            CallFunc::create([this] { m_mPanCurrent->setPosition(m_currentPanelHome); }),
        });
        back->setTag(kRefuseTag);
        m_mPanCurrent->runAction(back);
    }
    if (textKey == nullptr || m_refusalNotice == nullptr) {
        return;
    }
    m_refusalText->setString(GameUtils::getInstance()->i18N(textKey));
    spoken::say(m_refusalText->getString());
    // A notice still showing has a fade and a Hide pending, which would cut the new one short.
    m_refusalNotice->stopAllActions();
    m_refusalNotice->setVisible(true);
    m_refusalNotice->setOpacity(0);
    // Visible for 0.15 + 1.2 + 0.45 = 1.8 seconds at normal speed. Hide at the end is what makes
    // getRefusalText return an empty string again.
    m_refusalNotice->runAction(Sequence::create({
        FadeTo::create(kNoticeIn, kNoticeOpacity),
        DelayTime::create(kNoticeStay),
        FadeOut::create(kNoticeOut),
        Hide::create(),
    }));
}

std::string GameScene::getRefusalText() const {
    return m_refusalNotice != nullptr && m_refusalNotice->isVisible() ? m_refusalText->getString() : "";
}

// A dark rounded band with one line of text over the middle of the board; hidden until needed.
// Band and text are siblings: a tint cascades to children, and the text stays white.
void GameScene::makeRefusalNotice() {
    Node* notice = Node::create();
    notice->setName("refusalNotice");
    notice->setContentSize({kNoticeWidth, kNoticeHeight});
    notice->setAnchorPoint({0.5f, 0.5f});
    const Rect strip = columnStrip(0);
    // Centred between the first and last column: anchors at x 100 and 550 give 325. The height is
    // the middle of column 0's strip, so m_anchors and the base cards' array must be set up before
    // this.
    notice->setPosition({m_anchors[0].x / 2.f + m_anchors[kColumns - 1].x / 2.f, strip.getMidY()});
    notice->setVisible(false);
    ImageView* band = ImageView::create("btn_pill_bg.png");
    band->setScale9Enabled(true);
    band->ignoreContentAdaptWithSize(false);
    band->setContentSize({kNoticeWidth, kNoticeHeight});
    band->setColor(kNoticeBackground);
    band->setPosition({kNoticeWidth / 2.f, kNoticeHeight / 2.f});
    notice->addChild(band);
    m_refusalText = Text::create("", "fonts/DejaVuSans-Bold.ttf", kNoticeFontSize);
    m_refusalText->setName("txtRefusal");
    m_refusalText->setTextColor(Color4B::WHITE);
    m_refusalText->setPosition({kNoticeWidth / 2.f, kNoticeHeight / 2.f});
    notice->addChild(m_refusalText);
    m_mPanGame->addChild(notice, kNoticeZOrder);
    m_refusalNotice = notice;
}

// True while the scene has a visible direct child besides the one that holds the board panel, such
// as a layer laid over the game.
bool GameScene::isCovered() const {
    for (const Node* child : getChildren()) {
        if (child->isVisible() && child != m_mPanGame->getParent()) {
            return true;
        }
    }
    return false;
}

// Returns whether the key was used. A watched game is left on any key and a review has its own
// keys, so both are sorted out before any key can play a move.
bool GameScene::onKey(const std::string& key) {
    if (m_mode == Mode::Watch) {
        return leaveShownGame();
    }
    if (m_mode == Mode::Review) {
        return onReviewKey(key);
    }
    // Keys count columns from 1 and the code from 0: "2" gives column 1. The key counts as used
    // even when the column refuses the card.
    if (key.size() == 1 && key[0] >= '1' && key[0] <= '0' + kColumns) {
        chooseColumn(key[0] - '1');
        return true;
    }
    if (key == "d") {
        chooseDiscard();
        return true;
    }
    if (key == "u" || key == "ctrl+z") {
        chooseUndo();
        return true;
    }
    if (key == "p" || key == "space") {
        openPause();
        return true;
    }
    if (key == "h") {
        showHint();
        return true;
    }
    return onCursorKey(key);
}

bool GameScene::onCursorKey(const std::string& key) {
    if (key == "left" || key == "right") {
        focus().hide();
        moveCursor(key == "left" ? -1 : 1);
        return true;
    }
    if (key == "down") {
        focus().hide();
        placeAtCursor();
        return true;
    }
    // "shift+" is six characters, so the digit is at index 6 and the length must be 7: "shift+2"
    // speaks column 1.
    if (key.size() == 7 && key.rfind("shift+", 0) == 0 && key[6] >= '1' && key[6] <= '0' + kColumns) {
        sayColumn(key[6] - '1');
        return true;
    }
    if (key == "b") {
        sayBoard();
        return true;
    }
    if (key == "s") {
        sayStatus();
        return true;
    }
    return false;
}

// The same conditions under which chooseColumn and chooseDiscard act, so a drag does not begin
// when its drop would be ignored.
bool GameScene::canDragCurrent() const {
    return !isDecided() && !m_discarding && m_currentCard != nullptr;
}

void GameScene::currentDragStarted(const Vec2& point) {
    endHint();
    m_mPanCurrent->stopActionByTag(kRefuseTag); // caught on its way home
    playEffect("Outerglow3.wav");
    m_mPanCurrent->setPosition(point);
}

bool GameScene::takesDrops() const {
    return !m_gameEnded && isRunning();
}

void GameScene::moveCurrentTo(const Vec2& point) {
    m_mPanCurrent->setPosition(point);
}

// Puts the panel back at once, without the flight and shake of refuse.
void GameScene::putCurrentHome() {
    m_mPanCurrent->setPosition(m_currentPanelHome);
}

// Called with -1 it puts out every column's light. A full column stays unlit even when aimed at,
// because acceptsDrop turns it down.
void GameScene::lightDropTarget(int column) {
    for (int c = 0; c < kColumns; ++c) {
        CCard* top = m_topCards[static_cast<std::size_t>(c)];
        if (top != nullptr && c == column && acceptsDrop(c)) {
            top->cardMoveIn();
        } else if (top != nullptr) {
            top->cardMoveOut();
        }
    }
}

// Does not look at the drop capacity itself; the caller has already decided that the discard is
// refused.
void GameScene::refuseDiscard() {
    refuse("NO_DISCARDS_LEFT");
}
