// The player profile through the real settings store: what it loads, what each operation
// stores, levels, the rating prompt, theme unlocks and the calls to the registered screens.

#include "GameContext.h"
#include "KaCardGame.h"
#include "game/GameScene.h"
#include "ui/MenuScene.h"
#include "ui/NotifyDialog.h"
#include "ui/PauseLayer.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/io/SettingsStore.h"
#include "support/GameSession.h"
#include "support/Headless.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Records every call the profile's events make on the play screen, in order.
class RecordingScene : public GameScene {
public:
    // Each entry is the operation's name plus its argument, so one comparison of the vector checks
    // the calls, their arguments, their order and that there were no others.
    std::vector<std::string> calls;
    // The overrides only record. None of the play screen's own work runs, so these tests need no
    // cards or board.
    void restartGame() override { calls.push_back("restartGame"); }
    void showUnlockCard(int num) override { calls.push_back("showUnlockCard " + std::to_string(num)); }
    void upgradeLv() override { calls.push_back("upgradeLv"); }
    void showUnlockTheme(int theme) override { calls.push_back("showUnlockTheme " + std::to_string(theme)); }
    void updateUndoStatus() override { calls.push_back("updateUndoStatus"); }
    void setTheme(CardTheme theme) override { calls.push_back("setTheme " + std::to_string(theme)); }
    void saveGame() override { calls.push_back("saveGame"); }
};

// The pause layer's counterpart of the scene above; it records theme changes only.
class RecordingPause : public PauseLayer {
public:
    std::vector<CardTheme> themes;
    void setTheme(CardTheme theme) override { themes.push_back(theme); }
};

class ProfileTest : public ::testing::Test {
protected:
    // The relaunch comes before the capture is emptied, so a test starts with no lines from the
    // launch.
    void SetUp() override {
        katest::relaunchGame(m_game);
        engine::setLogCaptureEnabled(true);
        engine::takeLogCapture();
    }
    void TearDown() override {
        // The profile holds plain pointers to the screens, so they are cleared while it still
        // exists. The game then goes before the engine it runs on.
        if (KaCardGame* game = existingProfile()) {
            game->setGameScene(nullptr);
            game->setPauseLayer(nullptr);
        }
        m_game.reset();
        m_engine.reset();
        engine::setLogCaptureEnabled(false);
    }

    // Writes values as an earlier session would have left them, before the profile loads.
    void storeInts(const std::vector<std::pair<std::string, int>>& values) {
        // Goes through the running store, so it must be called after relaunchGame() and before
        // profile(). Values written once the profile has loaded would not reach it.
        for (const auto& [key, value] : values) {
            engine::SettingsStore::getInstance()->setIntegerForKey(key, value);
        }
    }
    void storeOwnedThemes(const std::string& text) {
        engine::SettingsStore::getInstance()->setStringForKey("KA_OWEN_THEMES", text);
    }
    // The first call after a relaunch makes the profile load from the store, so whatever a test
    // wants to find there must be stored before it.
    KaCardGame* profile() {
        m_loaded = true;
        return KaCardGame::getInstance();
    }
    // Registers the recording play screen with the profile and connects it to its events, as
    // the play screen's init does.
    void listenAsPlayScreen(KaCardGame* game) {
        // Both steps are needed: listenTo() connects the scene to the events, but a connected
        // scene that is not the registered one ignores them.
        game->setGameScene(&m_scene);
        m_scene.listenTo(game);
    }
    // Null until a test has called profile(), so that TearDown does not load a profile just to
    // clear its screens.
    KaCardGame* existingProfile() { return m_loaded ? KaCardGame::getInstance() : nullptr; }
    // A second connection to the same file: sees only what was committed.
    std::unique_ptr<engine::SettingsStore> freshStore() {
        return engine::SettingsStore::open(engine::FileUtils::getInstance().getWritablePath() +
                                           "settings.db");
    }
    // Asks through profile(), so the first call also loads the profile from whatever the store
    // holds then.
    std::vector<int> ownedThemes() {
        std::vector<int> owned;
        for (int i = 0; i < kThemeCount; ++i) {
            if (profile()->ownedTheme(i)) {
                owned.push_back(i);
            }
        }
        return owned;
    }

