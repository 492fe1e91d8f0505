/*
 * Keeps the player's counters in memory, writes them to the settings store and raises events when
 * progress reaches a mark. Status, score, discards and undos belong to either the normal or the
 * daily game, and the daily flag picks their keys; total, experience and level are shared by both.
 * Points flow from addScore through levelUp and announceLevel to the theme tasks, while endGame
 * settles the tasks that count games. Scoring mostly changes memory, so save or endGame has to
 * follow for the total to last.
 */
#include "KaCardGame.h"

#include "engine/base/ContextSlot.h"

#include "card/CSkinTask.h"
#include "game/Statistics.h"
#include "game/rules/Deal.h"
#include "utils/SplitText.h"

#include "engine/app/RunOptions.h"
#include "engine/base/Log.h"
#include "engine/io/SettingsStore.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <random>

namespace {

// These names are the link to values already stored: after a rename the old value would read as
// absent. readOwnedThemes and resetProgress list the keys too and have to stay in step.
constexpr const char* kKeyTheme = "_KA_CUR_THEME";
constexpr const char* kKeyStatus = "_KA_STATUS";
constexpr const char* kKeyOwnedThemes = "KA_OWEN_THEMES";
constexpr const char* kKeyTotalScore = "KA_TOTAL_SCORE";
constexpr const char* kKeyScore = "KA_SCORE";
constexpr const char* kKeyTopScore = "KA_TOP_SCORE";
constexpr const char* kKeyLevel = "KA_LV";
constexpr const char* kKeyExp = "KA_EXP";
constexpr const char* kKeyPlayTimes = "_KA_PLAYTIME";
constexpr const char* kKey2048Count = "KA_2048COUNT";
constexpr const char* kKeyDrop = "KA_GAME_DROP";
constexpr const char* kKeyUndo = "KA_UNDO";
constexpr const char* kKeyTutorialBack = "KA_TU_BACK";
constexpr const char* kKeyTutorialMerged = "KA_TU_MERGED";
constexpr const char* kKeyTutorialBomb = "KA_TU_BOMB";
constexpr const char* kKeyRate = "KA_FOR_POP";

constexpr const char* kKeyDailyStatus = "KA_DAILY_GAME_STATUS";
constexpr const char* kKeyDailyScore = "KA_DAILY_GAME_SCORE";
constexpr const char* kKeyDailyDrop = "KA_DAILY_GAME_DROP";
constexpr const char* kKeyDailyUndo = "KA_DAILY_GAME_UNDO";

constexpr int kStatusPlaying = 1;
constexpr int kStatusEnded = 2;
constexpr int kRateFromLevel = 11;
constexpr int kRateEvery = 5;

// Both generators take their seed here, so a seed in the run options gives them the same start on
// every run.
unsigned processSeed() {
    const auto& seed = engine::currentRunOptions().seed;
    return seed ? *seed : static_cast<unsigned>(std::time(nullptr));
}

std::mt19937& otherGenerator() {
    static std::mt19937 generator(processSeed());
    return generator;
}

// atoi's reading of one piece of the owned-themes text: leading digits, 0 when none.
int pieceValue(const std::string& piece) {
    // Limited before the cast because long can be wider than int: "3000000000" becomes INT_MAX.
    const long value = std::strtol(piece.c_str(), nullptr, 10);
    return static_cast<int>(value < INT_MIN ? INT_MIN : (value > INT_MAX ? INT_MAX : value));
}

} // namespace

KaCardGame* KaCardGame::getInstance() {
    std::unique_ptr<KaCardGame>& profile =
        engine::ContextSlot<std::unique_ptr<KaCardGame>>::holder("profile (KaCardGame)");
    if (!profile) {
        // The holder is filled before init runs, so a getInstance call made during init would
        // return this object and not build a second one.
        profile.reset(new KaCardGame());
        profile->init();
    }
    return profile.get();
}

KaCardGame* KaCardGame::peekInstance() {
    auto* profile = engine::ContextSlot<std::unique_ptr<KaCardGame>>::installed();
    return profile != nullptr ? profile->get() : nullptr;
}

