// A Java VM without AppActivity and Ads, and a GameCenterHelp without the game's methods:
// every bridge call takes its fallback, leaves no Java exception behind and logs nothing.
#include "JavaTestVM.h"

#include "GameContext.h"
#include "GameUtils.h"
#include "jniInteraction.h"

#include "engine/base/Log.h"
#include "support/Headless.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class AbsentJavaTest : public katest::JniTest {
protected:
    std::unique_ptr<GameContext> m_game; // the hub the calls go through, made once the engine runs
    void SetUp() override {
        katest::JniTest::SetUp();
        katest::startHeadless();
        m_game = std::make_unique<GameContext>();
        GameUtils::getInstance();
        engine::setLogCaptureEnabled(true);
        engine::takeLogCapture();
    }
    void TearDown() override {
        EXPECT_EQ(engine::takeLogCapture(), "");
        katest::JniTest::TearDown();
    }
};

// The classes are resolved when the library loads: each missing one is reported there, once,
// and its calls are silent afterwards (the fixture checks the log stays empty).
TEST_F(AbsentJavaTest, EachMissingClassIsReportedOnceWhenTheLibraryLoads) {
    const std::string& log = katest::loadLog();
    for (const char* missing : {"org/ka2048/game/AppActivity", "org/ka2048/game/Ads"}) {
        const std::string line = std::string("class ") + missing + " is not there";
        const auto first = log.find(line);
        EXPECT_NE(first, std::string::npos) << log;
        EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
    }
    EXPECT_EQ(log.find("GameCenterHelp"), std::string::npos) << "present, so not reported: " << log;
    for (int i = 0; i < 3; ++i) {
        jniInteraction::showBanner();
        EXPECT_TRUE(jniInteraction::isVideoAdPlayable());
    }
}

TEST_F(AbsentJavaTest, QueriesAnswerTheirFallbacks) {
    EXPECT_TRUE(jniInteraction::isVideoAdPlayable());
    EXPECT_TRUE(jniInteraction::isConnectionAvailable());
    EXPECT_FALSE(jniInteraction::isSignedIn()) << "class present, method missing";
    EXPECT_EQ(jniInteraction::getUserId(), 0);
    EXPECT_TRUE(GameUtils::getInstance()->isVideoAdEnable());
}

TEST_F(AbsentJavaTest, EveryOtherOperationDoesNothing) {
    jniInteraction::showMsg("能量 😀");
    jniInteraction::showBanner();
    jniInteraction::hideBanner();
    jniInteraction::showInterstitial();
    jniInteraction::showAdWall(1);
    jniInteraction::showVideoAd();
    jniInteraction::closeVideoAd();
    jniInteraction::share();
    jniInteraction::moreGame("http://games.test/");
    jniInteraction::praise();
    jniInteraction::gaSubGold(5);
    jniInteraction::gaNewGame();
    jniInteraction::signIn();
    jniInteraction::signOut();
    jniInteraction::submitScore("board", -1);
    jniInteraction::unlockAchievement("a");
    jniInteraction::incrementAchievement("a", 2);
    jniInteraction::showAchievements();
    jniInteraction::showLeaderboards();
    jniInteraction::showLeaderboard("board");
}

// Every failed lookup clears its error at once: each call alone, however many, leaves neither an
// exception nor a reference behind.
TEST_F(AbsentJavaTest, EachFailedLookupLeavesTheVMClean) {
    JNIEnv* env = katest::javaEnv();
    const int before = katest::liveLocalReferences();
    for (int i = 0; i < 300; ++i) {
        jniInteraction::showBanner(); // class missing
        EXPECT_FALSE(env->ExceptionCheck()) << "after a missing class, call " << i;
        jniInteraction::signIn(); // method missing
        EXPECT_FALSE(env->ExceptionCheck()) << "after a missing method, call " << i;
        std::string achievement = "a"; // appended: see FlushFoldsTheWalIntoTheMainFile on -Wrestrict
        achievement += std::to_string(i);
        jniInteraction::unlockAchievement(achievement); // method missing, with a string
    }
    EXPECT_EQ(katest::liveLocalReferences(), before);
}

TEST_F(AbsentJavaTest, VideoRewardNeverComesWhenNoVideoCanShow) {
    int rewards = 0;
    GameUtils::getInstance()->showVideoAd([&rewards] { ++rewards; });
    EXPECT_EQ(rewards, 0);
    int interstitialContinuations = 0;
    GameUtils::getInstance()->showInterstitial([&interstitialContinuations] { ++interstitialContinuations; });
    EXPECT_EQ(interstitialContinuations, 1) << "the interstitial's continuation does not wait for Java";
}

} // namespace
