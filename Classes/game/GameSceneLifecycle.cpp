// A game's life on the play screen: new or resumed start, the saved board, the game-over test,
// the end with its result screen, clearing the board and restarting.
#include "game/GameScene.h"
#include "game/Spoken.h"

#include "GameUtils.h"
#include "KaCardGame.h"
#include "XSoundEngine.h"
#include "card/CCard.h"
#include "game/DailyDeal.h"
#include "game/GameRecords.h"
#include "game/Statistics.h"
#include "ui/GuideLayer.h"
#include "ui/PauseLayer.h"
#include "utils/SplitText.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/io/SettingsStore.h"
#include "engine/ui/Text.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr const char* kKeyCards = "KA_GAME_CARDS";
constexpr const char* kKeyCurrent = "KA_GAME_CURRENT_CARD";
constexpr const char* kKeyNext = "KA_GAME_NEXT_CARD";
constexpr const char* kKeyDailyCards = "KA_DAILY_GAME_CARDS";
constexpr const char* kKeyDailyCurrent = "KA_DAILY_GAME_CURRENT_CARD";
constexpr const char* kKeyDailyNext = "KA_DAILY_GAME_NEXT_CARD";
// The date the running daily game was dealt for, and its source's state as decimal text.
constexpr const char* kKeyDailyDate = "KA_DAILY_GAME_DATE";
constexpr const char* kKeyDailyRandom = "KA_DAILY_GAME_RANDOM";
constexpr int kStatusPlaying = 1;
constexpr float kStuckBoardEnd = 0.5f; // from showing a stored board without a move to its end
constexpr int kGuideZOrder = 200;
constexpr int kResultZOrder = 210;

bool isPlayableKind(int kind) {
    return rules::isPlayableKind(kind);
}

} // namespace

const char* GameScene::cardsKey() const {
    return m_game->isDaily() ? kKeyDailyCards : kKeyCards;
}
const char* GameScene::currentKey() const {
    return m_game->isDaily() ? kKeyDailyCurrent : kKeyCurrent;
}
const char* GameScene::nextKey() const {
    return m_game->isDaily() ? kKeyDailyNext : kKeyNext;
}

bool GameScene::readDailyRandom() {
    if (m_store->getIntegerForKey(kKeyDailyDate, 0) != daily::today()) {
        return false;
    }
    const std::string text = m_store->getStringForKey(kKeyDailyRandom, "");
    std::uint64_t state = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), state);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return false;
    }
    m_dailyRandom = rules::DealRandom(state);
    return true;
}

void GameScene::startGame() {
    m_lastPlacedCard.reset();
    m_gameEnded = false;
    m_endStored = false;
    m_discarding = false;
    m_drag.cancel();
    m_mPanCurrent->stopAllActions();
    m_mPanCurrent->setPosition(m_currentPanelHome);
    updateLvStatus();
    showDailyBadge();
    if (m_mode == Mode::Review) {
        return; // buildReview shows the record's first position
    }
    // A daily game of another day is over for good: today's deal starts. The demo always deals.
    if (m_mode == Mode::Play && m_game->getGmaeStatus() == kStatusPlaying &&
        (!m_game->isDaily() || readDailyRandom())) {
        loadGame();
    } else {
        newGame();
    }
    m_hud.showScores();
    // The daily deal is named as its badge names it.
    spoken::say(GameUtils::getInstance()->i18N(m_game->isDaily() ? "DAILY_TITLE" : "SAY_GAME") + ". " +
                spoken::hand(m_model));
    if (m_mode == Mode::Play && m_game->getTopScore() < 1) {
        if (GuideLayer* guide = GuideLayer::create()) {
            addChild(guide, kGuideZOrder);
        }
    }
}

rules::Counters GameScene::profileCounters() const {
    return rules::Counters{m_game->getScore(),   m_game->getLevel(),        m_game->getExp(),
                           m_game->getUndoNum(), m_game->getDropCapacity(), 0};
}