void KaCardGame::init() {
    dealRandom(); // seeds the process-wide generators on the first profile
    // Called only to build its static now, so the clock is read here and not at some later first
    // draw.
    otherGenerator();
    // Has to precede the reads below, which go through this pointer. It is kept but not owned, so
    // the store must outlive the profile.
    m_store = engine::SettingsStore::getInstance();
    readCounters();
    readOwnedThemes();
    m_rateCounter = m_store->getIntegerForKey(kKeyRate, 0);
}

// A stored value outside low … high can only come from a damaged store: use `fallback` and say so.
int KaCardGame::clampedRead(const char* key, int defaultValue, int low, int high, int fallback) {
    const int value = m_store->getIntegerForKey(key, defaultValue);
    if (value >= low && value <= high) {
        return value;
    }
    // Only the returned value is replaced; the store keeps the bad one until that key is next
    // written. A stored level of 0, for example, reads as 1.
    engine::logWarning("KaCardGame: stored %s = %d is out of range, using %d", key, value, fallback);
    return fallback;
}

const KaCardGame::RunningKeys& KaCardGame::keys() const {
    static constexpr RunningKeys kNormal{kKeyStatus, kKeyScore, kKeyDrop, kKeyUndo};
    static constexpr RunningKeys kDaily{kKeyDailyStatus, kKeyDailyScore, kKeyDailyDrop, kKeyDailyUndo};
    // The flag is consulted at each call, so a counter changed in one mode must be stored before
    // the mode switches, or it would go under the other game's key.
    return m_daily ? kDaily : kNormal;
}

void KaCardGame::readRunningCounters() {
    m_gameStatus = m_store->getIntegerForKey(keys().status, 0);
    m_undoNum = clampedRead(keys().undo, 0, 0, INT_MAX, 0);
    m_dropCapacity = clampedRead(keys().drop, 0, 0, INT_MAX, 0);
    m_score = m_store->getIntegerForKey(keys().score, 0);
}

// Overwrites the four running counters from the chosen game's keys without storing the old ones.
// With 500 points in memory but 300 stored, switching away and back gives 300, so unsaved points
// need a save first.
void KaCardGame::setDaily(bool daily) {
    m_daily = daily;
    readRunningCounters();
}

void KaCardGame::readCounters() {
    m_cardTheme = clampedRead(kKeyTheme, 0, 0, kThemeCount - 1, 0);
    m_playTimes = m_store->getIntegerForKey(kKeyPlayTimes, 0);
    m_topScore = m_store->getIntegerForKey(kKeyTopScore, 0);
    m_totalScore = m_store->getIntegerForKey(kKeyTotalScore, 0);
    readRunningCounters();
    // Levels start at 1, and the upper limit leaves room for one more level without overflowing.
    m_level = clampedRead(kKeyLevel, 1, 1, INT_MAX - 1, 1);
    m_exp = m_store->getIntegerForKey(kKeyExp, 0);
    // Derived from the level just read and not stored itself, so this line must stay after it. By
    // the header's formula level 1 needs 5000 and level 2 needs 15000.
    m_maxExp = getLvExp(m_level);
    m_ka2048Count = m_store->getIntegerForKey(kKey2048Count, 0);
    m_tutorialBack = clampedRead(kKeyTutorialBack, 0, 0, INT_MAX, 0);
    m_tutorialMerged = clampedRead(kKeyTutorialMerged, 0, 0, INT_MAX, 0);
    m_tutorialBomb = clampedRead(kKeyTutorialBomb, 0, 0, INT_MAX, 0);
}

