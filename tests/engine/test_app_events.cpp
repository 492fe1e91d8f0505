// Platform events through the Runtime's frame: the mouse as a pointer (window pixels to design
// units, through the letterbox of a resized window; a mouse made up from a finger is a finger),
// the window's minimise / restore as background / foreground, and quit.
#include "support/Headless.h"

#include "engine/app/Application.h"
#include "engine/app/Runtime.h"
#include "engine/app/SdlView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"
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

void pushMouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
        event.motion.which = which;
        event.motion.state = SDL_BUTTON_LMASK;
    } else {
        event.button.which = which;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
    }
    SDL_PushEvent(&event);
}

void pushWheel(int y, float preciseY, Uint32 direction, int x, int atY, Uint32 which = 0) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.which = which;
    event.wheel.y = y;
    event.wheel.preciseY = preciseY;
    event.wheel.direction = direction;
    event.wheel.mouseX = x;
    event.wheel.mouseY = atY;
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
    const katest::HeadlessEngine context(1080, 2160);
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

// SDL's wheel scrolls the list under the pointer (window pixels to design units): a notch, a
// touchpad's fraction that the whole-notch field rounds to nothing, a flipped wheel's values as
// the system turned them; a wheel made up from a finger and one beside the list move nothing.
TEST(RuntimeEvents, TheMouseWheelScrollsTheListUnderThePointer) {
    const katest::HeadlessEngine context(1500, 2668); // two pixels a design unit
    engine::Scene* scene = engine::Scene::create();
    Director::getInstance()->runWithScene(scene);
    engine::ScrollView* list = engine::ScrollView::create();
    list->setPosition(Vec2(100.f, 100.f));
    list->setContentSize({500, 500});
    list->setInnerContainerSize({500, 2000});
    scene->addChild(list);
    katest::stepFrames(1);
    const float top = list->getInnerContainer()->getPositionY();
    const struct {
        const char* name;
        int y;
        float precise;
        Uint32 direction;
        int x;
        int atY;
        Uint32 which;
        float scrolled; // from the top after the turn
    } turns[] = {
        {"a notch towards the player", -1, -1.f, SDL_MOUSEWHEEL_NORMAL, 400, 2000, 0, 100.f},
        {"a touchpad's fraction", 0, -0.3f, SDL_MOUSEWHEEL_NORMAL, 400, 2000, 0, 130.f},
        {"flipped by the system", 1, 1.f, SDL_MOUSEWHEEL_FLIPPED, 400, 2000, 0, 30.f},
        {"made up from a finger", -1, -1.f, SDL_MOUSEWHEEL_NORMAL, 400, 2000, SDL_TOUCH_MOUSEID, 30.f},
        {"beside the list", -1, -1.f, SDL_MOUSEWHEEL_NORMAL, 100, 2000, 0, 30.f},
    };
    for (const auto& turn : turns) {
        SCOPED_TRACE(turn.name);
        pushWheel(turn.y, turn.precise, turn.direction, turn.x, turn.atY, turn.which);
        katest::stepFrames(1);
        EXPECT_NEAR(list->getInnerContainer()->getPositionY() - top, turn.scrolled, 0.01f);
    }
}

struct Press {
    Vec2 point;
    engine::TouchKind kind;
};

// A scene with one full-frame pad that records where presses land and of which kind.
std::vector<Press>* padOnNewScene(engine::Size size) {
    static std::vector<Press> presses;
    presses.clear();
    engine::Scene* scene = engine::Scene::create();
    Director::getInstance()->runWithScene(scene);
    engine::Widget* pad = engine::Widget::create();
    pad->setContentSize(size);
    pad->setTouchEnabled(true);
    pad->addTouchEventListener([pad](engine::Ref*, TouchEventType type) {
        if (type == TouchEventType::BEGAN) {
            presses.push_back({pad->getTouchBeganPosition(), pad->getTouchKind()});
        }
    });
    scene->addChild(pad);
    return &presses;
}

