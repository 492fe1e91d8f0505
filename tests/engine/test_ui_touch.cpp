// Touch dispatch through the real Director and scene tree: phases, which widget wins, hidden
// and clipped widgets, and handlers that take their own widget out of the tree.
#include "engine/app/Engine.h"
#include "engine/base/Ref.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Layout.h"
#include "engine/ui/TouchDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// One logged callback: the widget's name and the phase it was told. The defaulted comparison lets
// a test check a whole touch as one list.
struct Event {
    std::string widget;
    TouchEventType type;
    bool operator==(const Event&) const = default;
};

// GoogleTest prints events through this when a comparison fails. The phase's value indexes the
// names, so their order has to match TouchEventType, and a new phase needs a name here.
std::ostream& operator<<(std::ostream& out, const Event& e) {
    static const char* names[] = {"BEGAN", "MOVED", "ENDED", "CANCELED"};
    return out << e.widget << ":" << names[static_cast<int>(e.type)];
}

// A panel that records when it is really destroyed (to tell deferred destruction from a leak).
class ProbePanel : public Layout {
public:
    // The panel is autoreleased, so the caller has to give it a parent to keep it alive.
    // `destroyed` is written from the destructor and must outlive the panel.
    static ProbePanel* create(bool* destroyed) {
        auto* panel = new ProbePanel();
        panel->init();
        panel->m_destroyed = destroyed;
        panel->autorelease();
        return panel;
    }
    ~ProbePanel() override {
        if (m_destroyed) {
            *m_destroyed = true;
        }
    }

private:
    bool* m_destroyed = nullptr;
};

class UiTouchTest : public ::testing::Test {
protected:
    // Declared first, so it is built before the dispatcher and the other members and destroyed
    // after them.
    engine::Engine m_context; // this test's own, dropped after each test
    void SetUp() override {
        m_scene = Scene::create();
        Director::getInstance()->runWithScene(m_scene);
        frame();
    }
    void TearDown() override {
        // A widget still held is let go before its scene is replaced.
        touches().touchCancelled();
        Director::getInstance()->replaceScene(Scene::create());
        frame();
        frame();
    }

    static void frame() { Director::getInstance()->mainLoop(1.0 / 60.0, nullptr); }
    TouchDispatcher& touches() { return m_touches; }
    TouchDispatcher m_touches;

    // A touch-enabled panel over `rect` (parent space) that logs its events under `name`.
    Layout* button(Node* parent, const std::string& name, const Rect& rect, int z = 0) {
        Layout* panel = Layout::create();
        // The name has to be set before listen() runs, which copies it into the callback; a later
        // rename would not show in the log.
        panel->setName(name);
        panel->setPosition(rect.origin);
        panel->setContentSize(rect.size);
        panel->setTouchEnabled(true);
        listen(panel);
        parent->addChild(panel, z);
        return panel;
    }
    void listen(Widget* widget) {
        const std::string name = widget->getName();
        widget->addTouchEventListener([this, name](Ref*, TouchEventType type) {
            m_events.push_back({name, type});
        });
    }
    void tap(const Vec2& p) {
        touches().touchBegan(p);
        touches().touchEnded(p);
    }
    // Tells which widget took the touch, or gives an empty string when none did. Just the first
    // BEGAN counts, so callers clear m_events before each tap.
    std::string firstBegan() const {
        for (const Event& e : m_events) {
            if (e.type == TouchEventType::BEGAN) {
                return e.widget;
            }
        }
        return "";
    }

    Scene* m_scene = nullptr;
    std::vector<Event> m_events;
};

constexpr auto BEGAN = TouchEventType::BEGAN;
constexpr auto MOVED = TouchEventType::MOVED;
constexpr auto ENDED = TouchEventType::ENDED;
constexpr auto CANCELED = TouchEventType::CANCELED;

