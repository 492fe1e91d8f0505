// The game context: each one has its own profile, hub, sound engine, server check and texts,
// and dropping a nested one brings the outer one's back.
#include "GameContext.h"
#include "GameUtils.h"
#include "I18N.h"
#include "KaCardGame.h"
#include "XSoundEngine.h"
#include "net/HttpCheckNode.h"
#include "support/Headless.h"
#include "ui/ScreenOpeners.h"

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>

TEST(GameContextTest, ANestedContextHasPartsOfItsOwnAndTheOuterOnesComeBack) {
    const katest::HeadlessEngine engine;
    {
        GameContext outer;
        KaCardGame* profile = KaCardGame::getInstance();
        GameUtils* hub = GameUtils::getInstance();
        HttpCheckNode* check = HttpCheckNode::getInstance();
        profile->addScore(120);
        hub->setIsIphoneX(true);
        {
            GameContext inner;
            EXPECT_FALSE(GameUtils::getInstance()->isIphoneX()) << "the layout is the context's";
            EXPECT_NE(KaCardGame::getInstance(), profile);
            EXPECT_NE(GameUtils::getInstance(), hub);
            EXPECT_NE(HttpCheckNode::getInstance(), check);
            EXPECT_NE(I18N::getInstance(), nullptr);
            EXPECT_NE(XSoundEngine::getInstance(), nullptr);
        }
        EXPECT_EQ(KaCardGame::getInstance(), profile);
        EXPECT_EQ(GameUtils::getInstance(), hub);
        EXPECT_EQ(HttpCheckNode::getInstance(), check);
        EXPECT_EQ(profile->getScore(), 120) << "the outer profile is as it was";
        EXPECT_TRUE(hub->isIphoneX());
    }
}

// A lower screen or the hub opens the menu, the exit question and the more-games list through
// the openers the game context fills in: without one they are reported and open nothing, and a
// context that goes puts back what was there before it.
TEST(GameContextTest, TheScreenOpenersAreTheGameContextsAndReportedWhenMissing) {
    const katest::HeadlessEngine engine;
    engine::setLogCaptureEnabled(true);
    engine::takeLogCapture();
    auto expectMissing = [] {
        EXPECT_EQ(screenopeners::menuScene(), nullptr);
        screenopeners::requestExit();
        screenopeners::openExitDialog();
        screenopeners::openMoreGames();
        const std::string log = engine::takeLogCapture();
        for (const char* part : {"menu", "exit request", "exit question", "more-games list"}) {
            EXPECT_NE(log.find(std::string("no ") + part + " is installed"), std::string::npos) << log;
        }
    };
    expectMissing();
    {
        const GameContext game;
        engine::Scene* menu = screenopeners::menuScene();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(engine::takeLogCapture().find("is installed"), std::string::npos);
    }
    expectMissing();
    engine::setLogCaptureEnabled(false);
}

// Inside an engine context but outside a game one, the game's parts are missing, not made up.
TEST(GameContextDeathTest, TheProfileWithoutAGameContextIsReportedByName) {
    const katest::HeadlessEngine engine;
#ifdef NDEBUG
    EXPECT_EXIT(KaCardGame::getInstance(), ::testing::ExitedWithCode(1), "no context holds the profile");
#else
    EXPECT_DEATH(KaCardGame::getInstance(), "no context holds the profile");
#endif
}
