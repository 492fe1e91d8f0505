// The Java side's calls into the game (AppActivity's native methods, bound by their JNI names)
// reach the service hub on the game's thread at its next frame, from whichever thread Java
// calls them, and what the hub answers comes back to Java.
#include "JavaTestVM.h"

#include "GameUtils.h"
#include "I18N.h"
#include "ui/ExitLayer.h"

#include "engine/app/RunOptions.h"
#include "engine/base/Device.h"
#include "engine/base/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/GameSession.h"
#include "support/Headless.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr const char* kAppActivity = "org/ka2048/game/AppActivity";

std::string takeJavaCalls() {
    return katest::callStaticString(kAppActivity, "takeCalls");
}

// Calls AppActivity's `fire…` method (which calls the native method) and steps the frame that
// runs what the native method queued.
void fire(const char* method) {
    katest::callStaticVoid(kAppActivity, method);
    katest::stepFrames(1);
}

// A fresh hub, settings store and text table in the given language, with a JVM and a running
// scene; the Java call record starts empty.
class NativeCallbackTest : public katest::JniTest {
protected:
    void SetUp() override {
        katest::JniTest::SetUp();
        useLanguage("en");
        takeJavaCalls();
        engine::setLogCaptureEnabled(true);
        engine::takeLogCapture();
    }
    void TearDown() override {
        engine::setDeviceLanguageOverride("en");
        m_game.reset();
        m_engine.reset();
        katest::JniTest::TearDown();
    }

    // New engine and game contexts (a new data folder) with the device in this language.
    void useLanguage(const std::string& code) {
        engine::setDeviceLanguageOverride(code);
        m_game.reset();
        m_engine.reset();
        m_engine = std::make_unique<katest::HeadlessEngine>();
        katest::relaunchGame(m_game);
    }

    std::unique_ptr<katest::HeadlessEngine> m_engine;
    std::unique_ptr<GameContext> m_game;

    static GameUtils* hub() { return GameUtils::getInstance(); }

    // AppActivity.fireOnThread: the native method `name` called on a new Java thread, which has
    // ended when this returns.
    static void callOnJavaThread(const char* name) {
        katest::callStaticVoid(kAppActivity, "fireOnThread", name);
    }
};

TEST_F(NativeCallbackTest, VideoAdSuccRunsThePendingContinuationOnce) {
    int first = 0;
    int second = 0;
    hub()->showVideoAd([&first] { ++first; });
    hub()->showVideoAd([&second] { ++second; });
    EXPECT_EQ(takeJavaCalls(), "showVideoAd()\nshowVideoAd()");

    fire("fireVideoAdSucc");
    EXPECT_EQ(first, 0) << "a later request replaces an unconsumed one";
    EXPECT_EQ(second, 1);
    EXPECT_EQ(takeJavaCalls(), "") << "a granted reward shows no notice";

    // The slot was cleared: the next report falls through to the default notice.
    fire("fireVideoAdSucc");
    EXPECT_EQ(second, 1);
    EXPECT_EQ(takeJavaCalls(), "showMsgStatic(Watch Video reward +3 energy)");
}

// Which device languages raise the "Chinese" flag is the language table's choice; the notice
// follows the flag, and both notices are reached by some language.
TEST_F(NativeCallbackTest, VideoAdSuccWithoutContinuationShowsTheNoticeOfTheLanguage) {
    bool seenChinese = false;
    bool seenEnglish = false;
    for (const char* language : {"en", "zh", "es", "pt", "fr"}) {
        useLanguage(language);
        const bool chinese = hub()->isChinese();
        (chinese ? seenChinese : seenEnglish) = true;
        fire("fireVideoAdSucc");
        EXPECT_EQ(katest::getStaticStringUtf16(kAppActivity, "lastMessage"),
                  chinese ? u"观看视频奖励+3能量" : u"Watch Video reward +3 energy")
            << language;
        EXPECT_EQ(hub()->getVideoReward(), 3);
        EXPECT_EQ(takeJavaCalls().rfind("showMsgStatic(", 0), 0u) << language;
    }
    EXPECT_TRUE(seenChinese);
    EXPECT_TRUE(seenEnglish);
}