TEST_F(UiTouchTest, PhasesDependOnWhereTheTouchGoesAndEnds) {
    struct Case {
        const char* what;
        Vec2 down;
        std::vector<Vec2> moves;
        Vec2 up;
        std::vector<Event> expected;
    };
    // The button spans 100 to 200 on both axes, edges included, as the tap from (100, 100) to
    // (200, 200) shows. Once pressed it gets every move, even outside its bounds; the point of
    // release alone decides between ENDED and CANCELED. A press at (50, 50) misses it, so moving
    // onto it later brings no events.
    const std::vector<Case> cases = {
        {"tap inside", {150, 150}, {}, {150, 150}, {{"b", BEGAN}, {"b", ENDED}}},
        {"tap on the edge", {100, 100}, {}, {200, 200}, {{"b", BEGAN}, {"b", ENDED}}},
        {"moves inside",
         {120, 120},
         {{130, 130}, {140, 140}},
         {140, 140},
         {{"b", BEGAN}, {"b", MOVED}, {"b", MOVED}, {"b", ENDED}}},
        {"released outside",
         {150, 150},
         {{250, 150}},
         {250, 150},
         {{"b", BEGAN}, {"b", MOVED}, {"b", CANCELED}}},
        {"leaves and comes back",
         {150, 150},
         {{400, 400}, {160, 160}},
         {160, 160},
         {{"b", BEGAN}, {"b", MOVED}, {"b", MOVED}, {"b", ENDED}}},
        {"pressed outside", {50, 50}, {{150, 150}}, {150, 150}, {}},
    };
    button(m_scene, "b", Rect(100, 100, 100, 100));
    for (const Case& c : cases) {
        m_events.clear();
        touches().touchBegan(c.down);
        for (const Vec2& p : c.moves) {
            touches().touchMoved(p);
        }
        touches().touchEnded(c.up);
        EXPECT_EQ(m_events, c.expected) << c.what;
        // However the touch ended, no widget may stay held, or it would leak into the next row.
        EXPECT_EQ(touches().getActiveWidget(), nullptr) << c.what;
    }
}

TEST_F(UiTouchTest, TakingTheTouchAwayCancelsIt) {
    Layout* b = button(m_scene, "b", Rect(0, 0, 100, 100));
    touches().touchBegan({50, 50});
    EXPECT_EQ(touches().getActiveWidget(), b);
    EXPECT_TRUE(b->isHighlighted());
    touches().touchCancelled();
    // The release after a cancel finds no held widget, so the button is not told a second time.
    touches().touchEnded({50, 50});
    EXPECT_EQ(m_events, (std::vector<Event>{{"b", BEGAN}, {"b", CANCELED}}));
    EXPECT_FALSE(b->isHighlighted());
}

// Widgets overlap on purpose, and each tapped point has one expected winner. Higher z wins, then
// later arrival, and a child lies above its parent unless its z is negative. At (160, 20) A beats
// A.under, which has z -1; at (270, 120) B beats C, which arrived later but also has z -1; at (50,
// 350) D with z 2 beats the later E with z 1.
TEST_F(UiTouchTest, TopmostTouchEnabledWidgetWins) {
    Layout* a = button(m_scene, "A", Rect(0, 0, 200, 200));
    button(a, "A.child", Rect(0, 0, 50, 50));
    button(a, "A.under", Rect(150, 0, 40, 40), -1);    // drawn below its parent
    button(m_scene, "B", Rect(100, 100, 200, 200));    // same z as A, arrives later: above A
    button(m_scene, "C", Rect(250, 50, 100, 100), -1); // arrives last but lower z
    button(m_scene, "D", Rect(0, 300, 100, 100), 2);
    button(m_scene, "E", Rect(0, 300, 100, 100), 1);
    Layout* glass = button(m_scene, "glass", Rect(120, 120, 20, 20), 10);
    glass->setTouchEnabled(false); // covers B without taking touches
    Layout* late = button(m_scene, "late", Rect(500, 500, 50, 50), 0);
    button(m_scene, "raised", Rect(500, 500, 50, 50), 0);
    // Without this, "raised" would win at (525, 525) as the later of two with equal z. The order
    // must follow a z changed after the widget was added.
    late->setLocalZOrder(1); // raised after arrival

    const std::vector<std::pair<Vec2, std::string>> cases = {
        {{25, 25}, "A.child"}, {{160, 20}, "A"}, {{150, 150}, "B"}, {{130, 130}, "B"},    {{270, 120}, "B"},
        {{320, 60}, "C"},      {{50, 350}, "D"}, {{60, 60}, "A"},   {{525, 525}, "late"}, {{700, 700}, ""},
    };
    for (const auto& [point, expected] : cases) {
        m_events.clear();
        tap(point);
        EXPECT_EQ(firstBegan(), expected) << "at " << point.x << "," << point.y;
    }
}

