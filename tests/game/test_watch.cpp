// The demo: Watch on the menu plays a fresh deal with the strong player on the real play
// screen, stops at the first touch or key, and leaves the player's store and profile as they
// were (every table compared row by row through a connection of the test's own).
#include "support/StoreTables.h"
#include "test_ui_fixture.h"

#include "ui/MenuScene.h"

#include "engine/app/PlatformServices.h"

#include <functional>
#include <string>

namespace {

using katest::stepFrames;
using katest::stepSeconds;

class WatchTest : public katest::UiTest {
protected:
    // A player with a game in progress, a few games behind them and a level reached.
    void makePlayer() {
        storeInts({{"KA_TOP_SCORE", 5120}, {"KA_LV", 3}});
        GameScene* play = openPlayScreen();
        for (int move = 0; move < 6; ++move) {
            play->chooseColumn(move % GameScene::kColumns);
            stepSeconds(1.5);
        }
        play->saveGame();
        m_board = play->model().boardText();
        m_scene = engine::Scene::create();
        engine::Director::getInstance()->replaceScene(m_scene);
        stepFrames(2);
    }

    // Opens the menu and presses Watch; returns once the demo's screen is the running one.
    GameScene* startDemo() {
        MenuScene* menu = MenuScene::create();
        m_scene->addChild(menu);
        stepFrames(1);
        tap(at(menu, {"mPan", "mBtnRestart"}));
        stepSeconds(0.6);
        GameScene* demo = GameScene::getInstance();
        return demo != nullptr && demo->getMode() == GameScene::Mode::Watch ? demo : nullptr;
    }

    std::string storePath() const { return m_engine->dataDir() + "settings.db"; }

    std::string m_board;
};

// Whatever stops it, the demo has played moves of its own and the player finds everything as
// they left it: the store's every row, the profile's counters, and the game Play resumes.
TEST_F(WatchTest, PlaysUntilTheFirstTouchOrKeyAndLeavesThePlayerAsTheyWere) {
    const struct {
        const char* name;
        std::function<void(GameScene*)> stop;
    } stops[] = {
        {"a touch", [](GameScene* demo) { tap(at(demo, {"watchCover"})); }},
        {"a key that plays", [](GameScene*) { EXPECT_TRUE(KeyTarget::route("d")); }},
        {"escape", [](GameScene*) { EXPECT_TRUE(KeyTarget::route("escape")); }},
        {"tab", [](GameScene*) { EXPECT_TRUE(KeyTarget::route("tab")); }},
    };
    for (const auto& stop : stops) {
        SCOPED_TRACE(stop.name);
        makePlayer();
        KaCardGame* profile = KaCardGame::getInstance();
        const std::string before = katest::storeTables(storePath());
        const int score = profile->getScore();

        GameScene* demo = startDemo();
        ASSERT_NE(demo, nullptr);
        EXPECT_NE(KaCardGame::getInstance(), profile) << "the demo plays on a profile of its own";
        EXPECT_EQ(demo->model().cardsPlayed(), 0) << "a fresh deal";
        stepSeconds(8.0);
        EXPECT_GE(demo->model().cardsPlayed(), 4);
        EXPECT_GT(demo->model().counters().score, 0);
        EXPECT_EQ(katest::storeTables(storePath()), before) << "nothing reaches the store while it plays";

        stop.stop(demo);
        stepSeconds(0.6);
        EXPECT_EQ(KaCardGame::getInstance(), profile);
        EXPECT_EQ(GameScene::getInstance(), nullptr);
        EXPECT_NE(profile->getMenuScene(), nullptr) << "the menu is back";
        EXPECT_EQ(profile->getScore(), score);
        EXPECT_EQ(profile->getLevel(), 3);
        EXPECT_EQ(profile->getTopScore(), 5120);
        EXPECT_EQ(katest::storeTables(storePath()), before);

        GameScene* play = openPlayScreen();
        EXPECT_EQ(play->getMode(), GameScene::Mode::Play);
        EXPECT_EQ(play->model().boardText(), m_board) << "Play resumes the player's game";
        TearDown();
        startPlayer();
    }
}

// The demo stops where it stands: no move is made after the touch, and the cover takes the touch
// so nothing under it (the pause button) opens.
TEST_F(WatchTest, TheTouchThatStopsItReachesNothingBelow) {
    const engine::RefPtr<GameScene> demo(startDemo()); // read after it has left the screen
    ASSERT_NE(demo, nullptr);
    stepSeconds(3.0);
    const int played = demo->model().cardsPlayed();
    tap(at(demo.get(), {"panBtnPause"}));
    stepSeconds(2.0);
    EXPECT_EQ(demo->model().cardsPlayed(), played);
    EXPECT_EQ(KaCardGame::getInstance()->getPauseLayer(), nullptr);
    EXPECT_NE(KaCardGame::getInstance()->getMenuScene(), nullptr);
}

} // namespace
