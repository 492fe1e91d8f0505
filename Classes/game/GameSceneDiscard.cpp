// Discard and undo: the discard area with its two discards per game and video refills, and
// the undo button that takes the last placed card back into the hand.
#include "game/GameScene.h"
#include "game/Spoken.h"

#include "GameUtils.h"
#include "KaCardGame.h"
#include "card/CCard.h"

#include "engine/actions/Actions.h"
#include "engine/io/SettingsStore.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <string>

using namespace engine;

namespace {

constexpr float kDiscardFlight = 0.2f;

} // namespace

bool GameScene::isMoveInDrop(const Vec2& point) const {
    return m_game->getDropCapacity() >= 1 && m_hud.dropArea().containsPoint(point);
}

void GameScene::moveInDrop() {
    m_hud.lightDiscard(true);
}

void GameScene::moveOutDrop() {
    m_hud.lightDiscard(false);
}

// The model discards and deals at once; the hand shows the new card when the flight ends.
void GameScene::dropCard() {
    playEffect("DiscardWoosh.wav");
    cardMoveOutAll();
    m_model.counters().discards = m_game->getDropCapacity();
    const int thrown = m_model.current().kind;
    const bool discarded = m_reviewDeal ? m_model.discardDealt(*m_reviewDeal) : m_model.discard(dealView());
    m_reviewDeal.reset();
    if (discarded) {
        m_record.add(rules::kDiscardMove, thrown, m_model);
    }
    spoken::say(spoken::discarded(thrown, m_game->getDropCapacity() - 1) + ". " + spoken::hand(m_model));
    {
        SettingsStore::Transaction transaction(*m_store);
        m_game->setDropCapacity(m_game->getDropCapacity() - 1);
        storeMove();
    }
    updateDropStatus();
    moveOutDrop();
    m_discarding = true;
    m_mPanCurrent->runAction(Sequence::create({
        MoveTo::create(kDiscardFlight, m_hud.dropPanel()->getPosition()),
        CallFunc::create([this] {
            if (m_currentCard != nullptr) {
                m_currentCard->removeFromParent();
            }
            m_currentCard = nullptr;
            m_mPanCurrent->setPosition(m_currentPanelHome);
            m_discarding = false;
            nextCard();
            endGameIfOver();
        }),
    }));
}

// A tap on the discard area offers a video for one more discard while fewer than two are left.
void GameScene::btnDropTouched(Ref* /*sender*/, TouchEventType type) {
    if (type != TouchEventType::ENDED || isDecided()) {
        return;
    }
    if (m_game->getDropCapacity() >= 1) {
        chooseDiscard();
        return;
    }
    GameUtils* utils = GameUtils::getInstance();
    if (!utils->isVideoAdEnable()) {
        refuse("NO_DISCARDS_LEFT");
        return;
    }
    playEffect("button.mp3");
    // The reward may come long after the tap; it goes to whichever play screen is alive then.
    utils->showVideoAd([] {
        KaCardGame* game = KaCardGame::getInstance();
        game->setDropCapacity(game->getDropCapacity() + 1);
        if (GameScene* screen = GameScene::getInstance()) {
            screen->videoStatusCheck(0.f);
        }
    });
}

void GameScene::updateDropStatus() {
    m_hud.updateDiscards();
}

bool GameScene::hasLastPlacedCard() const {
    const CCard* card = m_lastPlacedCard.get();
    if (card == nullptr || card->getParent() != m_mPanGame) {
        return false;
    }
    const std::vector<CCard*> waiting = getWaitingCards(card->getCol());
    return getBoardCard(card->getCol(), card->getRow()) == card ||
           std::find(waiting.begin(), waiting.end(), card) != waiting.end();
}

// The landing bounce does not hold the card; a chain link, a bomb or a clear does.
bool GameScene::canTakeBack() const {
    if (!hasLastPlacedCard() || isDecided() || m_discarding || !m_model.canUndo()) {
        return false;
    }
    const CCard* card = m_lastPlacedCard.get();
    const auto c = static_cast<std::size_t>(card->getCol());
    const bool onlyBouncing = m_chainCounts[c] == 0 && m_running.empty(card->getCol());
    return getTopCard(card->getCol()) == card && (!card->getInAction() || onlyBouncing);
}

void GameScene::btnUndoTouched(Ref* sender, TouchEventType type) {
    if (type != TouchEventType::ENDED) {
        return;
    }
    if (auto* button = dynamic_cast<Node*>(sender)) {
        button->setScale(1.f);
    }
    chooseUndo();
}

void GameScene::chooseUndo() {
    playEffect("button.mp3");
    const bool video = GameUtils::getInstance()->isVideoAdEnable();
    if (!m_gameEnded && !hasLastPlacedCard()) {
        refuse("NOTHING_TO_UNDO", false);
    } else if (m_game->getUndoNum() >= 1) {
        if (canTakeBack()) {
            SettingsStore::Transaction transaction(*m_store);
            m_game->useUndo();
            performUndo();
        }
    } else if (canTakeBack() && video) {
        offerUndoVideo();
    } else if (!m_gameEnded && !video) {
        refuse("NO_UNDOS_LEFT", false);
    }
    updateUndoStatus();
}

// A watched video stands in for an undo; by then the card may have merged or gone.
void GameScene::offerUndoVideo() {
    GameUtils::getInstance()->showVideoAd([] {
        GameScene* screen = GameScene::getInstance();
        if (screen == nullptr) {
            return;
        }
        screen->videoStatusCheck(0.f);
        if (screen->canTakeBack()) {
            SettingsStore::Transaction transaction(*screen->m_store);
            screen->m_game->useUndo();
            screen->performUndo();
            screen->updateUndoStatus();
        }
    });
}

// The last placed card goes back into the hand, the hand to the next panel, and the dealt next
// card is thrown away. Score, undos collected and merged kinds stay as they are.
void GameScene::performUndo() {
    const int hand = m_model.current().kind;
    if (m_model.undo()) {
        m_record.add(rules::kUndoMove, hand, m_model);
    }
    if (m_nextCard != nullptr) {
        m_nextCard->removeFromParent();
    }
    moveCardToPanel(m_currentCard, m_mPanNext);
    m_nextCard = m_currentCard;
    if (m_nextCard != nullptr) {
        m_nextCard->setLargeNumber(false);
    }

    CCard* card = m_lastPlacedCard.get();
    const auto c = static_cast<std::size_t>(card->getCol());
    const auto s = static_cast<std::size_t>(card->getRow());
    m_topCards[c] = m_board[c][s - 1];
    m_board[c][s] = nullptr;
    card->stopAllActions(); // a landing bounce ends here
    card->setInAction(false);
    moveCardToPanel(card, m_mPanCurrent);
    card->setLargeNumber(true);
    m_currentCard = card;
    m_lastPlacedCard.reset();
    storeGame();
}

void GameScene::updateUndoStatus() {
    m_hud.updateUndo(hasLastPlacedCard());
}