TEST_F(UiTouchTest, HiddenOrClippedWidgetsTakeNoTouches) {
    struct Case {
        const char* what;
        bool parentVisible;
        bool clip;
        Vec2 point;
        std::string expected;
    };
    // The child is 200 wide in a parent 100 wide, so x 150 hits the child but lies outside the
    // parent: clipping alone decides whether it counts. The floor lies beneath everything and
    // catches what the child does not get.
    const std::vector<Case> cases = {
        {"visible child", true, false, {20, 20}, "child"},
        {"hidden parent", false, false, {20, 20}, "floor"},
        {"inside the clip", true, true, {20, 20}, "child"},
        {"outside a clipping parent", true, true, {150, 20}, "floor"},
        {"outside a non-clipping parent", true, false, {150, 20}, "child"},
    };
    for (const Case& c : cases) {
        // Starts each row with an empty scene, since widgets of an earlier row would otherwise lie
        // under the new ones and could take the tap.
        m_scene->removeAllChildren();
        button(m_scene, "floor", Rect(0, 0, 750, 1334));
        Layout* parent = Layout::create(); // not touch-enabled itself
        parent->setContentSize(Size(100, 100));
        parent->setVisible(c.parentVisible);
        parent->setClippingEnabled(c.clip);
        m_scene->addChild(parent);
        button(parent, "child", Rect(0, 0, 200, 50));
        m_events.clear();
        tap(c.point);
        EXPECT_EQ(firstBegan(), c.expected) << c.what;
    }
}

TEST_F(UiTouchTest, WidgetThatDeclinesBeganPassesTheTouchDown) {
    button(m_scene, "floor", Rect(0, 0, 750, 1334));
    class Declining : public Layout {
    public:
        // Returning false refuses the touch, and the dispatcher offers it to the next widget
        // below. The floor then owns the whole touch, its ENDED included.
        bool onTouchBegan(const Vec2&) override { return false; }
    };
    // Built by hand in the steps a create() would take, as Layout::create() would make a plain
    // Layout.
    auto* top = new Declining();
    top->init();
    top->autorelease();
    top->setContentSize(Size(100, 100));
    top->setTouchEnabled(true);
    m_scene->addChild(top, 5);
    tap({50, 50});
    EXPECT_EQ(m_events, (std::vector<Event>{{"floor", BEGAN}, {"floor", ENDED}}));
}