    // Made before the scene below, whose node needs a Director.
    std::unique_ptr<katest::HeadlessEngine> m_engine = std::make_unique<katest::HeadlessEngine>();
    std::unique_ptr<GameContext> m_game;
    bool m_loaded = false;
    // One scene serves the whole test, so tests that loop or go in phases clear its calls
    // themselves.
    RecordingScene m_scene;
};

TEST_F(ProfileTest, FreshProfileLoadsTheDefaults) {
    KaCardGame* game = profile();
    EXPECT_EQ(game->getLevel(), 1);
    // This is getLvExp(1), the experience that leads from level 1 to level 2.
    EXPECT_EQ(game->getMaxExp(), 5000);
    EXPECT_EQ(game->getExp(), 0);
    EXPECT_EQ(game->getUndoNum(), 0);
    EXPECT_EQ(game->getDropCapacity(), 0);
    EXPECT_EQ(game->getGmaeStatus(), 0);
    EXPECT_EQ(game->getCardTheme(), 0);
    EXPECT_EQ(game->getOwnedThemeCount(), 2) << "the other decks unlock through their tasks";
    // Read through a second connection, so the list was committed by the load itself, without any
    // save() call.
    EXPECT_EQ(freshStore()->getStringForKey("KA_OWEN_THEMES"), "1,1,0,0,0,0,0,0,0,0,") << "written at once";
    EXPECT_TRUE(game->needShowCardTutorialBack());
    EXPECT_TRUE(game->needShowCardTutorialMerged());
    EXPECT_TRUE(game->needShowCardTutorialBomb());
    // An index outside 0 to 9 answers "not owned" instead of reading past the list.
    EXPECT_FALSE(game->ownedTheme(10));
    EXPECT_FALSE(game->ownedTheme(-1));
}

struct OwnedCase {
    const char* stored;
    // Indexes of the themes that must read as owned, in rising order, as ownedThemes() returns
    // them.
    std::vector<int> owned;
};

TEST_F(ProfileTest, OwnedThemesTextDecidesWhichThemesAreOwned) {
    const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The text is cut at commas and empty pieces are dropped; then exactly ten pieces must remain,
    // or every theme counts as owned. "1,,1,0,,0,0,0,0,0,0,0," leaves 1, 1 and eight zeros, which
    // is ten, so it is read as written. Any number but 0 means owned, as the 7 shows, and themes 0
    // and 1 are owned even when their entries are 0.
    const std::vector<OwnedCase> cases = {
        {"1,1,0,0,0,0,0,0,0,0,", {0, 1}},
        {"0,0,1,0,0,0,0,0,0,0,", {0, 1, 2}},
        {"1,1,0,0,0,0,0,0,0,1", {0, 1, 9}},  // no trailing comma
        {"1,,1,0,,0,0,0,0,0,0,0,", {0, 1}},  // empty pieces are skipped
        {"1,1,0,0,0,0,0,0,0,", all},         // nine entries
        {"1,1,0,0,0,0,0,0,0,0,0,", all},     // eleven entries
        {"x,y,z,0,0,0,0,0,0,7,", {0, 1, 9}}, // a piece without digits reads 0
        {"", all},
    };
    for (const OwnedCase& c : cases) {
        SCOPED_TRACE(c.stored);
        // Order matters: the relaunch drops the profile of the last case, the new text is stored,
        // and only then does ownedThemes() load a profile from it.
        katest::relaunchGame(m_game);
        storeOwnedThemes(c.stored);
        EXPECT_EQ(ownedThemes(), c.owned);
    }
}

// A store with a profile but no list: a player from before the list keeps every deck, for good.
TEST_F(ProfileTest, APlayerWithoutAnOwnedListKeepsEveryDeckAndTheListIsWritten) {
    // Any one of these keys is enough to show that someone has played before, so each is tried
    // alone.
    for (const char* key : {"KA_TOP_SCORE", "KA_LV", "_KA_PLAYTIME", "KA_TU_BACK"}) {
        SCOPED_TRACE(key);
        katest::relaunchGame(m_game);
        // The store outlives a relaunch, and the last pass has written a list into it.
        engine::SettingsStore::getInstance()->deleteValueForKey("KA_OWEN_THEMES");
        storeInts({{key, 3}});
        EXPECT_EQ(profile()->getOwnedThemeCount(), 10);
        EXPECT_EQ(freshStore()->getStringForKey("KA_OWEN_THEMES"), "1,1,1,1,1,1,1,1,1,1,");
        katest::relaunchGame(m_game);
        EXPECT_EQ(profile()->getOwnedThemeCount(), 10) << "the choice lasts";
        // Removed so that the next pass finds only its own key.
        engine::SettingsStore::getInstance()->deleteValueForKey(key);
    }
}