// Without a stored list: a truly fresh store (no profile key at all) owns themes 0 and 1 only, and
// the others unlock through their tasks; a store with profile keys belongs to a player who started
// when the list was only written at an unlock while all ten counted as owned, so that player keeps
// all ten. Either way the list is written at once, so the choice lasts. A stored list of anything
// but exactly ten pieces is damaged and owns every theme. Themes 0 and 1 are always owned.
void KaCardGame::readOwnedThemes() {
    if (!m_store->hasKey(kKeyOwnedThemes)) {
        static const char* const kProfileKeys[] = {
            kKeyTheme, kKeyStatus,       kKeyTotalScore,     kKeyScore,        kKeyTopScore,
            kKeyLevel, kKeyExp,          kKeyPlayTimes,      kKey2048Count,    kKeyDrop,
            kKeyUndo,  kKeyTutorialBack, kKeyTutorialMerged, kKeyTutorialBomb, kKeyRate};
        bool returning = false;
        for (const char* key : kProfileKeys) {
            returning = returning || m_store->hasKey(key);
        }
        m_ownedThemes.fill(returning ? 1 : 0);
        m_ownedThemes[0] = 1;
        m_ownedThemes[1] = 1;
        storeOwnedThemes();
        m_store->flush();
        return;
    }
    const std::string text = m_store->getStringForKey(kKeyOwnedThemes, "");
    // Skipping empty pieces matters because storeOwnedThemes ends its text with a comma, which
    // must not count as an extra piece.
    const std::vector<std::string> pieces = splitSkippingEmpty(text, ',');
    for (std::size_t i = 0; i < m_ownedThemes.size(); ++i) {
        // The size test is the same for each i, so the list is used whole or not at all. In a list
        // of the right length, a piece such as "x" reads as 0, not owned.
        m_ownedThemes[i] = pieces.size() == m_ownedThemes.size() ? pieceValue(pieces[i]) : 1;
    }
    m_ownedThemes[0] = 1;
    m_ownedThemes[1] = 1;
}

// Does not flush. A caller whose value must reach the disk at once flushes afterwards.
void KaCardGame::storeInt(const char* key, int value) {
    m_store->setIntegerForKey(key, value);
}

// Ten "%d," pieces, trailing comma included.
void KaCardGame::storeOwnedThemes() {
    std::string text;
    for (int flag : m_ownedThemes) {
        text += std::to_string(flag) + ",";
    }
    m_store->setStringForKey(kKeyOwnedThemes, text);
}

int KaCardGame::getLvExp(int level) {
    return rules::levelExp(level);
}

// Stores a count, not a flag: the first call makes needShowCardTutorialBack false, and it stays so
// until resetProgress. The two methods below work the same way.
void KaCardGame::showCardTutorialBack() {
    storeInt(kKeyTutorialBack, ++m_tutorialBack);
}
void KaCardGame::showCardTutorialMerged() {
    storeInt(kKeyTutorialMerged, ++m_tutorialMerged);
}
void KaCardGame::showCardTutorialBomb() {
    storeInt(kKeyTutorialBomb, ++m_tutorialBomb);
}

void KaCardGame::newGame() {
    if (m_daily) {
        // A daily game starts with no undos of its own; the experience goes on across games.
        m_gameStatus = kStatusPlaying;
        m_score = 0;
        m_dropCapacity = kDropsPerGame;
        m_undoNum = 0;
        m_store->setValues({{kKeyDailyStatus, m_gameStatus},
                            {kKeyDailyScore, m_score},
                            {kKeyDailyDrop, m_dropCapacity},
                            {kKeyDailyUndo, m_undoNum}});
        m_store->flush();
        return;
    }
    {
        // Ends with the inner braces, so the flush below comes after the batch is closed. Undos
        // are left alone: a normal game inherits those still unused, unlike a daily one.
        engine::SettingsStore::Transaction transaction(*m_store);
        m_gameStatus = kStatusPlaying;
        storeInt(kKeyStatus, m_gameStatus);
        m_score = 0;
        storeInt(kKeyScore, m_score);
        // Only the progress within the level is dropped: a player at level 3 with 12000 experience
        // starts the new game at level 3 with 0.
        m_exp = 0;
        storeInt(kKeyExp, m_exp);
        m_dropCapacity = kDropsPerGame;
        storeInt(kKeyDrop, m_dropCapacity);
        // Tested before the increment, so from level 11 on the counts 0, 5 and 10 ask and 6 to 9
        // do not. The counter also rises at lower levels, so reaching level 11 need not ask at
        // once.
        if (m_level >= kRateFromLevel && m_rateCounter % kRateEvery == 0) {
            ++m_ratePromptsAsked;
            m_events.ratePromptDue.emit();
        }
        storeInt(kKeyRate, ++m_rateCounter);
    }
    m_store->flush();
}