TEST_F(UiTouchTest, LayerRemovingItselfInItsEndedHandlerIsDestroyedAfterTheFrame) {
    bool destroyed = false;
    Node* layer = Node::create();
    m_scene->addChild(layer, 200);
    ProbePanel* blocker = ProbePanel::create(&destroyed);
    blocker->setContentSize(Size(750, 1334));
    blocker->setTouchEnabled(true);
    // The callback removes the layer, and with it the very widget whose callback is running. Were
    // the blocker freed at once, the use of `sender` after the removal would touch dead memory.
    blocker->addTouchEventListener([layer](Ref* sender, TouchEventType type) {
        if (type == TouchEventType::ENDED) {
            layer->removeFromParent();
            // The sender is still usable for the rest of the handler.
            static_cast<Widget*>(sender)->setTouchEnabled(false);
        }
    });
    layer->addChild(blocker);
    button(m_scene, "under", Rect(0, 0, 750, 1334));

    tap({300, 300});
    // Just "under" is left: the layer went at once, though the blocker's memory waits for the
    // frame.
    EXPECT_EQ(m_scene->getChildrenCount(), 1u);
    EXPECT_FALSE(destroyed); // deferred to the end of the frame
    frame();
    EXPECT_TRUE(destroyed);

    tap({300, 300}); // the screen below takes touches again
    // One pair of events shows that the first tap did not leak through to "under" while the
    // blocker was being removed.
    EXPECT_EQ(m_events, (std::vector<Event>{{"under", BEGAN}, {"under", ENDED}}));
}

TEST_F(UiTouchTest, WidgetLeavingTheTreeBeforeReleaseIsCanceled) {
    struct Case {
        const char* what;
        bool removeInBegan; // else removed between began and the next event
        bool nextIsMove;
    };
    const std::vector<Case> cases = {
        {"removed in its BEGAN handler, then released", true, false},
        {"removed by another handler, then moved", false, true},
    };
    for (const Case& c : cases) {
        m_scene->removeAllChildren();
        frame();
        Layout* b = button(m_scene, "b", Rect(0, 0, 100, 100));
        m_events.clear();
        if (c.removeInBegan) {
            // Takes the place of the listener button() installed; if both ran, BEGAN would be
            // logged twice.
            b->addTouchEventListener([this, b](Ref*, TouchEventType type) {
                m_events.push_back({"b", type});
                if (type == TouchEventType::BEGAN) {
                    b->removeFromParent();
                }
            });
        }
        touches().touchBegan({50, 50});
        if (!c.removeInBegan) {
            b->removeFromParent();
        }
        frame(); // the tree drops its reference; the dispatcher still holds one
        if (c.nextIsMove) {
            touches().touchMoved({60, 60});
        }
        // The point is inside the button's old bounds, yet the release must not give ENDED,
        // because the widget has left the tree. In the row with a move, CANCELED already came with
        // that move and this adds nothing.
        touches().touchEnded({60, 60});
        EXPECT_EQ(m_events, (std::vector<Event>{{"b", BEGAN}, {"b", CANCELED}})) << c.what;
    }
}

} // namespace

// The screen owning a held widget is replaced: the CANCELED comes while that screen still
// lives (the callback may use it), and the rest of the touch reaches nothing.
TEST_F(UiTouchTest, HeldWidgetIsCanceledBeforeItsScreenIsFreed) {
    bool destroyed = false;
    // Starts false, so the test also fails if CANCELED does not come at all. The callback samples
    // `destroyed` at that moment, which tells a cancel before the screen is freed from one after
    // it.
    bool screenAliveAtCancel = false;
    ProbePanel* screen = ProbePanel::create(&destroyed);
    screen->setContentSize(Size(750, 1334));
    m_scene->addChild(screen);
    Layout* b = button(screen, "b", Rect(0, 0, 100, 100));
    b->addTouchEventListener([&](Ref*, TouchEventType type) {
        m_events.push_back({"b", type});
        if (type == TouchEventType::CANCELED) {
            screenAliveAtCancel = !destroyed;
        }
    });
    touches().touchBegan({50, 50});
    Director::getInstance()->replaceScene(Scene::create());
    // The old scene goes away during the frames below, so the fixture must not keep a pointer to
    // it.
    m_scene = nullptr;
    frame();
    frame();
    EXPECT_TRUE(destroyed);
    // The finger is still down as far as the player is concerned; these two calls must add no
    // events after the CANCELED.
    touches().touchMoved({60, 60});
    touches().touchEnded({60, 60});
    EXPECT_TRUE(screenAliveAtCancel);
    EXPECT_EQ(m_events, (std::vector<Event>{{"b", BEGAN}, {"b", CANCELED}}));
}
