// The game context: each one has its own profile, hub, sound engine, server check and texts,
// and dropping a nested one brings the outer one's back.
#include "GameContext.h"
#include "GameUtils.h"
#include "I18N.h"
#include "KaCardGame.h"
#include "XSoundEngine.h"
#include "net/HttpCheckNode.h"
#include "support/Headless.h"

#include <gtest/gtest.h>

TEST(GameContextTest, ANestedContextHasPartsOfItsOwnAndTheOuterOnesComeBack) {
    const katest::HeadlessEngine engine;
    {
        GameContext outer;
        KaCardGame* profile = KaCardGame::getInstance();
        GameUtils* hub = GameUtils::getInstance();
        HttpCheckNode* check = HttpCheckNode::getInstance();
        profile->addScore(120);
        {
            GameContext inner;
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
    }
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