void KaCardGame::resetProgress() {
    static constexpr const char* kProgressKeys[] = {
        kKeyTheme, kKeyStatus, kKeyOwnedThemes, kKeyTotalScore, kKeyScore, kKeyTopScore, kKeyLevel, kKeyExp,
        kKeyPlayTimes, kKey2048Count, kKeyDrop, kKeyUndo, kKeyTutorialBack, kKeyTutorialMerged,
        kKeyTutorialBomb, kKeyRate,
        // the normal game's saved board
        "KA_GAME_CARDS", "KA_GAME_CURRENT_CARD", "KA_GAME_NEXT_CARD",
        // the daily deal's game and record
        "KA_DAILY_GAME_CARDS", "KA_DAILY_GAME_CURRENT_CARD", "KA_DAILY_GAME_NEXT_CARD", "KA_DAILY_GAME_SCORE",
        "KA_DAILY_GAME_DROP", "KA_DAILY_GAME_UNDO", "KA_DAILY_GAME_STATUS", "KA_DAILY_GAME_DATE",
        "KA_DAILY_DATE", "KA_DAILY_BEST", "KA_DAILY_STREAK", "KA_DAILY_LAST"};
    {
        engine::SettingsStore::Transaction transaction(*m_store);
        for (const char* key : kProgressKeys) {
            m_store->deleteValueForKey(key);
        }
        Statistics::getInstance()->reset();
        m_store->deleteGames();
    }
    m_store->flush();
    // Cleared before readCounters, which chooses the running game's keys by this flag.
    m_daily = false;
    readCounters();
    // Relies on the deletion above: with every profile key gone the store looks fresh, so a list
    // owning only themes 0 and 1 is written. A single profile key left behind would make all
    // themes owned.
    readOwnedThemes();
    m_rateCounter = 0;
}

// Changes memory only and does not count a finished game; level, total and top score stay. The
// event comes last so that a listener starting a new game at once does not have its counters
// overwritten here.
void KaCardGame::restart() {
    m_gameStatus = kStatusEnded;
    m_score = 0;
    m_exp = 0;
    m_dropCapacity = kDropsPerGame;
    m_events.restarted.emit();
}

// The total goes with the score: a game resumed after the app was killed would otherwise
// count its earlier points in the score but never in the total. The pending links are added
// as addScore will add them, one level at most per link.
void KaCardGame::save(const Pending& pending) {
    // Works on copies, because the animations still credit the same points through addScore later;
    // changing the members too would count them twice.
    int score = m_score;
    int topScore = m_topScore;
    int totalScore = m_totalScore;
    int exp = m_exp;
    int level = m_level;
    int maxExp = m_maxExp;
    for (const int points : pending.linkPoints) {
        score += points;
        totalScore += points;
        topScore = m_daily ? topScore : std::max(topScore, score);
        exp += points;
        // A single test per link, as in levelUp. At level 1 with 4900 experience, links of 300 and
        // 50 points give 200 and then 250 experience at level 2.
        if (exp >= maxExp) {
            exp -= maxExp;
            ++level;
            maxExp = getLvExp(level);
        }
    }
    // Raises no event and unlocks no theme; those wait for addScore. With no discards left and one
    // 2048 clear pending, the stored discards are the full 2.
    m_store->setValues({
        {keys().score, score},
        {kKeyTopScore, topScore},
        {kKeyTotalScore, totalScore},
        {kKeyExp, exp},
        {kKeyLevel, level},
        {kKey2048Count, m_ka2048Count + pending.clears2048},
        {keys().drop, pending.clears2048 > 0 ? kDropsPerGame : m_dropCapacity},
        {keys().undo, m_undoNum + pending.undoItems},
    });
}

void KaCardGame::save() {
    save(Pending{});
}

