// Every bridge operation reaches its Java method with its arguments, and the Java answers come
// back converted as the game expects.
#include "GameContext.h"
#include "JavaTestVM.h"

#include "GameUtils.h"
#include "jniInteraction.h"

#include "engine/base/Log.h"
#include "engine/jni/StaticMethod.h"
#include "support/Headless.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kAppActivity = "org/ka2048/game/AppActivity";
constexpr const char* kAds = "org/ka2048/game/Ads";
constexpr const char* kGameCenter = "org/ka2048/game/GameCenterHelp";

// The tests rely on reading the record also emptying it: after a second identical call they expect
// one line, not two. Several calls come back in call order, joined by newlines.
std::string takeJavaCalls() {
    return katest::callStaticString(kAppActivity, "takeCalls");
}

// One row of the table below, run by both parameterized tests. The call drops its result, so a row
// checks what reached Java and not what came back; the answers are checked by BridgeAnswerTest.
struct BridgeCase {
    const char* name;
    std::function<void()> call;
    const char* javaCall; // as AppActivity records it
};

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks up to print a case
void PrintTo(const BridgeCase& c, std::ostream* os) {
    *os << c.name;
}

// The Java method's name in a recorded call: "showAdWall(7)" -> "showAdWall".
std::string methodOf(const char* javaCall) {
    const std::string call = javaCall;
    // Without a '(' the find gives npos, and substr then returns the whole text.
    return call.substr(0, call.find('('));
}

// How often `part` occurs in `text`.
int occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    // The search resumes behind the match, so overlapping matches count once: "aa" occurs once in
    // "aaa". The part must not be empty, or the search would find the same place forever.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// Each test starts with an empty call record and an empty log, since the tests compare both in
// full: one stray line from the setup would fail them.
class BridgeCallTest : public katest::JniTest, public testing::WithParamInterface<BridgeCase> {
protected:
    std::unique_ptr<GameContext> m_game; // the hub the calls go through, made once the engine runs
    void SetUp() override {
        katest::JniTest::SetUp();
        katest::startHeadless();
        m_game = std::make_unique<GameContext>();
        GameUtils::getInstance(); // its first use loads the texts, which may log
        takeJavaCalls();
        engine::setLogCaptureEnabled(true);
        engine::takeLogCapture();
    }
    void TearDown() override {
        // A failure that was armed but not used up, because the call never reached its method,
        // would otherwise strike a later test that calls the same method.
        katest::setStaticString(kAppActivity, "failNext", nullptr);
        katest::JniTest::TearDown();
    }
};

TEST_P(BridgeCallTest, ReachesItsJavaMethodWithItsArguments) {
    GetParam().call();
    katest::expectNoJavaException();
    // Compared as a whole, so a call that reaches Java twice, or brings another call along, fails
    // as well as one that is missing.
    EXPECT_EQ(takeJavaCalls(), GetParam().javaCall);
    EXPECT_EQ(engine::takeLogCapture(), "");
}

// Whatever the Java method throws, void or not, is cleared and described once, and the VM is
// clean for the next call.
TEST_P(BridgeCallTest, AThrowingJavaMethodIsClearedAndDescribedOnce) {
    // The failure is armed under the Java method's name, which can differ from the row's: the row
    // signIn expects "gameServicesSignIn()" and so arms gameServicesSignIn.
    const std::string method = methodOf(GetParam().javaCall);
    katest::setStaticString(kAppActivity, "failNext", method.c_str());
    GetParam().call();
    katest::expectNoJavaException();
    // The failing method still leaves its line in the record, which proves that the exception came
    // from the intended Java method and not from a failed lookup.
    EXPECT_EQ(takeJavaCalls(), GetParam().javaCall);
    const std::string log = engine::takeLogCapture();
    // The exception's message repeats the recorded call, so for showAdWall the log must hold
    // "threw java.lang.IllegalStateException: showAdWall(7) failed (cleared)". Counting it, rather
    // than just finding it, catches an error that is reported twice.
    EXPECT_EQ(occurrences(log, "threw java.lang.IllegalStateException: " + std::string(GetParam().javaCall) +
                                   " failed (cleared)"),
              1)
        << log;
    EXPECT_NE(log.find("." + method + " threw"), std::string::npos) << log;

    // The armed failure is used up by one call, so the same call now has to succeed without arming
    // anything anew, and has to log nothing.
    GetParam().call();
    EXPECT_EQ(takeJavaCalls(), GetParam().javaCall) << "the next call goes through";
    EXPECT_EQ(engine::takeLogCapture(), "");
}

