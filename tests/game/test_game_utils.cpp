// The service hub on the desktop, where no Java VM exists: the bridge's fallbacks, the
// continuation slots, the stored more-games and rating counters, layout, the exit request.
// (What reaches Java, and the notices' texts, are checked against a real VM in tests/jni.)
#include "GameUtils.h"
#include "I18N.h"
#include "jniInteraction.h"
#include "ui/ExitLayer.h"

#include "engine/app/JavaSide.h"
#include "engine/app/PlatformServices.h"
#include "engine/app/RunOptions.h"
#include "engine/app/Runtime.h"
#include "engine/base/Device.h"
#include "engine/base/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/GameSession.h"
#include "support/Headless.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A fresh hub over a fresh settings store, in English.
class GameUtilsTest : public testing::Test {
protected:
    void SetUp() override {
        // The language is set before relaunch() builds the game context, so that the context
        // starts in English whatever the machine's own language is.
        engine::setDeviceLanguageOverride("en");
        relaunch();
        jniInteraction::resetRequestCounts();
        engine::setLogCaptureEnabled(true);
        // Drops whatever start-up logged, so that a test comparing the whole log with "" sees only
        // the lines it caused itself.
        engine::takeLogCapture();
    }

    void TearDown() override {
        m_game.reset();
        m_engine.reset();
    }

    // What a new launch sees: new game and engine contexts (so a new settings store) over the same
    // data directory; the first one gets a fresh directory.
    void relaunch() {
        // The path is copied out before m_engine is reset, because the engine that knows it is
        // gone by the time the new one needs it.
        const std::string dataDir = m_engine ? m_engine->dataDir() : std::string();
        m_game.reset();
        m_engine.reset();
        m_engine = std::make_unique<katest::HeadlessEngine>(750, 1334, dataDir);
        katest::relaunchGame(m_game);
        GameUtils::getInstance();
    }

    // Declared before m_game, so that implicit destruction, which runs in reverse order, also ends
    // the game context before the engine, as relaunch() and TearDown() do explicitly.
    std::unique_ptr<katest::HeadlessEngine> m_engine;
    std::unique_ptr<GameContext> m_game;

    static GameUtils* hub() { return GameUtils::getInstance(); }
    static engine::SettingsStore* store() { return engine::SettingsStore::getInstance(); }
    // Counts requests made through the bridge since SetUp() zeroed the counters, so a notice is
    // noticed here even with no Java side to show it.
    static int notices() { return jniInteraction::getRequestCount("showMsgStatic"); }
};

TEST_F(GameUtilsTest, WithoutJavaTheBridgeAnswersItsFallbacksSilently) {
    ASSERT_FALSE(engine::javaSideRuns());
    EXPECT_TRUE(jniInteraction::isVideoAdPlayable());
    EXPECT_TRUE(jniInteraction::isConnectionAvailable());
    EXPECT_FALSE(jniInteraction::isSignedIn());
    EXPECT_EQ(jniInteraction::getUserId(), 0);
    EXPECT_FALSE(hub()->isVideoAdEnable()) << "without the Java side there is no video service";
    // The hub's answer needs both the platform service and the bridge's yes: the bridge already
    // said true above, and only switching the service on turns the hub's false into true.
    engine::setPlatformService(engine::PlatformService::VIDEO, true);
    EXPECT_TRUE(hub()->isVideoAdEnable()) << "the bridge's fallback where the service exists";
    engine::resetPlatformServices();
    jniInteraction::showMsg("能量 😀");
    jniInteraction::submitScore("board", -5);
    // Covers every call since SetUp(), including the message with non-ASCII text and the negative
    // score.
    EXPECT_EQ(engine::takeLogCapture(), "");
}