TEST_F(ProfileTest, UnlockStoresTheWholeListWithTrailingComma) {
    storeOwnedThemes("1,1,0,0,0,0,0,0,0,0,");
    KaCardGame* game = profile();
    game->unlockTheme(2);
    // Neither index names a theme. Both calls must leave the list at ten entries, because a longer
    // one would be read as "all owned" at the next load.
    game->unlockTheme(10);
    game->unlockTheme(-1);
    EXPECT_EQ(freshStore()->getStringForKey("KA_OWEN_THEMES"), "1,1,1,0,0,0,0,0,0,0,");
    EXPECT_EQ(game->getOwnedThemeCount(), 3);
}

TEST_F(ProfileTest, ExperienceRule) {
    // All pairs follow 2500 * level * (level + 1): level 3 gives 2500 * 12 = 30000. For level 654,
    // even twice the result, 2,141,850,000, still fits a 32-bit int (2,147,483,647 at most); for
    // 655 the double would be 2,148,400,000.
    const std::vector<std::pair<int, int>> cases = {
        {1, 5000}, {2, 15000}, {3, 30000}, {10, 275000}, {654, 1070925000}};
    for (const auto& [level, exp] : cases) {
        EXPECT_EQ(KaCardGame::getLvExp(level), exp) << "level " << level;
    }
}

TEST_F(ProfileTest, ScoringPastTheThresholdGainsOneLevelAndOpensTheUndoCardDialog) {
    storeInts({{"KA_EXP", 4990}});
    KaCardGame* game = profile();
    listenAsPlayScreen(game);
    // 4990 + 40 = 5030 passes the 5000 of level 1, and the 30 left over carries into level 2.
    game->addScore(40);
    EXPECT_EQ(game->getLevel(), 2);
    EXPECT_EQ(game->getExp(), 30);
    EXPECT_EQ(game->getMaxExp(), 15000);
    EXPECT_EQ(m_scene.calls, std::vector<std::string>{"showUnlockCard 14"});
    // No save() was called: gaining a level stores the new level and experience by itself.
    auto store = freshStore();
    EXPECT_EQ(store->getIntegerForKey("KA_LV"), 2);
    EXPECT_EQ(store->getIntegerForKey("KA_EXP"), 30);
}

TEST_F(ProfileTest, AHugeScoreStillGivesOnlyOneLevel) {
    KaCardGame* game = profile();
    // 20000 - 5000 leaves 15000, which is exactly what level 2 asks for, yet no second level
    // follows in the same call.
    game->addScore(20000);
    EXPECT_EQ(game->getLevel(), 2);
    EXPECT_EQ(game->getExp(), 15000);
    EXPECT_EQ(game->getScore(), 20000);
    EXPECT_EQ(game->getTopScore(), 20000);
}

TEST_F(ProfileTest, EachNewLevelCallsTheMatchingScreenOperation) {
    // Reaching levels 2, 3 and 4 opens the dialogs for cards 14, 15 and 16; the later levels tried
    // here get the plain level-up call.
    const std::vector<std::pair<int, std::string>> cases = {{1, "showUnlockCard 14"},
                                                            {2, "showUnlockCard 15"},
                                                            {3, "showUnlockCard 16"},
                                                            {4, "upgradeLv"},
                                                            {10, "upgradeLv"}};
    for (const auto& [from, call] : cases) {
        SCOPED_TRACE(from);
        katest::relaunchGame(m_game);
        storeInts({{"KA_LV", from}});
        // With every theme owned no unlock task can add a call of its own.
        storeOwnedThemes("1,1,1,1,1,1,1,1,1,1,");
        m_scene.calls.clear();
        KaCardGame* game = profile();
        listenAsPlayScreen(game);
        // Stops one point short of the threshold. The single point after it lands exactly on the
        // threshold, which must already be enough.
        game->addScore(KaCardGame::getLvExp(from) - 1);
        EXPECT_TRUE(m_scene.calls.empty());
        game->addScore(1);
        EXPECT_EQ(game->getLevel(), from + 1);
        EXPECT_EQ(m_scene.calls, std::vector<std::string>{call});
        // The profile is dropped by the next relaunch, so the scene is taken off it first.
        game->setGameScene(nullptr);
    }
}