void KaCardGame::endGame() {
    if (m_daily) {
        // The daily game's end counts as no normal game finished and keeps the experience.
        m_gameStatus = kStatusEnded;
        m_dropCapacity = kDropsPerGame;
        m_store->setValues({{kKeyDailyStatus, m_gameStatus},
                            {kKeyDailyDrop, m_dropCapacity},
                            {kKeyTotalScore, m_totalScore},
                            {kKeyExp, m_exp},
                            {kKeyLevel, m_level}});
        m_store->flush();
        return;
    }
    {
        engine::SettingsStore::Transaction transaction(*m_store);
        m_gameStatus = kStatusEnded;
        storeInt(kKeyStatus, m_gameStatus);
        storeInt(kKeyPlayTimes, ++m_playTimes);
        m_exp = 0;
        storeInt(kKeyExp, m_exp);
        m_dropCapacity = kDropsPerGame;
        storeInt(kKeyDrop, m_dropCapacity);
        storeInt(kKeyTopScore, m_topScore);
        storeInt(kKeyTotalScore, m_totalScore);
        // Runs after m_playTimes has risen, so the game just ended counts: a threshold of 10 is
        // met by the tenth game. The ownership test keeps a theme from being announced again.
        for (int theme = 0; theme < kThemeCount; ++theme) {
            const CSkinTask& task = CSkinTask::get(theme);
            if (!ownedTheme(theme) && task.kind == SKIN_TASK_GAMES && m_playTimes >= task.threshold) {
                unlockAndAnnounce(theme);
            }
        }
    }
    m_store->flush();
}

// The order matters: the counters and level rise first, so a score or level task met by these
// points unlocks its theme in the same call. One call can unlock several themes, each with its own
// event.
void KaCardGame::addScore(int points) {
    m_score += points;
    m_totalScore += points;
    if (!m_daily && m_score > m_topScore) {
        m_topScore = m_score;
    }
    m_exp += points;
    if (levelUp()) {
        announceLevel();
    }
    for (int theme = 0; theme < kThemeCount; ++theme) {
        if (!ownedTheme(theme) && taskMetWhileScoring(theme)) {
            unlockAndAnnounce(theme);
        }
    }
}

// At most one level per call, however much experience is left over.
bool KaCardGame::levelUp() {
    // Experience beyond the threshold carries over. At level 1, 5200 leaves level 2 with 200;
    // 21000 leaves level 2 with 16000, and although that exceeds 15000, level 3 waits for the next
    // addScore.
    if (m_exp < m_maxExp) {
        return false;
    }
    m_exp -= m_maxExp;
    ++m_level;
    m_maxExp = getLvExp(m_level);
    // Stored together, so a reload cannot pair the new level with the experience from before it.
    m_store->setValues({{kKeyLevel, m_level}, {kKeyExp, m_exp}});
    return true;
}

// Levels 2, 3 and 4 introduce the undo, wild and bomb cards; every other level is a plain level-up.
void KaCardGame::announceLevel() {
    // levelUp has already raised m_level, so this is the level reached. Gaining one level per call
    // means that levels 2, 3 and 4 each pass through here and no card's announcement is skipped.
    switch (m_level) {
    case 2:
        m_events.cardUnlocked.emit(CARD_NUM_UNDO);
        break;
    case 3:
        m_events.cardUnlocked.emit(CARD_NUM_WILD);
        break;
    case 4:
        m_events.cardUnlocked.emit(CARD_NUM_BOMB);
        break;
    default:
        m_events.levelUp.emit(m_level);
        break;
    }
}

// Game-count tasks are left to endGame.
bool KaCardGame::taskMetWhileScoring(int theme) const {
    const CSkinTask& task = CSkinTask::get(theme);
    switch (task.kind) {
    case SKIN_TASK_NONE:
        // A theme without a task counts as met, so the next addScore unlocks it if it is not owned
        // yet.
        return true;
    case SKIN_TASK_GAME_SCORE:
        return m_score >= task.threshold;
    case SKIN_TASK_TOTAL_SCORE:
        return m_totalScore >= task.threshold;
    case SKIN_TASK_LEVEL:
        return m_level >= task.threshold;
    default:
        return false;
    }
}

// Ownership is set and stored before the event, so a listener asking ownedTheme already gets true.
void KaCardGame::unlockAndAnnounce(int theme) {
    unlockTheme(theme);
    m_events.themeUnlocked.emit(theme);
}