TEST_F(GameUtilsTest, ShowInterstitialRunsItsContinuationOnceBeforeReturning) {
    hub()->showInterstitial(nullptr);
    EXPECT_EQ(jniInteraction::getRequestCount("showInterstitialStatic"), 1)
        << "the advertisement is still asked for";

    int runs = 0;
    hub()->showInterstitial([&runs] { ++runs; });
    EXPECT_EQ(runs, 1);
    hub()->adIntCallBack();
    EXPECT_EQ(runs, 1) << "the slot was cleared after the run";

    // A continuation that asks for the next interstitial (a restart right after game end).
    int outer = 0;
    int inner = 0;
    // The inner request is made while the outer continuation is still running, so the hub must
    // cope with its slot being filled again from inside a run. Both lambdas may capture locals by
    // reference because they run before showInterstitial returns.
    hub()->showInterstitial([&] {
        ++outer;
        hub()->showInterstitial([&inner] { ++inner; });
    });
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 1);
    // One request with a null continuation, one counting runs, then the outer and the inner one;
    // adIntCallBack() adds none.
    EXPECT_EQ(jniInteraction::getRequestCount("showInterstitialStatic"), 4);
}

TEST_F(GameUtilsTest, OnlyTheLatestVideoContinuationRunsAndOnlyOnce) {
    int first = 0;
    int second = 0;
    hub()->showVideoAd([&first] { ++first; });
    // The second request replaces the first one's continuation, which is lost: the report below
    // runs only the second.
    hub()->showVideoAd([&second] { ++second; });
    EXPECT_EQ(first + second, 0) << "no reward before Java reports the video watched";

    hub()->videoAdSucc();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(notices(), 0);

    hub()->videoAdSucc();
    EXPECT_EQ(second, 1);
    EXPECT_EQ(notices(), 1) << "a report without a request falls through to the notice";
    EXPECT_EQ(hub()->getVideoReward(), 3);
}

TEST_F(GameUtilsTest, AutoShowMoreGameCountsItsCallsAcrossLaunches) {
    hub()->autoShowMoreGame(nullptr);
    EXPECT_FALSE(store()->hasKey("_vt_mg_ct")) << "disabled: the counter is not touched";

    // Each launch calls it once; a call that reaches the promotion sets the count back to 0.
    const int expected[] = {1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1};
    for (int count : expected) {
        // Each round is a new launch over the same data directory: the counter survives in the
        // store, while the switch is set again on the new hub. The fifth call finds 4 and leaves
        // 0, so the sixth stores 1.
        relaunch();
        hub()->setMoreGameEnabled(true);
        hub()->autoShowMoreGame(engine::Scene::create());
        EXPECT_EQ(store()->getIntegerForKey("_vt_mg_ct", -1), count);
    }
}

TEST_F(GameUtilsTest, MoreGameStatusFollowsTheSwitchTheRatingAndTheDraw) {
    const struct {
        bool enabled;
        bool rated;
        int stored; // -1: no stored status (default 2)
        int draw;
        int status;
    } cases[] = {
        {false, true, 4, 0, 0},  {false, false, -1, 0, 0}, {true, true, 4, 9, 4},  {true, true, 0, 0, 0},
        {true, false, -1, 5, 2}, {true, false, -1, 6, 0},  {true, false, 3, 0, 3}, {true, false, 3, 9, 0},
        {true, false, 3, 15, 3}, {true, false, 0, 0, 0},
    };
    // A rated player gets the stored status whatever the draw is (4 with draw 9 gives 4). For an
    // unrated one the cases fit a draw taken modulo 10, where 0 to 5 pass: 5 gives the status, 6
    // gives 0, and 15 passes like 5.
    for (const auto& c : cases) {
        relaunch();
        hub()->setMoreGameEnabled(c.enabled);
        store()->setBoolForKey("_x_hasReating", c.rated);
        if (c.stored >= 0) {
            store()->setIntegerForKey("_xx_moreStatus", c.stored);
        } else {
            // relaunch() keeps the data directory, so the previous case's status would still be
            // there. The case with draw 5 follows one that stored 0 and would read that instead of
            // the default 2.
            store()->deleteValueForKey("_xx_moreStatus");
        }
        EXPECT_EQ(hub()->moreGameStatus(c.draw), c.status) << "enabled " << c.enabled << " rated " << c.rated
                                                           << " stored " << c.stored << " draw " << c.draw;
    }
}

TEST_F(GameUtilsTest, MoreGameStatusIsTheStoredOneEveryTimeOnceRated) {
    hub()->setMoreGameEnabled(true);
    store()->setBoolForKey("_x_hasReating", true);
    store()->setIntegerForKey("_xx_moreStatus", 7);
    // No draw is passed here, so the hub picks its own. Repeating the call shows that the rating
    // bypasses the draw, which a single matching answer could not.
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(hub()->moreGameStatus(), 7);
    }
    hub()->setMoreGameEnabled(false);
    EXPECT_EQ(hub()->moreGameStatus(), 0);
}