// Every event the profile raises, with what an earlier session left so that it is raised.
struct EventCase {
    const char* name;
    std::vector<std::pair<std::string, int>> stored;
    // Run three times per case: with the screen registered, after it was unregistered, and after
    // it was destroyed.
    std::function<void(KaCardGame*)> raise;
    // The one call the screen must have recorded after the first run.
    std::string call;
};

// Adds up the listeners of the nine events by hand. An event left out of this sum could keep a
// dead listener without the test noticing.
std::size_t profileListeners(KaCardGame* game) {
    ProfileEvents& e = game->events();
    return e.restarted.listenerCount() + e.cardUnlocked.listenerCount() + e.levelUp.listenerCount() +
           e.themeUnlocked.listenerCount() + e.undoCountChanged.listenerCount() +
           e.themeChanged.listenerCount() + e.videoRewardGranted.listenerCount() +
           e.settingsChanged.listenerCount() + e.leavingGame.listenerCount();
}

TEST_F(ProfileTest, EachEventReachesTheRegisteredScreenOnceAndNoneAfterItLeavesOrDies) {
    // The stored values keep each case to one call. Level 1 to 2 opens a card, level 9 to 10 is a
    // plain level-up, and level 15 already meets the task of theme 6, so a single point unlocks
    // it. For the settings event, the scene is expected to take the theme from the profile, hence
    // the stored 4.
    const std::vector<EventCase> cases = {
        {"restart", {}, [](KaCardGame* g) { g->restart(); }, "restartGame"},
        {"card unlocked",
         {{"KA_LV", 1}},
         [](KaCardGame* g) { g->addScore(KaCardGame::getLvExp(1)); },
         "showUnlockCard 14"},
        {"level up",
         {{"KA_LV", 9}},
         [](KaCardGame* g) { g->addScore(KaCardGame::getLvExp(9)); },
         "upgradeLv"},
        {"theme unlocked", {{"KA_LV", 15}}, [](KaCardGame* g) { g->addScore(1); }, "showUnlockTheme 6"},
        {"undo count", {}, [](KaCardGame* g) { g->addUndo(1); }, "updateUndoStatus"},
        {"theme changed", {}, [](KaCardGame* g) { g->setCardTheme(5); }, "setTheme 5"},
        // Raised by the settings screen and the pause layer, which include no play screen.
        {"settings changed",
         {{"_KA_CUR_THEME", 4}},
         [](KaCardGame* g) { g->events().settingsChanged.emit(); },
         "setTheme 4"},
        {"leaving the game", {}, [](KaCardGame* g) { g->events().leavingGame.emit(); }, "saveGame"},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.name);
        katest::relaunchGame(m_game);
        storeInts(c.stored);
        storeOwnedThemes("1,1,1,1,1,1,0,1,1,1,"); // theme 6: level 15
        KaCardGame* game = profile();
        // Held in an optional so that the screen can be destroyed in the middle of the case while
        // the profile lives on.
        auto screen = std::make_optional<RecordingScene>();
        game->setGameScene(&*screen);
        screen->listenTo(game);
        c.raise(game);
        EXPECT_EQ(screen->calls, std::vector<std::string>{c.call});

        game->setGameScene(nullptr); // no longer the registered screen: it hears nothing
        c.raise(game);
        EXPECT_EQ(screen->calls.size(), 1U);

        // Registered again before it is destroyed, so that a missing registration cannot be what
        // keeps the next event away from it.
        game->setGameScene(&*screen);
        screen.reset(); // gone (a stand-in leaves its registration behind): nothing reaches it
        // The screen's connections must end with its life; one left behind would call into a
        // destroyed object on the next line.
        EXPECT_EQ(profileListeners(game), 0U);
        c.raise(game);
        // The profile still holds the address of the destroyed screen, so it is cleared before
        // anything can use it.
        game->setGameScene(nullptr);
    }
}

TEST_F(ProfileTest, ScoringWithoutALevelStoresNothing) {
    KaCardGame* game = profile();
    game->addScore(100);
    auto store = freshStore();
    // 100 points are far below the 5000 of level 1. The score stays in memory until a level-up,
    // save() or endGame() writes it, so not even the keys exist.
    for (const char* key : {"KA_SCORE", "KA_TOP_SCORE", "KA_TOTAL_SCORE", "KA_EXP", "KA_LV"}) {
        EXPECT_FALSE(store->hasKey(key)) << key;
    }
    EXPECT_EQ(game->getTotalScore(), 100);
}

