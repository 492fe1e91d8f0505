// A Java VM without AppActivity and Ads, and a GameCenterHelp without the game's methods:
// every bridge call takes its fallback, leaves no Java exception behind and logs nothing.
#include "JavaTestVM.h"

#include "GameUtils.h"
#include "jniInteraction.h"

#include "engine/base/Log.h"
#include "support/Headless.h"

#include <gtest/gtest.h>

namespace {

class AbsentJavaTest : public testing::Test {
protected:
    void SetUp() override {
        katest::startHeadless();
        katest::javaVM();
        GameUtils::getInstance();
        engine::setLogCaptureEnabled(true);
        engine::takeLogCapture();
    }
    void TearDown() override {
        EXPECT_EQ(engine::takeLogCapture(), "");
        JNIEnv* env = katest::javaEnv();
        EXPECT_FALSE(env->ExceptionCheck());
        // The VM is still usable: no failed lookup left an exception pending.
        jclass string = env->FindClass("java/lang/String");
        EXPECT_NE(string, nullptr);
        env->DeleteLocalRef(string);
    }
};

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

TEST_F(AbsentJavaTest, VideoRewardNeverComesWhenNoVideoCanShow) {
    int rewards = 0;
    GameUtils::getInstance()->showVideoAd([&rewards] { ++rewards; });
    EXPECT_EQ(rewards, 0);
    int interstitialContinuations = 0;
    GameUtils::getInstance()->showInterstitial([&interstitialContinuations] { ++interstitialContinuations; });
    EXPECT_EQ(interstitialContinuations, 1) << "the interstitial's continuation does not wait for Java";
}

} // namespace
