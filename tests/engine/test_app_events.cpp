// Platform events through the Runtime's frame: the mouse as the finger (window pixels to
// design units), the window's minimise / restore as background / foreground, and quit.
#include "support/Headless.h"

#include "engine/app/Application.h"
#include "engine/app/Runtime.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

using engine::Director;
using engine::TouchEventType;
using engine::Vec2;

namespace {

// Counts the lifecycle calls the Runtime makes.
class CountingApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
    int background = 0;
    int foreground = 0;
};

void pushMouse(Uint32 type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
        event.motion.state = SDL_BUTTON_LMASK;
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
    }
    SDL_PushEvent(&event);
}

void pushWindow(SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(id);
    SDL_PushEvent(&event);
}

TEST(RuntimeEvents, TheMouseIsTheFingerInDesignUnits) {
    // A tall frame: 1080 x 2160 pixels show 750 x 1564 design units.
    Director::destroyInstance();
    katest::startHeadless(1080, 2160);
    engine::Scene* scene = engine::Scene::create();
    Director::getInstance()->runWithScene(scene);
    engine::Widget* pad = engine::Widget::create();
    pad->setContentSize({750, 1564});
    pad->setTouchEnabled(true);
    std::vector<std::pair<TouchEventType, Vec2>> touches;
    pad->addTouchEventListener([&touches, pad](engine::Ref*, TouchEventType type) {
        touches.emplace_back(type, type == TouchEventType::BEGAN ? pad->getTouchBeganPosition()
                                                                 : pad->getTouchEndPosition());
    });
    scene->addChild(pad);

    pushMouse(SDL_MOUSEMOTION, 10, 10); // no button held yet: ignored
    pushMouse(SDL_MOUSEBUTTONDOWN, 144, 2160 - 144);
    pushMouse(SDL_MOUSEMOTION, 540, 1080);
    pushMouse(SDL_MOUSEBUTTONUP, 540, 1080);
    katest::stepFrames(1);
    ASSERT_EQ(touches.size(), 3u);
    EXPECT_EQ(touches[0].first, TouchEventType::BEGAN);
    EXPECT_NEAR(touches[0].second.x, 100.f, 0.01f);
    EXPECT_NEAR(touches[0].second.y, 144.f * 1564.f / 2160.f, 0.01f);
    EXPECT_EQ(touches[1].first, TouchEventType::MOVED);
    EXPECT_EQ(touches[2].first, TouchEventType::ENDED);
    EXPECT_NEAR(touches[2].second.x, 375.f, 0.01f);
    EXPECT_NEAR(touches[2].second.y, 782.f, 0.01f);
}

TEST(RuntimeEvents, MinimiseAndRestoreAreBackgroundAndForegroundOnce) {
    Director::destroyInstance();
    katest::startHeadless();
    CountingApp app;
    engine::Runtime& runtime = engine::Runtime::getInstance();
    runtime.setApplication(&app);
    pushWindow(SDL_WINDOWEVENT_MINIMIZED);
    pushWindow(SDL_WINDOWEVENT_MINIMIZED);
    katest::stepFrames(1);
    EXPECT_EQ(app.background, 1);
    EXPECT_EQ(app.foreground, 0);
    pushWindow(SDL_WINDOWEVENT_RESTORED);
    pushWindow(SDL_WINDOWEVENT_RESTORED);
    katest::stepFrames(1);
    EXPECT_EQ(app.background, 1);
    EXPECT_EQ(app.foreground, 1);
    runtime.setApplication(nullptr);
}

} // namespace
