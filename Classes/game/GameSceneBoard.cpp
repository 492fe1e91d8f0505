// The play screen's board and the deal: the columns' geometry, the current and next cards,
// undo items on dealt cards and the special cards' tutorials.
#include "game/GameScene.h"

#include "KaCardGame.h"
#include "card/CCard.h"
#include "ui/CardLayer.h"

#include "engine/actions/Actions.h"

#include <utility>

using namespace engine;

namespace {

constexpr int kTutorialZOrder = 200;
constexpr float kDealSlide = 50.f; // the new next card slides in from this far right
constexpr float kDealSlideSeconds = 0.2f;
constexpr float kDealTurnSeconds = 0.1f;

Vec2 panelCentre(const Node* panel) {
    const Size size = panel->getContentSize();
    return Vec2(size.width / 2.f, size.height / 2.f);
}

} // namespace

CCard* GameScene::getBoardCard(int column, int slot) const {
    if (column < 0 || column >= kColumns || slot < 0 || slot >= kSlots) {
        return nullptr;
    }
    return m_board[static_cast<std::size_t>(column)][static_cast<std::size_t>(slot)];
}

CCard* GameScene::getTopCard(int column) const {
    return column >= 0 && column < kColumns ? m_topCards[static_cast<std::size_t>(column)] : nullptr;
}

Vec2 GameScene::getSlotPosition(int column, int slot) const {
    if (column < 0 || column >= kColumns || slot < 0 || slot >= kSlots) {
        return Vec2::ZERO;
    }
    return m_positions[static_cast<std::size_t>(column)][static_cast<std::size_t>(slot)];
}

int GameScene::getChainCount(int column) const {
    return column >= 0 && column < kColumns ? m_chainCounts[static_cast<std::size_t>(column)] : 0;
}

CCard* GameScene::makeCard(CardNum kind) const {
    return CCard::create(m_cardTheme, kind);
}

void GameScene::moveCardToPanel(CCard* card, Widget* panel) {
    if (card == nullptr) {
        return;
    }
    const RefPtr<CCard> keep(card);
    card->removeFromParent(); // also ends an entrance animation still running on it
    card->setScale(1.f);
    card->setFlipAngle(0.f);
    panel->addChild(card);
    card->setPosition(panelCentre(panel));
}

// Slot 0 at the anchor, slot 1 on it (over the base card), each further slot a step lower.
void GameScene::resetColumn(int column) {
    const auto c = static_cast<std::size_t>(column);
    m_positions[c][0] = m_anchors[c];
    m_board[c][0] = nullptr;
    m_topCards[c] = nullptr;
    m_chainCounts[c] = 0;
    for (std::size_t s = 1; s < kSlots; ++s) {
        m_board[c][s] = nullptr;
        m_positions[c][s] = m_anchors[c] + Vec2(0.f, (1.f - static_cast<float>(s)) * m_slotStep);
    }
}

// The model has dealt the first two cards of the game (Game::start).
void GameScene::initMoveCard() {
    setMoveCards(static_cast<CardNum>(m_model.current().kind), static_cast<CardNum>(m_model.next().kind));
}

void GameScene::setMoveCards(CardNum current, CardNum next) {
    m_mPanCurrent->removeAllChildren();
    m_mPanNext->removeAllChildren();
    m_currentCard = makeCard(current);
    m_nextCard = makeCard(next);
    if (m_currentCard != nullptr) {
        m_currentCard->setLargeNumber(true);
    }
    for (auto [card, panel] : {std::pair{m_currentCard, m_mPanCurrent}, std::pair{m_nextCard, m_mPanNext}}) {
        if (card != nullptr) {
            panel->addChild(card);
            card->setPosition(panelCentre(panel));
        }
    }
}

// The model has dealt the new next card (Game::place, Game::discard); it shows here.
void GameScene::nextCard() {
    moveCardToPanel(m_nextCard, m_mPanCurrent);
    m_currentCard = m_nextCard;
    if (m_currentCard != nullptr) {
        m_currentCard->setLargeNumber(true);
    }

    const rules::Card& dealt = m_model.next();
    CCard* card = makeCard(static_cast<CardNum>(dealt.kind));
    m_nextCard = card;
    if (card == nullptr) {
        return; // the card node's scene file is damaged (logged by the card)
    }
    const CardNum kind = card->getNum();
    if (kind == CARD_NUM_WILD) {
        if (m_game->needShowCardTutorialMerged()) {
            showCard(CARD_NUM_WILD);
            m_game->showCardTutorialMerged();
        }
    } else if (kind == CARD_NUM_BOMB) {
        if (m_game->needShowCardTutorialBomb()) {
            showCard(CARD_NUM_BOMB);
            m_game->showCardTutorialBomb();
        }
    } else if (dealt.undoItem) {
        card->addBackItem();
        if (m_game->needShowCardTutorialBack()) {
            showCard(CARD_NUM_UNDO);
            m_game->showCardTutorialBack();
        }
    }

    m_mPanNext->addChild(card);
    const Vec2 centre = panelCentre(m_mPanNext);
    card->setPosition(centre + Vec2(kDealSlide, 0.f));
    card->runAction(Spawn::create({
        MoveTo::create(kDealSlideSeconds, centre),
        OrbitCamera::create(kDealTurnSeconds, 1.f, 0.f, 30.f, -30.f, 0.f, 0.f),
    }));
}

void GameScene::showCard(CardNum kind) {
    if (m_mode != Mode::Play) {
        return; // the demo and the review show no card's tutorial
    }
    playEffect("Achievement03.wav");
    if (CardLayer* layer = CardLayer::create()) {
        addChild(layer, kTutorialZOrder);
        layer->setCard(kind);
    }
}