struct RateCase {
    int level;
    int counter;
    bool asked;
};

TEST_F(ProfileTest, NewGameAsksForTheRatingPromptEveryFifthGameFromLevel11) {
    // The counter is tested before it is raised: a prompt needs level 11 or more and a counter
    // divisible by 5. Level 11 with 10 asks, 11 with 11 does not, and level 10 with 10 fails on
    // the level alone.
    const std::vector<RateCase> cases = {{11, 10, true}, {11, 11, false}, {10, 10, false}, {12, 0, true}};
    for (const RateCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " counter " << c.counter);
        katest::relaunchGame(m_game);
        storeInts({{"KA_LV", c.level}, {"KA_FOR_POP", c.counter}});
        KaCardGame* game = profile();
        // Compared as a difference, so the check does not depend on where the count of prompts
        // starts.
        const int before = game->getRatePromptsAsked();
        game->newGame();
        EXPECT_EQ(game->getRatePromptsAsked() - before, c.asked ? 1 : 0);
        // The counter goes up with every new game, whether or not a prompt was asked for.
        EXPECT_EQ(freshStore()->getIntegerForKey("KA_FOR_POP"), c.counter + 1);
    }
}

TEST_F(ProfileTest, NewGameStoresTheStartOfAGame) {
    // All three values differ from what a new game writes, so each check below proves a write.
    storeInts({{"KA_SCORE", 900}, {"KA_EXP", 700}, {"_KA_STATUS", 2}});
    profile()->newGame();
    auto store = freshStore();
    EXPECT_EQ(store->getIntegerForKey("_KA_STATUS"), 1);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(store->getIntegerForKey("KA_SCORE", -1), 0);
    EXPECT_EQ(store->getIntegerForKey("KA_EXP", -1), 0);
    EXPECT_EQ(store->getIntegerForKey("KA_GAME_DROP"), 2);
    EXPECT_EQ(store->getIntegerForKey("KA_FOR_POP"), 1);
}

TEST_F(ProfileTest, EndGameClosesTheCountersButLeavesTheScoreUnstored) {
    KaCardGame* game = profile();
    game->newGame();
    game->addScore(300);
    // Emptied here so that the 2 read back below can only come from endGame() filling it again.
    game->setDropCapacity(0);
    game->endGame();
    auto store = freshStore();
    EXPECT_EQ(store->getIntegerForKey("_KA_STATUS"), 2);
    EXPECT_EQ(store->getIntegerForKey("_KA_PLAYTIME"), 1);
    EXPECT_EQ(store->getIntegerForKey("KA_EXP", -1), 0);
    EXPECT_EQ(store->getIntegerForKey("KA_GAME_DROP"), 2);
    EXPECT_EQ(store->getIntegerForKey("KA_TOP_SCORE"), 300);
    EXPECT_EQ(store->getIntegerForKey("KA_TOTAL_SCORE"), 300);
    EXPECT_EQ(store->getIntegerForKey("KA_SCORE", -1), 0); // still newGame's 0
    EXPECT_EQ(game->getScore(), 300);
}

TEST_F(ProfileTest, SaveStoresScoreTopScoreTotalAndExperience) {
    KaCardGame* game = profile();
    game->addScore(1234);
    // This call does the storing: 1234 points gain no level, so addScore() alone writes nothing.
    game->save();
    auto store = freshStore();
    EXPECT_EQ(store->getIntegerForKey("KA_SCORE"), 1234);
    EXPECT_EQ(store->getIntegerForKey("KA_TOP_SCORE"), 1234);
    EXPECT_EQ(store->getIntegerForKey("KA_EXP"), 1234);
    EXPECT_EQ(store->getIntegerForKey("KA_TOTAL_SCORE"), 1234);
}