// Raises no event and ignores an index out of range. Unlocking an owned theme changes nothing but
// still rewrites the list and flushes.
void KaCardGame::unlockTheme(int index) {
    if (index < 0 || index >= kThemeCount) {
        return;
    }
    m_ownedThemes[static_cast<std::size_t>(index)] = 1;
    storeOwnedThemes();
    m_store->flush();
}

bool KaCardGame::ownedTheme(int index) const {
    // The range tests come first, so a bad index never reaches the array. Any flag other than 0
    // counts as owned.
    return index >= 0 && index < kThemeCount && m_ownedThemes[static_cast<std::size_t>(index)] != 0;
}

int KaCardGame::getOwnedThemeCount() const {
    int count = 0;
    for (int flag : m_ownedThemes) {
        count += flag != 0 ? 1 : 0;
    }
    return count;
}

// Gives the raw counter, not limited to the task's threshold, so it can exceed the goal. For a
// game-score task this is the score of whichever game is chosen, normal or daily.
int KaCardGame::getTaskCompleteCount(int index) const {
    if (index < 0 || index >= kThemeCount) {
        return 0;
    }
    switch (CSkinTask::get(index).kind) {
    case SKIN_TASK_GAME_SCORE:
        return m_score;
    case SKIN_TASK_TOTAL_SCORE:
        return m_totalScore;
    case SKIN_TASK_LEVEL:
        return m_level;
    case SKIN_TASK_GAMES:
        return m_playTimes;
    default:
        return 0;
    }
}

void KaCardGame::useUndo() {
    // Stops at 0, so a call with no undos left stores 0 again. Unlike addUndo, it raises no event.
    m_undoNum = m_undoNum > 0 ? m_undoNum - 1 : 0;
    storeInt(keys().undo, m_undoNum);
}

void KaCardGame::addUndo(int n) {
    m_undoNum += n;
    storeInt(keys().undo, m_undoNum);
    // Raised last, so listeners find the new count both in memory and in the store.
    m_events.undoCountChanged.emit(m_undoNum);
}

void KaCardGame::addKa2048Count(int n) {
    // Changes the count alone; refilling the discards takes a separate setDropCapacity call.
    storeInt(kKey2048Count, m_ka2048Count += n);
}

void KaCardGame::showCounters(const rules::Counters& counters) {
    m_score = counters.score;
    // A recorded level below 1 is raised to 1 before the threshold is derived from it. Total and
    // top score keep the profile's own values.
    m_level = std::max(1, counters.level);
    m_maxExp = getLvExp(m_level);
    m_exp = counters.exp;
    m_undoNum = counters.undos;
    m_dropCapacity = counters.discards;
}

void KaCardGame::setDropCapacity(int n) {
    storeInt(keys().drop, m_dropCapacity = n);
}

void KaCardGame::setCardTheme(CardTheme theme) {
    // Tests only that the theme exists, not that the player owns it.
    if (theme < 0 || theme >= kThemeCount) {
        engine::logWarning("KaCardGame: theme %d does not exist, keeping %d", theme, m_cardTheme);
        return;
    }
    m_cardTheme = theme;
    storeInt(kKeyTheme, m_cardTheme);
    // m_cardTheme is already set, so a listener calling getCardTheme gets the new theme.
    m_events.themeChanged.emit(theme);
    m_store->flush();
}

void KaCardGame::notifyVideoAdSucc() {
    storeInt(keys().undo, ++m_undoNum);
    // Flushed before the event, so the earned undo is on its way to disk before a screen reacts.
    // undoCountChanged is not raised, so listeners read the count with getUndoNum.
    m_store->flush();
    m_events.videoRewardGranted.emit();
}

// Uses the score and level of this moment, so the same draw can give another kind after addScore.
CardNum KaCardGame::nextCard(int a) const {
    return rules::dealKind(a, m_score, m_level);
}

rules::DealRandom& KaCardGame::dealRandom() {
    // Built on the first call and shared by every profile in the process: a new profile continues
    // the sequence and does not restart it.
    static rules::DealRandom random(processSeed());
    return random;
}

int KaCardGame::randomInt(int low, int high) {
    // Both ends are included, so (1, 6) can give 1 or 6. The distribution requires low not to
    // exceed high.
    std::uniform_int_distribution<int> distribution(low, high);
    return distribution(otherGenerator());
}
