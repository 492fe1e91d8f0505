// Scroll view: the inner container starts at the top, follows a drag inside its bounds, and a
// drag that starts on a button inside takes the touch away from the button.
#include "engine/app/Engine.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TouchDispatcher.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

class UiScrollTest : public ::testing::Test {
protected:
    // As the first member it is built before the others and destroyed after them, m_touches
    // included.
    engine::Engine m_context; // this test's own, dropped after each test
    // A 300 × 300 view at (100, 100) over a 300 × 900 container, a button at the container's top.
    void SetUp() override {
        m_scene = Scene::create();
        Director::getInstance()->runWithScene(m_scene);
        m_view = ScrollView::create();
        m_view->setPosition(100, 100);
        m_view->setContentSize(Size(300, 300));
        m_view->setInnerContainerSize(Size(300, 900));
        m_scene->addChild(m_view);
        m_button = Layout::create();
        m_button->setName("item");
        // The button's top edge is at 800 + 100 = 900, the container's full height. With the
        // container at -600 in a view at 100, its lower edge lands at world y 100 - 600 + 800 =
        // 300.
        m_button->setPosition(0, 800);
        m_button->setContentSize(Size(300, 100));
        m_button->setTouchEnabled(true);
        m_button->addTouchEventListener([this](Ref*, TouchEventType type) { m_events.push_back(type); });
        m_view->addChild(m_button);
        frame();
    }
    void TearDown() override {
        // Lets go of a widget still held before the scene that owns it is replaced.
        touches().touchCancelled();
        Director::getInstance()->replaceScene(Scene::create());
        frame();
        frame();
    }
    static void frame() { Director::getInstance()->mainLoop(1.0 / 60.0, nullptr); }
    TouchDispatcher& touches() { return m_touches; }
    TouchDispatcher m_touches;
    float innerY() const { return m_view->getInnerContainer()->getPositionY(); }
    // Moves in equal steps, the last one landing exactly on `to`, where the finger then lifts.
    // `steps` is therefore also the number of moves dispatched: 4 steps from y 350 to 358 send
    // 352, 354, 356 and 358. With 0 steps there is just a press and a release.
    void drag(Vec2 from, Vec2 to, int steps) {
        touches().touchBegan(from);
        for (int i = 1; i <= steps; ++i) {
            touches().touchMoved(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        }
        touches().touchEnded(to);
    }

    Scene* m_scene = nullptr;
    ScrollView* m_view = nullptr;
    Layout* m_button = nullptr;
    std::vector<TouchEventType> m_events;
};

TEST_F(UiScrollTest, ChildrenGoIntoTheInnerContainerWhichStartsAtTheTop) {
    EXPECT_EQ(m_button->getParent(), m_view->getInnerContainer());
    EXPECT_EQ(m_view->getInnerContainer()->getChildByName("item"), m_button);
    // y grows upward, so a container 600 taller than its view sits 600 below it for the two top
    // edges to meet.
    EXPECT_FLOAT_EQ(innerY(), 300.f - 900.f);
    // The button is at the top of the view: world y 300 … 400.
    EXPECT_TRUE(m_button->hitTest({250, 350}));
    EXPECT_FALSE(m_button->hitTest({250, 450})); // clipped by the view
    m_view->setInnerContainerSize(Size(100, 100));
    EXPECT_EQ(m_view->getInnerContainerSize(), Size(300, 300)); // never smaller than the view
}

TEST_F(UiScrollTest, SmallMovesStayWithTheButtonAndATapReachesIt) {
    // 8 units in all is too little to become a drag, so the four moves and the release go to the
    // button and the container stays put. Together with the 30-unit drag tested further down, this
    // brackets the distance at which scrolling takes over.
    drag({250, 350}, {250, 358}, 4);
    EXPECT_EQ(m_events, (std::vector<TouchEventType>{TouchEventType::BEGAN, TouchEventType::MOVED,
                                                     TouchEventType::MOVED, TouchEventType::MOVED,
                                                     TouchEventType::MOVED, TouchEventType::ENDED}));
    EXPECT_FLOAT_EQ(innerY(), -600.f);
}

TEST_F(UiScrollTest, DragCancelsTheButtonAndScrollsWithTheFinger) {
    touches().touchBegan({250, 350});
    touches().touchMoved({250, 355});
    EXPECT_EQ(touches().getActiveWidget(), m_button);
    // The earlier 5-unit move left the button in charge; this one hands the touch to the view. The
    // container shifts by the whole 40 units from the press, not by the 35 since the last move, so
    // the content stays under the finger.
    touches().touchMoved({250, 390}); // 40 units up: a drag
    EXPECT_EQ(touches().getActiveWidget(), m_view);
    EXPECT_TRUE(m_view->isDragging());
    EXPECT_FLOAT_EQ(innerY(), -600.f + 40.f); // from where the finger went down
    touches().touchMoved({250, 450});
    touches().touchEnded({250, 450});
    EXPECT_FLOAT_EQ(innerY(), -600.f + 100.f);
    EXPECT_FALSE(m_view->isDragging());
    // The one MOVED is from the 5-unit move. After CANCELED the button hears neither the later
    // move nor the release.
    EXPECT_EQ(m_events, (std::vector<TouchEventType>{TouchEventType::BEGAN, TouchEventType::MOVED,
                                                     TouchEventType::CANCELED}));
}

TEST_F(UiScrollTest, DragIsHeldInsideTheBounds) {
    struct Case {
        const char* what;
        float dy;
        float expectedY;
    };
    // Every row starts from -600 and y is held between -600 and 0: -200 would give -800 and stops
    // at -600, 1000 would give 400 and stops at 0, 120 gives -480.
    const std::vector<Case> cases = {
        {"down past the top", -200.f, -600.f},
        {"up past the bottom", 1000.f, 0.f},
        {"up a little", 120.f, -480.f},
    };
    for (const Case& c : cases) {
        m_view->jumpToTop();
        drag({200, 250}, {200, 250 + c.dy}, 10);
        EXPECT_FLOAT_EQ(innerY(), c.expectedY) << c.what;
    }
}

TEST_F(UiScrollTest, OnlyMovesAlongTheScrollDirectionStartADrag) {
    struct Case {
        ScrollView::Direction direction;
        Vec2 to;
        bool drags;
    };
    // Seen from the press at (250, 350), the rows move 40 right, 30 up, 30 up, 40 left and 40 up.
    const std::vector<Case> cases = {
        {ScrollView::Direction::VERTICAL, {290, 350}, false},
        {ScrollView::Direction::VERTICAL, {250, 380}, true},
        {ScrollView::Direction::HORIZONTAL, {250, 380}, false},
        {ScrollView::Direction::HORIZONTAL, {210, 350}, true},
        {ScrollView::Direction::NONE, {250, 390}, false},
    };
    for (const Case& c : cases) {
        m_view->setDirection(c.direction);
        m_view->jumpToTop();
        m_events.clear();
        drag({250, 350}, c.to, 1);
        // back() on an empty list is undefined, so a row without events counts as one that did not
        // drag.
        const TouchEventType last = m_events.empty() ? TouchEventType::BEGAN : m_events.back();
        EXPECT_EQ(last == TouchEventType::CANCELED, c.drags) << static_cast<int>(c.direction);
    }
}

// The wheel scrolls the view under the pointer a notch at a time (a touchpad's fractions too),
// held inside the bounds as a drag is; over what lies outside the view, or over a widget drawn
// above it, nothing moves.
TEST_F(UiScrollTest, TheWheelScrollsTheViewUnderThePointerInsideItsBounds) {
    // Covers x 100 to 200 of a view that spans 100 to 400. Added after the view at the same z, it
    // lies above it; the rows at x 250 and 350 stay clear of it.
    Layout* cover = Layout::create(); // a dialog's cover over the view's left half
    cover->setPosition(100, 100);
    cover->setContentSize(Size(100, 300));
    cover->setTouchEnabled(true);
    m_scene->addChild(cover);
    // The rows build on each other, as the position is not reset between them. One notch is 100
    // units, and a negative one shows what lies further down: -600 becomes -500, a quarter notch
    // more gives -475, 3 notches back would reach -775 and stop at -600. That last turn still
    // counts as moved; the next, already at the bound, does not.
    const struct {
        const char* name;
        Vec2 at;
        float notches;
        float innerY;
        bool moved;
    } turns[] = {
        {"away from the top, over the button", {250, 350}, -1.f, -500.f, true},
        {"a touchpad's fraction, over the view", {250, 150}, -0.25f, -475.f, true},
        {"past the top", {250, 350}, 3.f, -600.f, true},
        {"at the top already", {250, 350}, 1.f, -600.f, false},
        {"outside the view", {250, 450}, -1.f, -600.f, false},
        {"over the cover", {150, 250}, -1.f, -600.f, false},
        {"past the bottom", {350, 250}, -9.f, 0.f, true},
    };
    for (const auto& turn : turns) {
        SCOPED_TRACE(turn.name);
        EXPECT_EQ(touches().wheel(turn.at, turn.notches), turn.moved);
        EXPECT_FLOAT_EQ(innerY(), turn.innerY);
    }
    EXPECT_TRUE(m_events.empty()) << "the button under the wheel is not pressed";
    // Along a row the same negative notch lowers x, where in a column it raises y: the right end
    // of a 900-wide container is reached at x = 300 - 900 = -600.
    m_view->setDirection(ScrollView::Direction::HORIZONTAL);
    m_view->setInnerContainerSize(Size(900, 300));
    EXPECT_TRUE(touches().wheel({350, 250}, -1.f));
    EXPECT_FLOAT_EQ(m_view->getInnerContainer()->getPositionX(), -ScrollView::kWheelStep)
        << "a row shows what lies further right";
}

TEST_F(UiScrollTest, CloneKeepsTheContainerAndItsChildren) {
    m_view->setDirection(ScrollView::Direction::BOTH);
    m_view->setName("list");
    auto* copy = dynamic_cast<ScrollView*>(m_view->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getName(), "list");
    EXPECT_EQ(copy->getDirection(), ScrollView::Direction::BOTH);
    EXPECT_EQ(copy->getInnerContainerSize(), Size(300, 900));
    EXPECT_FLOAT_EQ(copy->getInnerContainer()->getPositionY(), -600.f);
    // A second child would mean the copied container was added beside the one the copy already
    // has.
    ASSERT_EQ(copy->getChildrenCount(), 1u); // just its own container
    auto* item = dynamic_cast<Layout*>(copy->getInnerContainer()->getChildByName("item"));
    ASSERT_NE(item, nullptr);
    // The children are copied too: sharing the button would tie the copy to the original's tree.
    EXPECT_NE(item, m_button);
    EXPECT_TRUE(item->isTouchEnabled());
    EXPECT_FALSE(item->getTouchEventListener()); // handlers are not copied
}

} // namespace