TEST_F(ProfileTest, RestartResetsTheGameWithoutStoringAndRestartsThePlayScreen) {
    KaCardGame* game = profile();
    game->newGame();
    game->addScore(500);
    game->setDropCapacity(1);
    // Connected only now, so the calls recorded are those of restart() alone.
    listenAsPlayScreen(game);
    game->restart();
    EXPECT_EQ(game->getGmaeStatus(), 2);
    EXPECT_EQ(game->getScore(), 0);
    EXPECT_EQ(game->getExp(), 0);
    EXPECT_EQ(game->getDropCapacity(), 2);
    EXPECT_EQ(m_scene.calls, std::vector<std::string>{"restartGame"});
    auto store = freshStore();
    // The store still has newGame()'s status 1 and the 1 that setDropCapacity() wrote, while the
    // profile in memory already holds 2 for both.
    EXPECT_EQ(store->getIntegerForKey("_KA_STATUS"), 1);
    EXPECT_EQ(store->getIntegerForKey("KA_GAME_DROP"), 1);
}

TEST_F(ProfileTest, SmallCountersAreStoredAtOnce) {
    storeInts({{"KA_UNDO", 1}});
    KaCardGame* game = profile();
    listenAsPlayScreen(game);
    game->useUndo();
    // There was one undo to spend, so this second call must stop at 0 and not go to -1.
    game->useUndo();
    EXPECT_EQ(game->getUndoNum(), 0);
    EXPECT_EQ(freshStore()->getIntegerForKey("KA_UNDO", -1), 0);
    game->addUndo(2);
    game->addKa2048Count(3);
    game->setDropCapacity(1);
    game->showCardTutorialBack();
    game->showCardTutorialMerged();
    // Called twice on purpose: the store keeps a count, so 2 is expected below and not a mere
    // "seen" mark.
    game->showCardTutorialMerged();
    game->showCardTutorialBomb();
    EXPECT_FALSE(game->needShowCardTutorialBack());
    // Using an undo sends no event; the single call comes from addUndo(2).
    EXPECT_EQ(m_scene.calls, std::vector<std::string>{"updateUndoStatus"});
    auto store = freshStore();
    EXPECT_EQ(store->getIntegerForKey("KA_UNDO"), 2);
    EXPECT_EQ(store->getIntegerForKey("KA_2048COUNT"), 3);
    EXPECT_EQ(store->getIntegerForKey("KA_GAME_DROP"), 1);
    EXPECT_EQ(store->getIntegerForKey("KA_TU_BACK"), 1);
    EXPECT_EQ(store->getIntegerForKey("KA_TU_MERGED"), 2);
    EXPECT_EQ(store->getIntegerForKey("KA_TU_BOMB"), 1);
}

TEST_F(ProfileTest, ThemeChangeReachesEveryRegisteredScreenAndIsStored) {
    KaCardGame* game = profile();
    RecordingPause pause;
    // Set before any screen is connected, so the 3 must not turn up in either record.
    game->setCardTheme(3);
    listenAsPlayScreen(game);
    game->setPauseLayer(&pause);
    pause.listenTo(game);
    game->setCardTheme(7);
    game->setCardTheme(10); // no such theme: ignored
    EXPECT_EQ(game->getCardTheme(), 7);
    EXPECT_EQ(m_scene.calls, std::vector<std::string>{"setTheme 7"});
    EXPECT_EQ(pause.themes, std::vector<CardTheme>{7});
    EXPECT_EQ(freshStore()->getIntegerForKey("_KA_CUR_THEME"), 7);
}

TEST_F(ProfileTest, GameCountTaskUnlocksOnlyWhenAGameEnds) {
    storeOwnedThemes("1,1,0,1,1,1,1,1,1,1,"); // theme 2: play 5 games
    storeInts({{"_KA_PLAYTIME", 4}});
    KaCardGame* game = profile();
    listenAsPlayScreen(game);
    game->newGame();
    // Four games are stored and this one is still running, so the task for five stays open.
    // endGame() makes it 4 + 1 = 5 and unlocks the theme.
    game->addScore(100);
    EXPECT_FALSE(game->ownedTheme(2));
    game->endGame();
    EXPECT_TRUE(game->ownedTheme(2));
    EXPECT_EQ(m_scene.calls, std::vector<std::string>{"showUnlockTheme 2"});
    EXPECT_EQ(freshStore()->getStringForKey("KA_OWEN_THEMES"), "1,1,1,1,1,1,1,1,1,1,");
}