// A new bridge operation needs a row here to get both tests. The expected text must match the Java
// record to the letter, with arguments separated by a comma and no space.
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

// The row's name becomes part of the test's name, so GoogleTest wants it unique and made of
// letters, digits and underscores. The hub_ prefix keeps the hub's showBanner apart from the
// bridge's own.
INSTANTIATE_TEST_SUITE_P(Bridge, BridgeCallTest, testing::ValuesIn(kBridgeCases),
                         [](const testing::TestParamInfo<BridgeCase>& row) { return row.param.name; });

// These tests change static fields on the Java side, which are not tied to the fixture's lifetime.
// TearDown therefore puts back the values other tests count on and empties the call record; a test
// that changes a further field has to restore it there too.
class BridgeAnswerTest : public katest::JniTest {
protected:
    std::unique_ptr<GameContext> m_game; // the hub the calls go through, made once the engine runs
    void SetUp() override {
        katest::JniTest::SetUp();
        katest::startHeadless();
        m_game = std::make_unique<GameContext>();
        engine::setLogCaptureEnabled(true);
        engine::takeLogCapture();
    }
    void TearDown() override {
        katest::setStaticBoolean(kAds, "videoAdPlayable", true);
        katest::setStaticBoolean(kAds, "connectionAvailable", true);
        katest::setStaticBoolean(kGameCenter, "signedIn", false);
        katest::setStaticLong(kAppActivity, "userId", 0);
        katest::setStaticString(kAppActivity, "failNext", nullptr);
        takeJavaCalls();
        engine::setLogCaptureEnabled(false);
        katest::JniTest::TearDown();
    }
};

