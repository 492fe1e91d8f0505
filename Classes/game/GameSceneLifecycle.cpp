// A game's life on the play screen: new or resumed start, the saved board, the game-over test,
// the end with its result screen, clearing the board and restarting.
#include "game/GameScene.h"

#include "GameUtils.h"
#include "KaCardGame.h"
#include "XSoundEngine.h"
#include "card/CCard.h"
#include "ui/GuideLayer.h"
#include "ui/PauseLayer.h"
#include "utils/SplitText.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/render/ParticleSystem.h"

#include <charconv>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr const char* kKeyCards = "KA_GAME_CARDS";
constexpr const char* kKeyCurrent = "KA_GAME_CURRENT_CARD";
constexpr const char* kKeyNext = "KA_GAME_NEXT_CARD";
constexpr int kStatusPlaying = 1;
constexpr int kGuideZOrder = 200;
constexpr int kResultZOrder = 210;
constexpr int kFullSlot = 9; // a column whose top card stands this low counts as full
constexpr std::size_t kSavedSlots = 44;

// Kinds a dealt or merged card can have, and so the only ones a saved board may hold.
bool isPlayableKind(int kind) {
    return (kind >= CARD_NUM_2 && kind <= CARD_NUM_2048) || kind == CARD_NUM_WILD || kind == CARD_NUM_BOMB;
}

// The whole piece must be a decimal integer ("-1", "12"); anything else is damage.
bool parseInteger(const std::string& piece, int& value) {
    const char* end = piece.data() + piece.size();
    const auto [stop, error] = std::from_chars(piece.data(), end, value);
    return error == std::errc() && stop == end;
}

// Why the 44 kinds cannot be a board, or "" when they can.
std::string boardDamage(const std::vector<int>& kinds) {
    for (std::size_t c = 0; c < 4; ++c) {
        const std::size_t first = c * 11;
        if (kinds[first] != CARD_NUM_BASE) {
            return "column " + std::to_string(c) + " has no base card";
        }
        for (std::size_t s = 1; s < 11; ++s) {
            const int kind = kinds[first + s];
            if (kind == -1) {
                continue;
            }
            if (!isPlayableKind(kind)) {
                return "column " + std::to_string(c) + " slot " + std::to_string(s) + " holds kind " +
                       std::to_string(kind);
            }
            if (kinds[first + s - 1] == -1) {
                return "column " + std::to_string(c) + " slot " + std::to_string(s) +
                       " stands above an empty slot";
            }
        }
    }
    return "";
}

} // namespace

void GameScene::startGame() {
    m_lastPlacedCard.reset();
    m_gameEnded = false;
    m_discarding = false;
    m_dragging = false;
    m_mPanCurrent->stopAllActions();
    m_mPanCurrent->setPosition(m_currentPanelHome);
    updateLvStatus();
    if (m_game->getGmaeStatus() == kStatusPlaying) {
        loadGame();
    } else {
        newGame();
    }
    showShownScores();
    if (m_game->getTopScore() < 1) {
        if (GuideLayer* guide = GuideLayer::create()) {
            addChild(guide, kGuideZOrder);
        }
    }
}

void GameScene::newGame() {
    m_game->newGame();
    for (int c = 0; c < kColumns; ++c) {
        resetColumn(c);
        // No base card when the card node's scene file is damaged (logged by the card).
        if (CCard* base = makeCard(CARD_NUM_BASE)) {
            seatCard(base, c, 0);
        }
    }
    updateDropStatus();
    initMoveCard();
}

void GameScene::loadGame() {
    updateDropStatus();
    if (m_store->getStringForKey(kKeyCards, "").empty()) {
        newGame();
        return;
    }
    for (int c = 0; c < kColumns; ++c) {
        resetColumn(c);
    }
    std::string damage;
    const std::vector<int> kinds = readSavedBoard(damage);
    const int current = m_store->getIntegerForKey(kKeyCurrent, 1);
    const int next = m_store->getIntegerForKey(kKeyNext, 1);
    if (damage.empty() && (!isPlayableKind(current) || !isPlayableKind(next))) {
        damage = "current card " + std::to_string(current) + ", next card " + std::to_string(next);
    }
    if (!damage.empty()) {
        log("GameScene: the saved board is damaged (%s); a new game starts", damage.c_str());
        newGame();
        return;
    }
    buildSavedBoard(kinds, static_cast<CardNum>(current), static_cast<CardNum>(next));
}

std::vector<int> GameScene::readSavedBoard(std::string& damage) const {
    const std::vector<std::string> pieces = splitSkippingEmpty(m_store->getStringForKey(kKeyCards, ""), ',');
    if (pieces.size() != kSavedSlots) {
        damage = std::to_string(pieces.size()) + " entries instead of 44";
        return {};
    }
    std::vector<int> kinds(kSavedSlots);
    for (std::size_t i = 0; i < kSavedSlots; ++i) {
        if (!parseInteger(pieces[i], kinds[i])) {
            damage = "entry " + std::to_string(i) + " \"" + pieces[i] + "\" is not an integer";
            return {};
        }
    }
    damage = boardDamage(kinds);
    return damage.empty() ? kinds : std::vector<int>{};
}

