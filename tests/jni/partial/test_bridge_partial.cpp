// An Ads class that lacks one method (the video check, as an older app's Java side might): that
// call answers its fallback silently, and the failed lookup leaves nothing that would disturb
// the calls around it, whatever their number and order.
#include "JavaTestVM.h"

#include "GameContext.h"
#include "GameUtils.h"
#include "jniInteraction.h"

#include "engine/base/Log.h"
#include "support/Headless.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

constexpr const char* kAppActivity = "org/ka2048/game/AppActivity";
constexpr const char* kAds = "org/ka2048/game/Ads";

std::string takeJavaCalls() {
    return katest::callStaticString(kAppActivity, "takeCalls");
}

class PartialAdsTest : public katest::JniTest {
protected:
    std::unique_ptr<GameContext> m_game; // the hub the calls go through, made once the engine runs
    void SetUp() override {
        katest::JniTest::SetUp();
        katest::startHeadless();
        m_game = std::make_unique<GameContext>();
        GameUtils::getInstance();
        takeJavaCalls();
        jniInteraction::resetRequestCounts();
        engine::setLogCaptureEnabled(true);
        engine::takeLogCapture();
    }
    void TearDown() override {
        EXPECT_EQ(engine::takeLogCapture(), "");
        katest::setStaticBoolean(kAds, "connectionAvailable", true);
        katest::JniTest::TearDown();
    }
};

TEST_F(PartialAdsTest, TheMissingVideoCheckAnswersTrueAndTheOtherAdsMethodsStillWork) {
    katest::setStaticBoolean(kAds, "connectionAvailable", false);
    // One, two and three missing lookups in a row between calls that must reach Java: a left-over
    // error would show in the call after it, whatever the parity.
    const struct {
        int missing;
        std::function<void()> call;
        const char* javaCall;
    } steps[] = {
        {1, [] { jniInteraction::showBanner(); }, "showBannerStatic()"},
        {2, [] { EXPECT_FALSE(jniInteraction::isConnectionAvailable()); }, "isConnectionAvailable()"},
        {3, [] { jniInteraction::moreGame("http://games.test/"); }, "moreGame(http://games.test/)"},
        {1, [] { GameUtils::getInstance()->showVideoAd(nullptr); }, "showVideoAd()"},
        {2, [] { jniInteraction::showMsg("能量"); }, "showMsgStatic(能量)"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.javaCall);
        for (int i = 0; i < step.missing; ++i) {
            EXPECT_TRUE(jniInteraction::isVideoAdPlayable());
            EXPECT_TRUE(GameUtils::getInstance()->isVideoAdEnable());
        }
        katest::expectNoJavaException();
        step.call();
        EXPECT_EQ(takeJavaCalls(), step.javaCall);
    }
    EXPECT_EQ(jniInteraction::getRequestCount("isVideoAdPlayable"), 18);
}

} // namespace