TEST_F(BridgeAnswerTest, BooleanChecksReturnWhatJavaAnswers) {
    // Both answers are needed: a check that gave a fixed value without asking Java would pass for
    // one of them.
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

// A query whose Java method throws answers like a missing one, and the next is answered normally.
TEST_F(BridgeAnswerTest, AThrowingQueryAnswersItsFallback) {
    // Each Java answer is chosen to differ from the query's fallback, such as 77 against 0 for the
    // user id, so that a fallback can't be mistaken for a real answer or the other way round.
    katest::setStaticBoolean(kAds, "videoAdPlayable", false);
    katest::setStaticBoolean(kAds, "connectionAvailable", false);
    katest::setStaticBoolean(kGameCenter, "signedIn", true);
    katest::setStaticLong(kAppActivity, "userId", 77);
    const struct {
        const char* method;
        // The boolean checks are widened to int, so they share one table with the user id: true is
        // 1 and false is 0.
        std::function<int()> ask;
        int fallback;
        int answer;
    } cases[] = {
        {"isVideoAdPlayable", [] { return int{jniInteraction::isVideoAdPlayable()}; }, 1, 0},
        {"isConnectionAvailable", [] { return int{jniInteraction::isConnectionAvailable()}; }, 1, 0},
        {"isSignedIn", [] { return int{jniInteraction::isSignedIn()}; }, 0, 1},
        {"getUserId", [] { return jniInteraction::getUserId(); }, 0, 77},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        katest::setStaticString(kAppActivity, "failNext", c.method);
        EXPECT_EQ(c.ask(), c.fallback);
        katest::expectNoJavaException();
        // Taking the log here also empties it, so the check after the second call sees that call's
        // lines alone.
        EXPECT_NE(engine::takeLogCapture().find(std::string(".") + c.method + " threw"), std::string::npos);
        EXPECT_EQ(c.ask(), c.answer) << "the next call is answered normally";
        EXPECT_EQ(engine::takeLogCapture(), "");
    }
}

// Code outside the bridge left an exception pending: the next call reports it, clears it and
// still reaches Java (the lookup is not taken for a missing class).
TEST_F(BridgeAnswerTest, AnExceptionLeftPendingIsReportedAndTheCallGoesThrough) {
    JNIEnv* env = katest::javaEnv();
    // Java answers false while the fallback is true. The EXPECT_FALSE below thus fails if the
    // pending exception made the bridge give up on the lookup and answer by itself.
    katest::setStaticBoolean(kAds, "videoAdPlayable", false);
    for (const auto& call : std::vector<std::function<void()>>{
             [] { jniInteraction::showBanner(); }, [] { EXPECT_FALSE(jniInteraction::isVideoAdPlayable()); },
             [] { jniInteraction::showMsg("after"); }}) {
        jclass error = env->FindClass("java/lang/RuntimeException");
        ASSERT_EQ(env->ThrowNew(error, "left over"), 0);
        // DeleteLocalRef is among the few JNI functions that may be called while an exception is
        // pending. The exception stays pending until the bridge call below.
        env->DeleteLocalRef(error);
        call();
        katest::expectNoJavaException();
        const std::string log = engine::takeLogCapture();
        EXPECT_EQ(occurrences(log, "java.lang.RuntimeException: left over was left pending"), 1) << log;
    }
    EXPECT_EQ(takeJavaCalls(), "showBannerStatic()\nisVideoAdPlayable()\nshowMsgStatic(after)");
}

// The bridge makes a class reference, and strings, on every call: a thousand calls in one
// native frame (as a long frame of the game makes) leave the frame's reference count as it was.
TEST_F(BridgeAnswerTest, AThousandCallsInOneFrameLeaveNoReferenceBehind) {
    const int before = katest::liveLocalReferences();
    for (int i = 0; i < 1000; ++i) {
        jniInteraction::showMsg("能量 " + std::to_string(i));
        jniInteraction::submitScore("board", i);
        jniInteraction::incrementAchievement("ach", i);
        jniInteraction::isVideoAdPlayable();
        jniInteraction::getUserId();
        // Armed at the end of rounds 0, 100 and so on up to 900, the failure strikes showMsg in
        // the round after, so ten of the calls go through the path that clears an exception. That
        // path must give its references back too.
        if (i % 100 == 0) {
            katest::setStaticString(kAppActivity, "failNext", "showMsgStatic");
        }
    }
    // Five calls a round make 5000 in all, so even one reference kept by a single kind of call
    // would raise the count by 1000.
    EXPECT_EQ(katest::liveLocalReferences(), before);
    takeJavaCalls();
}

// Java's id is a 64-bit long and the game's an int. 2^32 + 5 loses its upper half and gives 5,
// while 0x80000000 sets the int's sign bit and gives INT_MIN.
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

// Negative scores show how the int becomes a 64-bit long: if it were widened without its sign, -7
// would arrive as 4294967289.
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

// JNI's own string functions use modified UTF-8, which writes an emoji as two surrogates of three
// bytes each instead of the usual four bytes. The emoji row therefore fails if the game's UTF-8 is
// handed over as it is.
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
        // The UTF-16 units are compared first, because a mistake made alike in both directions
        // would cancel out in the round trip below.
        EXPECT_EQ(katest::getStaticStringUtf16(kAppActivity, "lastMessage"), c.utf16) << c.utf8;
        // And back through the game's own reading of a Java string.
        EXPECT_EQ(takeJavaCalls(), std::string("showMsgStatic(") + c.utf8 + ")");
    }
}

// A class that fails to initialise makes its lookup throw a LinkageError (an
// ExceptionInInitializerError, then a NoClassDefFoundError without a ClassNotFoundException
// behind it): logged each time, never taken for a class or method that is simply not there.
TEST_F(BridgeAnswerTest, ALinkageErrorIsLoggedNotTakenAsMissing) {
    // The order matters: the VM runs a class's initialiser once, and after that failure each
    // further use throws NoClassDefFoundError. Nothing else in this process may use BrokenInit
    // before this test.
    for (const char* thrown : {"java.lang.ExceptionInInitializerError", "java.lang.NoClassDefFoundError"}) {
        const engine::jni::StaticMethod method("org/ka2048/test/BrokenInit", "run", "()V");
        EXPECT_FALSE(method);
        const std::string log = engine::takeLogCapture();
        EXPECT_NE(log.find("looking up org/ka2048/test/BrokenInit"), std::string::npos) << log;
        EXPECT_NE(log.find(std::string(" threw ") + thrown), std::string::npos) << log;
    }
}

TEST_F(BridgeAnswerTest, ACallFromAThreadTheVMHasNotSeenAttachesIt) {
    std::thread worker([] { jniInteraction::showMsg("from a worker"); });
    // The join comes before the record is read, so the worker's call has finished by then.
    worker.join();
    EXPECT_EQ(takeJavaCalls(), "showMsgStatic(from a worker)");
}

} // namespace