TEST(RuntimeEvents, AMouseMadeUpFromAFingerIsAFinger) {
    const katest::HeadlessEngine context;
    std::vector<Press>* presses = padOnNewScene({750, 1334});
    pushMouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    pushMouse(SDL_MOUSEBUTTONUP, 10, 10);
    pushMouse(SDL_MOUSEBUTTONDOWN, 20, 20, SDL_TOUCH_MOUSEID);
    pushMouse(SDL_MOUSEBUTTONUP, 20, 20, SDL_TOUCH_MOUSEID);
    katest::stepFrames(1);
    ASSERT_EQ(presses->size(), 2u);
    EXPECT_EQ((*presses)[0].kind, engine::TouchKind::MOUSE);
    EXPECT_EQ((*presses)[1].kind, engine::TouchKind::FINGER);
}

TEST(RuntimeEvents, LetterboxKeepsTheFramesAspectCentred) {
    using engine::Rect;
    using engine::SdlView;
    const struct {
        int windowWidth, windowHeight, frameWidth, frameHeight;
        Rect shown;
    } cases[] = {
        {750, 1334, 750, 1334, Rect(0, 0, 750, 1334)},    // as made
        {1500, 1334, 750, 1334, Rect(375, 0, 750, 1334)}, // wider: bars left and right
        {750, 2668, 750, 1334, Rect(0, 667, 750, 1334)},  // taller: bars above and below
        {375, 667, 750, 1334, Rect(0, 0, 375, 667)},      // smaller, same shape
        {1000, 1000, 1080, 2160, Rect(250, 0, 500, 1000)},
    };
    for (const auto& c : cases) {
        const Rect shown = SdlView::letterbox(c.windowWidth, c.windowHeight, c.frameWidth, c.frameHeight);
        EXPECT_EQ(shown.origin, c.shown.origin) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_EQ(shown.size.width, c.shown.size.width) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_EQ(shown.size.height, c.shown.size.height) << c.windowWidth << "x" << c.windowHeight;
    }
}

// A click at a point of a resized window lands on the design point shown under it.
TEST(RuntimeEvents, ClicksOnAResizedWindowMapThroughTheLetterbox) {
    const katest::HeadlessEngine context;
    auto* view = dynamic_cast<engine::SdlView*>(engine::Runtime::getInstance().getView());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->getWindow(), nullptr) << "the offscreen driver gives the view a hidden window";
    std::vector<Press>* presses = padOnNewScene({750, 1334});
    struct Click {
        int x, y;
        Vec2 design;
    };
    const struct {
        int width, height;
        std::vector<Click> clicks;
    } windows[] = {
        // Twice as wide: the frame sits in the middle half.
        {1500, 1334, {{375, 1334, {0, 0}}, {750, 667, {375, 667}}, {1125, 0, {750, 1334}}}},
        // Twice as tall and twice as wide: the frame is drawn at double size, bars above and below.
        {1500, 4000, {{0, 666 + 2668, {0, 0}}, {750, 2000, {375, 667}}}},
    };
    for (const auto& window : windows) {
        SDL_SetWindowSize(view->getWindow(), window.width, window.height);
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(view->getWindow(), &width, &height);
        ASSERT_EQ(width, window.width);
        ASSERT_EQ(height, window.height);
        for (const Click& click : window.clicks) {
            presses->clear();
            pushMouse(SDL_MOUSEBUTTONDOWN, click.x, click.y);
            pushMouse(SDL_MOUSEBUTTONUP, click.x, click.y);
            katest::stepFrames(1);
            ASSERT_EQ(presses->size(), 1u) << window.width << "x" << window.height;
            EXPECT_NEAR((*presses)[0].point.x, click.design.x, 0.01f) << click.x << "," << click.y;
            EXPECT_NEAR((*presses)[0].point.y, click.design.y, 0.01f) << click.x << "," << click.y;
        }
    }
    // A click on a bar is outside the frame: it reaches nothing.
    presses->clear();
    pushMouse(SDL_MOUSEBUTTONDOWN, 750, 100);
    pushMouse(SDL_MOUSEBUTTONUP, 750, 100);
    katest::stepFrames(1);
    EXPECT_TRUE(presses->empty());
    SDL_SetWindowSize(view->getWindow(), 750, 1334);
}

TEST(RuntimeEvents, MinimiseAndRestoreAreBackgroundAndForegroundOnce) {
    const katest::HeadlessEngine context;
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