void GameScene::buildSavedBoard(const std::vector<int>& kinds, CardNum current, CardNum next) {
    for (int c = 0; c < kColumns; ++c) {
        for (int s = 0; s < kSlots; ++s) {
            const int kind = kinds[static_cast<std::size_t>(c * kSlots + s)];
            if (kind < 0) {
                continue;
            }
            if (CCard* card = makeCard(static_cast<CardNum>(kind))) {
                seatCard(card, c, s);
            }
        }
    }
    setMoveCards(current, next);
}

void GameScene::saveGame() {
    m_game->save();
    std::string text;
    for (int c = 0; c < kColumns; ++c) {
        for (const int kind : savedColumnKinds(c)) {
            text += std::to_string(kind) + ",";
        }
    }
    const int current = m_currentCard != nullptr ? static_cast<int>(m_currentCard->getNum()) : 1;
    const int next = m_nextCard != nullptr ? static_cast<int>(m_nextCard->getNum()) : 1;
    m_store->setValues({{kKeyCards, text}, {kKeyCurrent, current}, {kKeyNext, next}});
    m_store->flush();
}

// Over when every column is full and none of their top cards equals the current card, unless
// that card is a wild or a bomb. Discards and undos left do not count.
// A column is saved as it will rest once its running animation is over, so that a resumed game
// never brings back cards that were going, nor a pair that was merging:
// - under a bomb or a 2048 clear the top card is already the base card: the cards are gone;
// - a chain is saved as if its links had run: the link in progress has counted its points but
//   not yet absorbed the lower card, and an equal pair left at rest would never merge again
//   (the later links' points are not counted: the game cannot score while it is being saved);
// - a 2048 never rests on the board: a chain that makes one saves its column empty.
std::array<int, GameScene::kSlots> GameScene::savedColumnKinds(int column) const {
    std::array<int, kSlots> kinds{};
    kinds.fill(-1);
    const CCard* top = m_topCards[static_cast<std::size_t>(column)];
    const int topSlot = top == nullptr ? kMaxSlot : top->getRow();
    int height = 0; // the highest slot that is kept
    for (int s = 0; s <= topSlot && s < kSlots; ++s) {
        if (const CCard* card = getBoardCard(column, s)) {
            kinds[static_cast<std::size_t>(s)] = static_cast<int>(card->getNum());
            height = s;
        }
    }
    const bool chainRunning = getChainCount(column) > 0 && top != nullptr && top->getInAction();
    if (chainRunning) {
        while (height >= 2 &&
               kinds[static_cast<std::size_t>(height)] == kinds[static_cast<std::size_t>(height - 1)] &&
               kinds[static_cast<std::size_t>(height)] >= CARD_NUM_2 &&
               kinds[static_cast<std::size_t>(height)] < CARD_NUM_2048) {
            kinds[static_cast<std::size_t>(height)] = -1;
            --height;
            ++kinds[static_cast<std::size_t>(height)];
        }
    }
    if (height >= 1 && kinds[static_cast<std::size_t>(height)] == CARD_NUM_2048) {
        for (int s = 1; s < kSlots; ++s) {
            kinds[static_cast<std::size_t>(s)] = -1;
        }
    }
    return kinds;
}

bool GameScene::checkGameOver() const {
    if (m_currentCard == nullptr) {
        return false;
    }
    for (const CCard* top : m_topCards) {
        if (top == nullptr || top->getRow() < kFullSlot || top->getNum() == m_currentCard->getNum()) {
            return false;
        }
    }
    const CardNum kind = m_currentCard->getNum();
    return kind != CARD_NUM_BOMB && kind != CARD_NUM_WILD;
}

// Runs once per game: the early test after a merge and the chain's own end may both find the
// game over.
void GameScene::endGame() {
    if (m_gameEnded) {
        return;
    }
    m_gameEnded = true;
    playEffect("GameOver1.wav");
    m_game->endGame();
    for (const auto& column : m_board) {
        for (std::size_t s = 1; s < kSlots; ++s) {
            CCard* card = column[s];
            if (card == nullptr) {
                continue;
            }
            if (ParticleSystem* sparks = ParticleSystem::create("card.plist")) {
                card->addChild(sparks);
                sparks->setPosition(card->getContentSize().width / 2.f, card->getContentSize().height / 2.f);
                sparks->resetSystem();
            }
            card->diedAction();
        }
    }
    FiniteTimeAction* wait =
        Sequence::create({DelayTime::create(kResultDelay), CallFunc::create([this] { showResultScreen(); })});
    wait->setTag(kResultTag);
    runAction(wait);
    GameUtils::getInstance()->showInterstitial({});
}

void GameScene::showResultScreen() {
    if (PauseLayer* result = PauseLayer::create()) {
        addChild(result, kResultZOrder);
        result->gameOver();
    }
    cleanGame();
}

void GameScene::cleanGame() {
    while (getActionByTag(kBoardTimerTag) != nullptr) {
        stopActionByTag(kBoardTimerTag);
    }
    for (auto& column : m_board) {
        for (CCard*& card : column) {
            if (card != nullptr) {
                card->removeFromParent();
                card = nullptr;
            }
        }
    }
    // Nothing may reach a removed card through the drop targets.
    m_topCards.fill(nullptr);
    m_lastPlacedCard.reset();
}

void GameScene::restartGame() {
    while (getActionByTag(kResultTag) != nullptr) {
        stopActionByTag(kResultTag);
    }
    cleanGame();
    startGame();
    if (m_game->getAdAfterRestart()) {
        m_game->setAdAfterRestart(false);
        GameUtils::getInstance()->showInterstitial({});
    }
}