TEST_F(GameUtilsTest, RateSuccMarksThePlayerOnlyWhilePraiseIsEnabled) {
    hub()->rateSucc();
    EXPECT_FALSE(store()->hasKey("_x_hasReating"));
    EXPECT_EQ(notices(), 0);

    hub()->setPraiseEnabled(true);
    hub()->rateSucc();
    // The second report finds the player already marked and shows no further notice, hence the
    // count of 1 below.
    hub()->rateSucc();
    EXPECT_TRUE(store()->getBoolForKey("_x_hasReating", false));
    EXPECT_EQ(notices(), 1);
}

TEST_F(GameUtilsTest, TurnToCenterCentresA750WideRootOnTheVisibleWidth) {
    const struct {
        int frameWidth;
        int frameHeight;
        float x;
    } cases[] = {{900, 1334, 75.f}, {750, 1334, 0.f}, {1080, 1920, (1080.f * 1334.f / 1920.f - 750.f) / 2.f}};
    for (const auto& c : cases) {
        katest::startHeadless(c.frameWidth, c.frameHeight);
        // With the height fixed at 1334 the visible width follows the frame's shape: 900 x 1334
        // shows 900 units, so the root moves by (900 - 750) / 2 = 75; 1080 x 1920 shows 750.375,
        // which gives 0.1875.
        engine::Director::getInstance()->setDesignResolutionSize(750, 1334,
                                                                 engine::ResolutionPolicy::FIXED_HEIGHT);
        auto* root = engine::Node::create();
        // A non-zero start shows that x is replaced, not added to (the 750-wide frame expects 0,
        // not 12), and that y is left alone.
        root->setPosition(12.f, 34.f);
        hub()->turnToCenter(root);
        EXPECT_FLOAT_EQ(root->getPositionX(), c.x) << c.frameWidth << "x" << c.frameHeight;
        EXPECT_FLOAT_EQ(root->getPositionY(), 34.f);
    }
    hub()->turnToCenter(nullptr);
    katest::startHeadless();
}

TEST_F(GameUtilsTest, TextsComeFromTheLanguageTable) {
    EXPECT_EQ(hub()->i18N("Card Decks"), I18N::getInstance()->getStringByKey("Card Decks"));
    engine::takeLogCapture();
    EXPECT_EQ(hub()->i18N("no such key"), "");
    EXPECT_NE(engine::takeLogCapture().find("I18N error key no such key"), std::string::npos);
    EXPECT_FALSE(hub()->isChinese());
}

// Escape on the desktop raises the same request as the Java side's showExitGame.
TEST_F(GameUtilsTest, EscapeOpensTheExitLayer) {
    auto* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    // The scene must be running before the key arrives, since an exit request without a running
    // scene drops its layer, as the next test checks.
    katest::stepFrames(1);
    engine::takeLogCapture();

    EXPECT_TRUE(engine::Runtime::getInstance().sendKey("escape"));
    katest::stepFrames(1);

    int exitLayers = 0;
    for (engine::Node* child : scene->getChildren()) {
        // Adds 1 only for a child that is an ExitLayer and also sits at z-order 9999; a layer at
        // another order would leave the count at 0.
        exitLayers += dynamic_cast<ExitLayer*>(child) != nullptr && child->getLocalZOrder() == 9999;
    }
    EXPECT_EQ(exitLayers, 1);
    EXPECT_NE(engine::takeLogCapture().find("----exitGame here-2---"), std::string::npos);
}

TEST_F(GameUtilsTest, ExitGameWithoutARunningSceneDropsTheLayer) {
    // Guards the premise: the fixture starts an engine but runs no scene. The first log line then
    // appears without the second, which is logged when a scene takes the layer.
    ASSERT_EQ(engine::Director::getInstance()->getRunningScene(), nullptr);
    hub()->exitGame();
    const std::string log = engine::takeLogCapture();
    EXPECT_NE(log.find("----exitGame here----"), std::string::npos) << log;
    EXPECT_EQ(log.find("----exitGame here-2---"), std::string::npos) << log;
}

} // namespace