TEST_F(NativeCallbackTest, ShowExitGameOpensTheExitLayerOnTheRunningScene) {
    auto* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    katest::stepFrames(1);
    ASSERT_EQ(engine::Director::getInstance()->getRunningScene(), scene);
    engine::takeLogCapture();

    fire("fireShowExitGame");
    fire("fireShowExitGame");

    int exitLayers = 0;
    for (engine::Node* child : scene->getChildren()) {
        if (dynamic_cast<ExitLayer*>(child)) {
            ++exitLayers;
            EXPECT_EQ(child->getLocalZOrder(), 9999);
        }
    }
    EXPECT_EQ(exitLayers, 1) << "a second request while the question is open asks nothing more";
    const std::string log = engine::takeLogCapture();
    EXPECT_NE(log.find("----exitGame here----"), std::string::npos) << log;
    EXPECT_NE(log.find("----exitGame here-2---"), std::string::npos) << log;
}

// On the phone ads and the store answer on Android's UI thread: each native method only queues
// its work, which runs on the game's thread at its next frame.
TEST_F(NativeCallbackTest, CallbacksFromAJavaThreadRunOnTheGameThreadAtTheNextFrame) {
    auto* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    katest::stepFrames(1);
    std::thread::id rewardedOn;
    hub()->showVideoAd([&rewardedOn] { rewardedOn = std::this_thread::get_id(); });
    takeJavaCalls();
    const auto exitLayers = [scene] {
        int count = 0;
        for (engine::Node* child : scene->getChildren()) {
            count += dynamic_cast<ExitLayer*>(child) != nullptr ? 1 : 0;
        }
        return count;
    };
    const struct {
        const char* callback;
        std::function<bool()> happened; // the game code it runs has run
        std::function<bool()> ranHere;  // and on this thread
    } cases[] = {
        {"videoAdSucc", [&rewardedOn] { return rewardedOn != std::thread::id(); },
         [&rewardedOn] { return rewardedOn == std::this_thread::get_id(); }},
        {"showExitGame", [&exitLayers] { return exitLayers() == 1; },
         [&exitLayers] { return exitLayers() == 1; }},
        {"awardCallBack", [] { return false; }, [] { return true; }}, // it changes nothing
    };
    for (const auto& c : cases) {
        ASSERT_GT(engine::Director::getInstance()->getTimeUntilBusy(), 0.0) << c.callback;
        callOnJavaThread(c.callback);
        EXPECT_EQ(engine::Director::getInstance()->getTimeUntilBusy(), 0.0)
            << c.callback << ": nothing queued";
        EXPECT_FALSE(c.happened()) << c.callback << " ran game code on Java's thread";
        katest::stepFrames(1);
        EXPECT_TRUE(c.ranHere()) << c.callback;
    }
    EXPECT_EQ(exitLayers(), 1);
    EXPECT_EQ(takeJavaCalls(), "") << "the reward was granted, so no notice";
    engine::takeLogCapture();
}

TEST_F(NativeCallbackTest, AwardCallBackChangesNothing) {
    int rewards = 0;
    hub()->showVideoAd([&rewards] { ++rewards; });
    takeJavaCalls();
    katest::callStaticVoid(kAppActivity, "fireAwardCallBack", 3, -4);
    katest::stepFrames(1);
    EXPECT_EQ(takeJavaCalls(), "");
    EXPECT_EQ(rewards, 0);
    fire("fireVideoAdSucc");
    EXPECT_EQ(rewards, 1) << "the pending reward survived";
}

TEST_F(NativeCallbackTest, RateSuccThanksOnceAndOnlyWithPraiseEnabled) {
    hub()->rateSucc();
    EXPECT_EQ(takeJavaCalls(), "");
    EXPECT_FALSE(engine::SettingsStore::getInstance()->getBoolForKey("_x_hasReating", false));

    hub()->setPraiseEnabled(true);
    hub()->rateSucc();
    EXPECT_EQ(katest::getStaticStringUtf16(kAppActivity, "lastMessage"), u"感谢评论奖励10个能量。");
    EXPECT_EQ(takeJavaCalls().rfind("showMsgStatic(", 0), 0u);
    EXPECT_TRUE(engine::SettingsStore::getInstance()->getBoolForKey("_x_hasReating", false));

    hub()->rateSucc();
    katest::relaunchGame(m_game); // the next launch
    hub()->setPraiseEnabled(true);
    hub()->rateSucc();
    EXPECT_EQ(takeJavaCalls(), "") << "the thanks come once per installation";
}

} // namespace