TEST_F(ProfileTest, ScoringTasksUnlockOnTheMergeThatMeetsThem) {
    // Theme 4: 20000 in a game; theme 3: 500000 in total; theme 6: level 15.
    storeOwnedThemes("1,1,1,0,0,1,0,1,1,1,");
    storeInts({{"KA_TOTAL_SCORE", 490000}, {"KA_LV", 15}});
    KaCardGame* game = profile();
    listenAsPlayScreen(game);
    // The total becomes 499999 and the game's score 9999, so both score tasks are still open.
    // Theme 6 unlocks all the same, because level 15 is already reached and tasks are checked on
    // each score.
    game->addScore(9999);
    EXPECT_EQ(m_scene.calls, std::vector<std::string>{"showUnlockTheme 6"});
    m_scene.calls.clear();
    // The total is now 510000 and the game's score exactly 20000, so both tasks are met by one
    // call. The unlocks arrive in the order of the theme numbers.
    game->addScore(10001);
    EXPECT_EQ(m_scene.calls, (std::vector<std::string>{"showUnlockTheme 3", "showUnlockTheme 4"}));
    EXPECT_EQ(game->getOwnedThemeCount(), 10);
}

TEST_F(ProfileTest, TaskProgressFollowsTheCounterOfTheTaskKind) {
    storeInts({{"KA_TOTAL_SCORE", 7000}, {"_KA_PLAYTIME", 3}, {"KA_LV", 5}});
    KaCardGame* game = profile();
    game->newGame();
    game->addScore(250);
    // Total score counts the running game too: 7000 stored + 250 scored.
    EXPECT_EQ(game->getTaskCompleteCount(0), 7250); // total score
    EXPECT_EQ(game->getTaskCompleteCount(4), 250);  // score of the game
    EXPECT_EQ(game->getTaskCompleteCount(6), 5);    // level
    // The running game is not among the finished ones, so this stays at the stored 3.
    EXPECT_EQ(game->getTaskCompleteCount(2), 3);    // games finished
    // There is no theme 10, and so its progress reads 0.
    EXPECT_EQ(game->getTaskCompleteCount(10), 0);
    game->endGame();
    EXPECT_EQ(game->getTaskCompleteCount(4), 250); // the last game's score until the next game
    game->newGame();
    EXPECT_EQ(game->getTaskCompleteCount(4), 0);
}

TEST_F(ProfileTest, VideoRewardAddsAnUndoAndShowsTheNoticeOnTheRegisteredScreen) {
    KaCardGame* game = profile();
    // The qualified call picks the base layer's init and skips the play screen's own, which would
    // fill the scene with children and upset the count below.
    m_scene.engine::Layer::init(); // an empty layer: only the notice lands on it
    listenAsPlayScreen(game);
    game->notifyVideoAdSucc();
    EXPECT_EQ(game->getUndoNum(), 1);
    EXPECT_EQ(freshStore()->getIntegerForKey("KA_UNDO"), 1);
    // ASSERT rather than EXPECT, because the next lines index the first child.
    ASSERT_EQ(m_scene.getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<NotifyDialog*>(m_scene.getChildren()[0]), nullptr);
    EXPECT_EQ(m_scene.getChildren()[0]->getLocalZOrder(), 2000);

    // The menu, while registered, takes the notice (the play screen is never registered then).
    MenuScene menu;
    menu.engine::Layer::init();
    game->setMenuScene(&menu);
    menu.listenTo(game);
    game->notifyVideoAdSucc();
    // The menu is a local object, so the profile must let go of it before the test returns.
    game->setMenuScene(nullptr);
    EXPECT_EQ(game->getUndoNum(), 2);
    EXPECT_EQ(menu.getChildrenCount(), 1u);
    // Still the one notice from before: the second went to the menu only, though the play screen
    // was registered as well.
    EXPECT_EQ(m_scene.getChildrenCount(), 1u);
    // The notices are taken off both layers and the pool is drained while the engine still exists,
    // and not after TearDown has destroyed it.
    menu.removeAllChildren();
    m_scene.removeAllChildren();
    engine::ReleasePool::getInstance().drain();
}

// One key with a value outside its range. Each case damages a single key and expects the same
// default profile.
struct DamagedCase {
    const char* key;
    int stored;
};

