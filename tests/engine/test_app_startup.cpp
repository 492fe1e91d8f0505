// The launch through the real AppDelegate on a headless frame: design resolution, tall flag,
// the first scene, the delayed more-games call, background and foreground.
#include "AppDelegate.h"
#include "GameUtils.h"
#include "support/Headless.h"
#include "ui/MgLayer.h"

#include "engine/app/Runtime.h"
#include "engine/base/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using engine::Director;
using engine::ResolutionPolicy;

namespace {

class StartupTest : public ::testing::Test {
protected:
    // A fresh engine context (a new data folder) and application (with its game context), then
    // the launch on a frame of the given size; `seed` writes what an earlier session left in the
    // store before the game reads it.
    void launch(int frameWidth, int frameHeight, const std::function<void()>& seed = nullptr) {
        end();
        m_context = std::make_unique<katest::HeadlessEngine>(frameWidth, frameHeight);
        if (seed) {
            seed();
        }
        m_app = std::make_unique<AppDelegate>();
        ASSERT_TRUE(m_app->applicationDidFinishLaunching());
        engine::Runtime::getInstance().setApplication(m_app.get());
    }
    void TearDown() override { end(); }
    // The screens go first, while the game context they report to still lives; then the
    // application with its game context, then the engine context.
    void end() {
        engine::Runtime::getInstance().setApplication(nullptr);
        if (m_app) {
            katest::endScene();
        }
        m_app.reset();
        m_context.reset();
    }

    // The menu's scene-file root: scene → MenuScene layer → root.
    static engine::Node* menuRoot() {
        engine::Scene* scene = Director::getInstance()->getRunningScene();
        if (scene == nullptr || scene->getChildren().empty() ||
            scene->getChildren()[0]->getChildren().empty()) {
            return nullptr;
        }
        return scene->getChildren()[0]->getChildren()[0];
    }

    std::unique_ptr<katest::HeadlessEngine> m_context;
    std::unique_ptr<AppDelegate> m_app;
};

struct FrameCase {
    int width;
    int height;
    bool tall;
};

// Width / height below 0.52 (in single precision) is tall; 520 x 1000 is exactly 0.52f.
const FrameCase kFrames[] = {
    {1080, 2160, true}, {519, 1000, true},  {720, 1280, false},
    {520, 1000, false}, {521, 1000, false}, {750, 1334, false},
};

TEST_F(StartupTest, FrameRatioPicksDesignResolutionAndTallFlag) {
    for (const FrameCase& frame : kFrames) {
        SCOPED_TRACE(testing::Message() << frame.width << "x" << frame.height);
        launch(frame.width, frame.height);
        Director* director = Director::getInstance();
        EXPECT_EQ(GameUtils::getInstance()->isIphoneX(), frame.tall);
        if (frame.tall) {
            EXPECT_EQ(director->getDesignResolutionSize(), engine::Size(750, 1564));
            EXPECT_EQ(director->getResolutionPolicy(), ResolutionPolicy::EXACT_FIT);
        } else {
            EXPECT_EQ(director->getResolutionPolicy(), ResolutionPolicy::FIXED_HEIGHT);
            EXPECT_FLOAT_EQ(director->getDesignResolutionSize().height, 1334.f);
            EXPECT_FLOAT_EQ(director->getVisibleSize().width,
                            1334.f * static_cast<float>(frame.width) / static_cast<float>(frame.height));
        }
        // The tall variant of the menu file is the one laid out for 1564 units.
        engine::Node* root = menuRoot();
        ASSERT_NE(root, nullptr);
        EXPECT_FLOAT_EQ(root->getContentSize().height, frame.tall ? 1564.f : 1334.f);
        // Centred on the visible width.
        EXPECT_FLOAT_EQ(root->getPositionX(), (director->getVisibleSize().width - 750.f) / 2.f);
    }
}

TEST_F(StartupTest, LaunchSettingsAndSearchPaths) {
    launch(750, 1334);
    Director* director = Director::getInstance();
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(director->getOpenGLView(), engine::Runtime::getInstance().getView());
    // The five roots, in order, resolve pictures of every folder.
    EXPECT_NE(engine::FileUtils::getInstance().fullPathForFilename("card_body.png"), "");
}

TEST_F(StartupTest, MoreGamesCallRunsOnceAfterOneSecond) {
    launch(750, 1334);
    engine::Scene* menu = Director::getInstance()->getRunningScene();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getNumberOfRunningActions(), 1u);
    katest::stepFrames(59);
    EXPECT_EQ(menu->getNumberOfRunningActions(), 1u) << "fired before 1.0 s";
    katest::stepFrames(1);
    EXPECT_EQ(menu->getNumberOfRunningActions(), 0u) << "not fired at 1.0 s";
}

// The delayed call counts the start; the fifth counted start opens the more-games layer over
// the menu, one second after the launch.
TEST_F(StartupTest, TheFifthCountedStartOpensTheMoreGamesLayer) {
    const struct {
        int countBefore;
        bool opens;
        int countAfter;
    } cases[] = {{0, false, 1}, {3, false, 4}, {4, true, 0}, {9, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored count " << c.countBefore);
        launch(750, 1334,
               [&c] { engine::SettingsStore::getInstance()->setIntegerForKey("_vt_mg_ct", c.countBefore); });
        GameUtils::getInstance()->setMoreGameEnabled(true); // as a cached configuration with mg=1 does
        engine::Scene* menu = Director::getInstance()->getRunningScene();
        ASSERT_NE(menu, nullptr);
        const auto moreGamesLayers = [menu] {
            return std::count_if(
                menu->getChildren().begin(), menu->getChildren().end(),
                [](engine::Node* child) { return dynamic_cast<MgLayer*>(child) != nullptr; });
        };
        katest::stepFrames(59);
        EXPECT_EQ(moreGamesLayers(), 0) << "before 1.0 s";
        katest::stepFrames(2);
        EXPECT_EQ(moreGamesLayers(), c.opens ? 1 : 0);
        EXPECT_EQ(engine::SettingsStore::getInstance()->getIntegerForKey("_vt_mg_ct", -1), c.countAfter);
    }
}

TEST_F(StartupTest, BackgroundStopsAndForegroundRestartsTheFrameLoop) {
    launch(750, 1334);
    engine::Runtime& runtime = engine::Runtime::getInstance();
    const auto frames = Director::getInstance()->getTotalFrames();
    runtime.enterBackground();
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    katest::stepFrames(5);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), frames) << "time ran in the background";
    runtime.enterForeground();
    EXPECT_TRUE(Director::getInstance()->isAnimating());
    katest::stepFrames(5);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), frames + 5);
}

} // namespace