// The fresh board is stored with the new game's status, so no earlier board can come back.
void GameScene::newGame() {
    SettingsStore::Transaction transaction(*m_store);
    m_game->newGame();
    if (m_game->isDaily()) {
        // Every player's first cards of the day: the date is the seed, the level a fixed one.
        m_dailyRandom = rules::DealRandom(static_cast<std::uint64_t>(daily::today()));
        rules::Counters counters = profileCounters();
        counters.level = daily::kDealLevel;
        m_model.start(counters, &m_dailyRandom);
        m_model.counters().level = m_game->getLevel();
    } else if (m_mode == Mode::Watch) {
        // A deal of its own, so the demo neither shows nor uses up the player's next cards.
        constexpr std::uint64_t kWatchSalt = 0x9e3779b97f4a7c15ULL;
        m_dailyRandom = rules::DealRandom(KaCardGame::dealRandom().state() ^ kWatchSalt);
        m_model.start(profileCounters(), &m_dailyRandom);
    } else {
        m_model.start(profileCounters(), &KaCardGame::dealRandom());
    }
    m_record = rules::GameRecord::begin(m_model, m_game->isDaily(), daily::today(), false);
    m_recording = true;
    m_running.clear();
    dropWaitingCards();
    for (int c = 0; c < kColumns; ++c) {
        resetColumn(c);
        // No base card when the card node's scene file is damaged (logged by the card).
        if (CCard* base = makeCard(CARD_NUM_BASE)) {
            seatCard(base, c, 0);
        }
    }
    updateDropStatus();
    initMoveCard();
    storeGame();
}

void GameScene::loadGame() {
    updateDropStatus();
    if (m_store->getStringForKey(cardsKey(), "").empty()) {
        newGame();
        return;
    }
    for (int c = 0; c < kColumns; ++c) {
        resetColumn(c);
    }
    std::string damage;
    const std::optional<rules::Board> board =
        rules::readBoardText(m_store->getStringForKey(cardsKey(), ""), damage);
    const int current = m_store->getIntegerForKey(currentKey(), 1);
    const int next = m_store->getIntegerForKey(nextKey(), 1);
    if (damage.empty() && (!isPlayableKind(current) || !isPlayableKind(next))) {
        damage = "current card " + std::to_string(current) + ", next card " + std::to_string(next);
    }
    if (!board || !damage.empty()) {
        logWarning("GameScene: the saved board is damaged (%s); a new game starts", damage.c_str());
        newGame();
        return;
    }
    m_model.resume(*board, current, next, profileCounters());
    resumeRecord();
    m_running.clear();
    dropWaitingCards();
    buildBoardFromModel();
    // A board without a move left that is still marked running (an earlier version saved the
    // ending move before the end itself): the screen shows it, then it ends as any game does.
    if (checkGameOver()) {
        log("GameScene: the saved board has no move left; the game ends");
        runBoardTimer(Sequence::create(
            {DelayTime::create(kStuckBoardEnd), CallFunc::create([this] { endGameIfOver(); })}));
    }
}

// The stored record goes on when it plays to the saved board and hand; a game saved without one
// (by an earlier version) is recorded from here on.
void GameScene::resumeRecord() {
    const bool daily = m_game->isDaily();
    std::optional<rules::GameRecord> record = records::running(*m_store, daily);
    std::string damage;
    const std::optional<rules::Game> end = record ? rules::replayToEnd(*record, damage) : std::nullopt;
    if (end && end->boardText() == m_model.boardText() && end->current().kind == m_model.current().kind &&
        end->next().kind == m_model.next().kind) {
        m_record = std::move(*record);
    } else {
        if (record) {
            logWarning(
                "GameScene: the running game's record is damaged (it does not end on the saved board); "
                "the game is recorded from here");
        }
        m_record = rules::GameRecord::begin(m_model, daily, daily::today(), true);
    }
    m_recording = true;
}

void GameScene::buildBoardFromModel() {
    const rules::Board& board = m_model.board();
    for (int c = 0; c < kColumns; ++c) {
        for (int s = 0; s <= board.top(c); ++s) {
            const rules::Card& kind = board.at(c, s);
            if (CCard* card = makeCard(static_cast<CardNum>(kind.kind))) {
                seatCard(card, c, s);
                if (kind.undoItem) {
                    card->addBackItem();
                }
            }
        }
    }
    setMoveCards(static_cast<CardNum>(m_model.current().kind), static_cast<CardNum>(m_model.next().kind));
}

// The board is saved as the model has it: as it will rest once the running animations have
// played (a chain's links merged, a bombed or cleared column empty), with the profile credited
// for everything that board implies.
void GameScene::saveGame() {
    creditRunningMoves();
    storeGame();
    m_store->flush();
}