// A damaged store must not leave the profile in a state no game produces.
TEST_F(ProfileTest, DamagedValuesAreClampedOnLoadWithALogLine) {
    // A bad value falls back to the default, not to the nearest limit: theme 10 becomes 0, not 9,
    // and level -5 becomes 1.
    const std::vector<DamagedCase> cases = {
        {"KA_LV", 0},          {"KA_LV", -5},        {"_KA_CUR_THEME", 10},
        {"_KA_CUR_THEME", -1}, {"KA_UNDO", -3},      {"KA_GAME_DROP", -1},
        {"KA_TU_BACK", -2},    {"KA_TU_MERGED", -1}, {"KA_TU_BOMB", -9}};
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " = " << c.stored);
        katest::relaunchGame(m_game);
        storeInts({{c.key, c.stored}});
        // Emptied after the value is stored, so a line naming the key can only come from the load
        // that follows.
        engine::takeLogCapture();
        KaCardGame* game = profile();
        EXPECT_NE(engine::takeLogCapture().find(c.key), std::string::npos);
        EXPECT_EQ(game->getLevel(), 1);
        EXPECT_EQ(game->getMaxExp(), 5000);
        EXPECT_EQ(game->getCardTheme(), 0);
        EXPECT_EQ(game->getUndoNum(), 0);
        EXPECT_EQ(game->getDropCapacity(), 0);
        EXPECT_TRUE(game->needShowCardTutorialBack());
        EXPECT_TRUE(game->needShowCardTutorialMerged());
        EXPECT_TRUE(game->needShowCardTutorialBomb());
        // The store survives the relaunch, so a value left here would damage the next case as
        // well.
        engine::SettingsStore::getInstance()->deleteValueForKey(c.key);
    }
}

} // namespace

// Each of the profile's updates is one transaction: killed inside it (the store's test hook
// SIGKILLs the process after the first key of its first transaction), none of its keys changes.
TEST_F(ProfileTest, AnUpdateKilledBetweenItsKeysStoresNoneOfThem) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*update)(KaCardGame&);
    };
    const Case cases[] = {
        {"new game", [](KaCardGame& game) { game.newGame(); }},
        {"end of a game", [](KaCardGame& game) { game.endGame(); }},
        {"level-up", [](KaCardGame& game) { game.addScore(20000); }},
        {"save",
         [](KaCardGame& game) {
             game.save(KaCardGame::Pending{{4000}, 1, 1});
         }},
    };
    // Known values for eleven keys, chosen so that an update cut in half would show: newGame(),
    // for one, would turn the score of 300 into 0, the experience of 4990 into 0 and the prompt
    // counter of 4 into 5.
    const std::vector<std::pair<std::string, int>> before = {
        {"_KA_STATUS", 1}, {"KA_SCORE", 300},   {"KA_TOP_SCORE", 900}, {"KA_TOTAL_SCORE", 1200},
        {"KA_EXP", 4990},  {"KA_LV", 1},        {"KA_GAME_DROP", 1},   {"_KA_PLAYTIME", 3},
        {"KA_UNDO", 2},    {"KA_2048COUNT", 0}, {"KA_FOR_POP", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeInts(before);
        // The values have to be committed before the fork, as the child opens the file anew and
        // the parent later checks it through another connection.
        engine::SettingsStore::getInstance()->flush();
        // The child works on its own copy of the memory, so the objects it drops and rebuilds
        // remain untouched in the parent. What they share is the folder with the store.
        const pid_t child = fork();
        if (child == 0) {
            // Set only in the child; the parent's own environment never has the hook.
            setenv("KA_TEST_KILL_IN_TRANSACTION", "1", 1);
            // The game and its store opened again over the same folder, now with the hook set.
            const std::string dataDir = m_engine->dataDir();
            m_game.reset();
            m_engine.reset();
            // Takes the folder of the old engine, whose path was copied before that engine was
            // destroyed, so the child loads the values stored above.
            m_engine = std::make_unique<katest::HeadlessEngine>(750, 1334, dataDir);
            katest::relaunchGame(m_game);
            c.update(*profile());
            // Reached only if the hook did not fire. _exit() leaves at once, without destructors
            // or the test framework's own ending, so the child cannot run on as a second test
            // process.
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // Death by SIGKILL proves that the update got as far as a transaction. A normal exit would
        // leave the values unchanged too, and the checks below would then prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the update made no transaction";
        const auto store = freshStore();
        for (const auto& [key, value] : before) {
            // None of the expected values is -1, so a key that has vanished fails as surely as one
            // that has changed.
            EXPECT_EQ(store->getIntegerForKey(key, -1), value) << key;
        }
    }
}
