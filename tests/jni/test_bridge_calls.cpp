// Every bridge operation reaches its Java method with its arguments, and the Java answers come
// back converted as the game expects.
#include "JavaTestVM.h"

#include "GameUtils.h"
#include "jniInteraction.h"

#include "engine/base/Log.h"
#include "support/Headless.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <thread>

namespace {

constexpr const char* kAppActivity = "org/ka2048/game/AppActivity";
constexpr const char* kAds = "org/ka2048/game/Ads";
constexpr const char* kGameCenter = "org/ka2048/game/GameCenterHelp";

std::string takeJavaCalls() {
    return katest::callStaticString(kAppActivity, "takeCalls");
}

struct BridgeCase {
    const char* name;
    std::function<void()> call;
    const char* javaCall; // as AppActivity records it
};

void PrintTo(const BridgeCase& c, std::ostream* os) {
    *os << c.name;
}

class BridgeCallTest : public testing::TestWithParam<BridgeCase> {
protected:
    void SetUp() override {
        katest::startHeadless();
        katest::javaVM();
        GameUtils::getInstance(); // its first use loads the texts, which may log
        takeJavaCalls();
        engine::setLogCaptureEnabled(true);
        engine::takeLogCapture();
    }
};

TEST_P(BridgeCallTest, ReachesItsJavaMethodWithItsArguments) {
    GetParam().call();
    katest::expectNoJavaException();
    EXPECT_EQ(takeJavaCalls(), GetParam().javaCall);
    EXPECT_EQ(engine::takeLogCapture(), "");
}

const BridgeCase kBridgeCases[] = {
    {"showMsg", [] { jniInteraction::showMsg("Hello, world"); }, "showMsgStatic(Hello, world)"},
    {"getUserId", [] { jniInteraction::getUserId(); }, "getUserId()"},
    {"showBanner", [] { jniInteraction::showBanner(); }, "showBannerStatic()"},
    {"hideBanner", [] { jniInteraction::hideBanner(); }, "hideBannerStatic()"},
    {"showInterstitial", [] { jniInteraction::showInterstitial(); }, "showInterstitialStatic()"},
    {"showAdWall", [] { jniInteraction::showAdWall(7); }, "showAdWall(7)"},
    {"isVideoAdPlayable", [] { jniInteraction::isVideoAdPlayable(); }, "isVideoAdPlayable()"},
    {"showVideoAd", [] { jniInteraction::showVideoAd(); }, "showVideoAd()"},
    {"closeVideoAd", [] { jniInteraction::closeVideoAd(); }, "closeVideoAd()"},
    {"isConnectionAvailable", [] { jniInteraction::isConnectionAvailable(); }, "isConnectionAvailable()"},
    {"share", [] { jniInteraction::share(); }, "share()"},
    {"moreGame", [] { jniInteraction::moreGame("http://games.test/a?b=1&c=2"); },
     "moreGame(http://games.test/a?b=1&c=2)"},
    {"praise", [] { jniInteraction::praise(); }, "praise()"},
    {"gaSubGold", [] { jniInteraction::gaSubGold(-30); }, "gaSubGold(-30)"},
    {"gaNewGame", [] { jniInteraction::gaNewGame(); }, "gaNewGame()"},
    {"isSignedIn", [] { jniInteraction::isSignedIn(); }, "isSignedIn()"},
    {"signIn", [] { jniInteraction::signIn(); }, "gameServicesSignIn()"},
    {"signOut", [] { jniInteraction::signOut(); }, "gameServicesSignOut()"},
    {"submitScore", [] { jniInteraction::submitScore("board.main", 123456); },
     "submitScore(board.main,123456)"},
    {"unlockAchievement", [] { jniInteraction::unlockAchievement("ach.first"); },
     "unlockAchievement(ach.first)"},
    {"incrementAchievement", [] { jniInteraction::incrementAchievement("ach.many", 3); },
     "incrementAchievement(ach.many,3)"},
    {"showAchievements", [] { jniInteraction::showAchievements(); }, "showAchievements()"},
    {"showLeaderboards", [] { jniInteraction::showLeaderboards(); }, "showLeaderboards()"},
    {"showLeaderboard", [] { jniInteraction::showLeaderboard("board.top"); }, "showLeaderboard(board.top)"},
    // The hub's operations that go to Java.
    {"hub_showBanner", [] { GameUtils::getInstance()->showBanner(); }, "showBannerStatic()"},
    {"hub_hidenBanner", [] { GameUtils::getInstance()->hidenBanner(); }, "hideBannerStatic()"},
    {"hub_showInterstitial", [] { GameUtils::getInstance()->showInterstitial(nullptr); },
     "showInterstitialStatic()"},
    {"hub_isVideoAdEnable", [] { GameUtils::getInstance()->isVideoAdEnable(); }, "isVideoAdPlayable()"},
    {"hub_showVideoAd", [] { GameUtils::getInstance()->showVideoAd(nullptr); }, "showVideoAd()"},
    {"hub_showNotice", [] { GameUtils::getInstance()->showNotice("Well done"); }, "showMsgStatic(Well done)"},
    {"hub_praise", [] { GameUtils::getInstance()->praise(); }, "praise()"},
    {"hub_shareShow", [] { GameUtils::getInstance()->shareShow(); }, "share()"},
    {"hub_jumpToUrl", [] { GameUtils::getInstance()->jumpToUrl("http://games.test/g"); },
     "moreGame(http://games.test/g)"},
};

INSTANTIATE_TEST_SUITE_P(Bridge, BridgeCallTest, testing::ValuesIn(kBridgeCases),
                         [](const testing::TestParamInfo<BridgeCase>& row) { return row.param.name; });

class BridgeAnswerTest : public testing::Test {
protected:
    void SetUp() override { katest::javaVM(); }
    void TearDown() override {
        katest::setStaticBoolean(kAds, "videoAdPlayable", true);
        katest::setStaticBoolean(kAds, "connectionAvailable", true);
        katest::setStaticBoolean(kGameCenter, "signedIn", false);
        takeJavaCalls();
    }
};

TEST_F(BridgeAnswerTest, BooleanChecksReturnWhatJavaAnswers) {
    for (const bool answer : {false, true}) {
        katest::setStaticBoolean(kAds, "videoAdPlayable", answer);
        katest::setStaticBoolean(kAds, "connectionAvailable", answer);
        katest::setStaticBoolean(kGameCenter, "signedIn", answer);
        EXPECT_EQ(jniInteraction::isVideoAdPlayable(), answer);
        EXPECT_EQ(GameUtils::getInstance()->isVideoAdEnable(), answer);
        EXPECT_EQ(jniInteraction::isConnectionAvailable(), answer);
        EXPECT_EQ(jniInteraction::isSignedIn(), answer);
    }
}

TEST_F(BridgeAnswerTest, AJavaExceptionIsClearedLoggedAndAnswersTheFallback) {
    katest::setStaticBoolean(kAds, "videoAdPlayable", false);
    katest::setStaticBoolean(kAds, "failNext", true);
    engine::setLogCaptureEnabled(true);
    engine::takeLogCapture();
    EXPECT_TRUE(jniInteraction::isVideoAdPlayable());
    katest::expectNoJavaException();
    EXPECT_NE(engine::takeLogCapture().find("org/ka2048/game/Ads.isVideoAdPlayable"), std::string::npos);
    EXPECT_FALSE(jniInteraction::isVideoAdPlayable()) << "the next call is answered normally";
}

TEST_F(BridgeAnswerTest, UserIdKeepsTheLowThirtyTwoBits) {
    const struct {
        jlong java;
        int game;
    } cases[] = {
        {42, 42},
        {(jlong{1} << 32) + 5, 5},
        {-1, -1},
        {jlong{0x80000000}, INT_MIN},
        {jlong{0x7fffffff}, INT_MAX},
    };
    for (const auto& c : cases) {
        katest::setStaticLong(kAppActivity, "userId", c.java);
        EXPECT_EQ(jniInteraction::getUserId(), c.game) << "Java long " << c.java;
    }
}

TEST_F(BridgeAnswerTest, SubmittedScoreIsWidenedWithItsSign) {
    const struct {
        int score;
        const char* javaCall;
    } cases[] = {
        {-7, "submitScore(b,-7)"},
        {INT_MIN, "submitScore(b,-2147483648)"},
        {INT_MAX, "submitScore(b,2147483647)"},
    };
    for (const auto& c : cases) {
        jniInteraction::submitScore("b", c.score);
        EXPECT_EQ(takeJavaCalls(), c.javaCall);
    }
}

TEST_F(BridgeAnswerTest, ChineseTextAndEmojiReachShowMsgStaticUnchanged) {
    const struct {
        const char* utf8;
        std::u16string utf16;
    } cases[] = {
        {"观看视频奖励+3能量", u"观看视频奖励+3能量"},
        {"感谢评论奖励10个能量。", u"感谢评论奖励10个能量。"},
        {"Bravo 😀 🎉 — ça marche", u"Bravo 😀 🎉 — ça marche"},
        {"", u""},
    };
    for (const auto& c : cases) {
        jniInteraction::showMsg(c.utf8);
        EXPECT_EQ(katest::getStaticStringUtf16(kAppActivity, "lastMessage"), c.utf16) << c.utf8;
        // And back through the game's own reading of a Java string.
        EXPECT_EQ(takeJavaCalls(), std::string("showMsgStatic(") + c.utf8 + ")");
    }
}

TEST_F(BridgeAnswerTest, ACallFromAThreadTheVMHasNotSeenAttachesIt) {
    std::thread worker([] { jniInteraction::showMsg("from a worker"); });
    worker.join();
    EXPECT_EQ(takeJavaCalls(), "showMsgStatic(from a worker)");
}

} // namespace