void GameScene::storeMove() {
    if (m_mode == Mode::Review) {
        return; // a replayed move of the review stores nothing, not even on its copy
    }
    if (m_gameEnded || m_endStored || !checkGameOver()) {
        storeGame();
        return;
    }
    m_levelBeforeEnd = m_game->getLevel();
    for (int theme = 0; theme < kThemeCount; ++theme) {
        m_ownedBeforeEnd[static_cast<std::size_t>(theme)] = m_game->ownedTheme(theme);
    }
    // The links still to play are credited now and count nothing more; their level-ups and the
    // decks they unlock are announced when the game is seen to end.
    GameScene* const announcer = m_game->getGameScene();
    m_game->setGameScene(nullptr);
    {
        SettingsStore::Transaction transaction(*m_store);
        creditRunningMoves();
        storeGame();
        recordEnd();
        m_endStored = true;
    }
    m_game->setGameScene(announcer);
    updateUndoStatus();
}

void GameScene::recordEnd() {
    // The model's score is the final one, with the links still animating counted.
    SettingsStore::Transaction transaction(*m_store);
    Statistics* stats = Statistics::getInstance();
    stats->finishGame(m_model.counters().score);
    if (m_recording) {
        m_record.score = m_model.counters().score;
        records::finish(*m_store, m_record);
        m_recording = false;
    }
    stats->store();
    if (m_game->isDaily()) {
        daily::finish(daily::today(), m_model.counters().score);
    }
    m_game->endGame();
}

void GameScene::storeGame() {
    if (m_gameEnded || m_endStored || m_mode == Mode::Review) {
        return; // the end has stored the profile; the next start deals a new game
    }
    SettingsStore::Transaction transaction(*m_store);
    m_game->save(uncredited());
    Statistics::getInstance()->store();
    m_store->setValues({{cardsKey(), m_model.boardText()},
                        {currentKey(), m_model.current().kind},
                        {nextKey(), m_model.next().kind}});
    if (m_recording) {
        records::storeRunning(*m_store, m_record);
    }
    if (m_game->isDaily()) {
        m_store->setValues({{kKeyDailyDate, daily::today()}});
        m_store->setStringForKey(kKeyDailyRandom, std::to_string(m_dailyRandom.state()));
    }
}

std::array<int, GameScene::kSlots> GameScene::savedColumnKinds(int column) const {
    std::array<int, kSlots> kinds{};
    for (int s = 0; s < kSlots; ++s) {
        kinds[static_cast<std::size_t>(s)] = m_model.board().at(column, s).kind;
    }
    return kinds;
}

// Over when every column is full and none of their top cards equals the current card, unless
// that card is a wild or a bomb. Discards and undos left do not count.
bool GameScene::checkGameOver() const {
    return m_model.isOver();
}

// Runs once per game: the early test after a merge and the chain's own end may both find the
// game over.
void GameScene::endGame() {
    if (m_gameEnded) {
        return;
    }
    m_gameEnded = true;
    playEffect("GameOver1.wav");
    spoken::say(spoken::gameOver(m_model.counters().score));
    if (!m_endStored) {
        recordEnd();
    } else {
        announceStoredEnd();
    }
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
    if (m_mode == Mode::Play) {
        GameUtils::getInstance()->showInterstitial({});
    }
}

// What the credits recorded with the ending move brought, shown as the game ends: the level
// reached (its card or the level-up) and every deck it unlocked.
void GameScene::announceStoredEnd() {
    for (int level = m_levelBeforeEnd + 1; level <= m_game->getLevel(); ++level) {
        if (level >= 2 && level <= 4) {
            static constexpr int kUnlockedAt[] = {CARD_NUM_UNDO, CARD_NUM_WILD, CARD_NUM_BOMB};
            showUnlockCard(kUnlockedAt[level - 2]);
        } else if (level == m_game->getLevel()) {
            upgradeLv();
        }
    }
    for (int theme = 0; theme < kThemeCount; ++theme) {
        if (m_game->ownedTheme(theme) && !m_ownedBeforeEnd[static_cast<std::size_t>(theme)]) {
            showUnlockTheme(theme);
        }
    }
}

void GameScene::showResultScreen() {
    if (m_mode == Mode::Watch) {
        leaveShownGame();
        return;
    }
    if (PauseLayer* result = PauseLayer::create()) {
        result->gameOver(); // first, so that it opens as the result and says so
        addChild(result, kResultZOrder);
    }
    cleanGame();
}

void GameScene::cleanGame() {
    endHint();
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
    m_running.clear();
    dropWaitingCards();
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
