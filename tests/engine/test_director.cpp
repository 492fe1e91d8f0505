// The Director: resolution policies, the frame loop, the scheduler, scene switches and the fade.
#include "test_core_fixture.h"

#include "engine/actions/Actions.h"
#include "engine/render/View.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Sprite.h"

#include <atomic>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

using namespace engine;
using coretest::CoreTest;
using coretest::kFrame;
using coretest::ProbeNode;
using coretest::SurfaceRenderer;

namespace {

// A frame of a fixed size, standing in for the platform's window.
class FixedFrameView : public View {
public:
    // The Director is given a plain pointer to this view, so a test that registers a local one
    // detaches it again before the view goes out of scope.
    explicit FixedFrameView(Size frame) : m_frame(frame) {}
    Size getFrameSize() const override { return m_frame; }
    bool isHeadless() const override { return true; }
    const std::string& getTitle() const override { return m_title; }

private:
    Size m_frame;
    std::string m_title = "test";
};

// Records its lifecycle into counters that outlive it.
struct SceneLog {
    int enters = 0;
    int exits = 0;
    // Counts the end of the entry, which is separate from the enter itself: a plain switch reaches
    // both in the same frame, a fade reaches this one only when it is over.
    int finishes = 0;
    int destroyed = 0;
};

class ProbeScene : public Scene {
public:
    static ProbeScene* create(SceneLog* log) {
        auto* scene = new ProbeScene();
        // Set before the scene is handed out, because the lifecycle hooks and the destructor write
        // through this pointer without a null check.
        scene->m_log = log;
        scene->init();
        scene->autorelease();
        return scene;
    }
    ~ProbeScene() override { ++m_log->destroyed; }
    void onEnter() override {
        // The base class runs first in each hook, so a raised counter means that the engine's own
        // part of the step is done.
        Scene::onEnter();
        ++m_log->enters;
    }
    void onExit() override {
        Scene::onExit();
        ++m_log->exits;
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        ++m_log->finishes;
    }

private:
    SceneLog* m_log = nullptr;
};

// A node whose per-frame update runs a hook.
class UpdatingNode : public Node {
public:
    // The hook may be null for a node that only counts its updates. Nodes have to be made here,
    // since the live count is raised in this method and not in the constructor, while the
    // destructor lowers it.
    static UpdatingNode* create(std::function<void(UpdatingNode&)> hook) {
        auto* node = new UpdatingNode();
        node->m_hook = std::move(hook);
        node->autorelease();
        ++s_alive;
        return node;
    }
    ~UpdatingNode() override { --s_alive; }
    void update(double /*dt*/) override {
        // Counted before the hook runs, so an update whose hook removes the node still counts.
        ++updates;
        // Calling an empty std::function throws, hence the check.
        if (m_hook) {
            m_hook(*this);
        }
    }
    int updates = 0;
    // Shared by the whole process, so a test that compares it with a fixed number relies on
    // earlier tests having freed their nodes.
    static inline int s_alive = 0;

private:
    std::function<void(UpdatingNode&)> m_hook;
};

// A full-screen solid fill of the given colour.
Sprite* fill(Color3B color) {
    // The fill is a 750 × 1334 quad made of two triangles that share the diagonal from corner 0 to
    // corner 2. With the anchor at zero it starts at the parent's bottom-left corner. The
    // texture's v runs downwards, so the bottom corners have v = 1.
    Sprite* sprite = Sprite::create();
    sprite->setAnchorPoint(Vec2::ZERO);
    const Color4B c(color, 255);
    sprite->setPolygon({{{0.f, 0.f}, c, 0.f, 1.f},
                        {{750.f, 0.f}, c, 1.f, 1.f},
                        {{750.f, 1334.f}, c, 1.f, 0.f},
                        {{0.f, 1334.f}, c, 0.f, 0.f}},
                       {0, 1, 2, 0, 2, 3});
    return sprite;
}

class DirectorTest : public CoreTest {};

} // namespace

struct ResolutionCase {
    const char* name;
    Size frame; // zero: no view
    Size design;
    ResolutionPolicy policy;
    Size visible;
    // Frame pixels per design unit on each axis: 1080 / 750 = 1.44 for the first case.
    Vec2 frameScale;
};

class ResolutionPolicies : public CoreTest, public ::testing::WithParamInterface<ResolutionCase> {};

// Each row sets a frame, a design size and a policy, then checks the visible size and the scale,
// and finally the conversions in both directions, which must agree with that scale.
TEST_P(ResolutionPolicies, VisibleSizeAndScaleFollowThePolicy) {
    const ResolutionCase& c = GetParam();
    FixedFrameView view(c.frame);
    // Without a view the Director takes the design size as its frame, which is why the corner
    // check below falls back to the design size too.
    if (c.frame.width > 0.f) {
        director()->setOpenGLView(&view);
    }
    director()->setDesignResolutionSize(c.design.width, c.design.height, c.policy);
    const Size visible = director()->getVisibleSize();
    EXPECT_NEAR(visible.width, c.visible.width, 1e-3);
    EXPECT_NEAR(visible.height, c.visible.height, 1e-3);
    EXPECT_EQ(director()->getVisibleOrigin(), Vec2::ZERO);
    EXPECT_NEAR(director()->getFrameScale().x, c.frameScale.x, 1e-5);
    EXPECT_NEAR(director()->getFrameScale().y, c.frameScale.y, 1e-5);
    // Frame corners map to the visible rectangle's corners (frame y runs down).
    const Size frame = c.frame.width > 0.f ? c.frame : c.design;
    const Vec2 topLeft = director()->convertToDesign({0.f, 0.f});
    const Vec2 bottomRight = director()->convertToDesign({frame.width, frame.height});
    EXPECT_NEAR(topLeft.y, c.visible.height, 1e-2);
    EXPECT_NEAR(bottomRight.x, c.visible.width, 1e-2);
    EXPECT_NEAR(bottomRight.y, 0.f, 1e-2);
    // An arbitrary point inside the frame goes to design space and back; an error in the scale or
    // in the flip of y would show here even if the corners happened to fit.
    const Vec2 back = director()->convertToFrame(director()->convertToDesign({123.f, 456.f}));
    EXPECT_NEAR(back.x, 123.f, 1e-2);
    EXPECT_NEAR(back.y, 456.f, 1e-2);
    // The view is a local, and the Director lives on until TearDown, so the pointer must be
    // cleared first.
    director()->setOpenGLView(nullptr);
}

// EXACT_FIT scales each axis by itself and keeps the design size visible. FIXED_HEIGHT uses the
// height's scale for both axes and lets the width follow: a 720 × 1280 frame has the scale 1280 /
// 1334, so 750.375 units are visible across, and 1536 × 2048 shows 1000.5. The row names become
// test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, ResolutionPolicies,
                         ::testing::Values(ResolutionCase{"tallExactFit",
                                                          {1080.f, 2160.f},
                                                          {750.f, 1564.f},
                                                          ResolutionPolicy::EXACT_FIT,
                                                          {750.f, 1564.f},
                                                          {1.44f, 2160.f / 1564.f}},
                                           ResolutionCase{"fixedHeight",
                                                          {720.f, 1280.f},
                                                          {750.f, 1334.f},
                                                          ResolutionPolicy::FIXED_HEIGHT,
                                                          {720.f / (1280.f / 1334.f), 1334.f},
                                                          {1280.f / 1334.f, 1280.f / 1334.f}},
                                           ResolutionCase{"fixedHeightWide",
                                                          {1536.f, 2048.f},
                                                          {750.f, 1334.f},
                                                          ResolutionPolicy::FIXED_HEIGHT,
                                                          {1536.f * 1334.f / 2048.f, 1334.f},
                                                          {2048.f / 1334.f, 2048.f / 1334.f}},
                                           ResolutionCase{"designSized",
                                                          {750.f, 1334.f},
                                                          {750.f, 1334.f},
                                                          ResolutionPolicy::EXACT_FIT,
                                                          {750.f, 1334.f},
                                                          {1.f, 1.f}},
                                           ResolutionCase{"noView",
                                                          {0.f, 0.f},
                                                          {750.f, 1564.f},
                                                          ResolutionPolicy::FIXED_HEIGHT,
                                                          {750.f, 1564.f},
                                                          {1.f, 1.f}}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(DirectorTest, FrameRunsQueuedFunctionsThenUpdatesThenActions) {
    std::vector<std::string> order;
    Node* node = addNode();
    node->schedule([&](double) { order.push_back("scheduled"); }, 0.f, "tick");
    std::thread worker([&] {
        director()->performFunctionInMainThread([&] {
            order.push_back("queued");
            // Queued while the queue is being run, so it must wait for the next frame; otherwise a
            // function that queues itself again would keep a frame from ending.
            director()->performFunctionInMainThread([&] { order.push_back("queued later"); });
        });
    });
    // Joining before the step makes sure that the function is queued by the time the frame starts.
    worker.join();
    step();
    EXPECT_EQ(order, (std::vector<std::string>{"queued", "scheduled"}));
    step();
    // The third entry is the nested function, so on the second frame too the queue runs ahead of
    // the scheduled callback.
    EXPECT_EQ(order.at(2), "queued later");
    EXPECT_EQ(director()->getTotalFrames(), 2u);
    EXPECT_NEAR(director()->getTotalTime(), 2.0 / 60.0, 1e-6);
}

TEST_F(DirectorTest, StoppedAnimationSkipsWholeFrames) {
    int ticks = 0;
    addNode()->schedule([&](double) { ++ticks; }, 0.f, "tick");
    director()->stopAnimation();
    step(5);
    EXPECT_EQ(ticks, 0);
    // Frames skipped while stopped do not count, and they are not made up later: the two steps
    // after the restart give exactly two ticks.
    EXPECT_EQ(director()->getTotalFrames(), 0u);
    director()->startAnimation();
    step(2);
    EXPECT_EQ(ticks, 2);
    director()->end();
    EXPECT_TRUE(director()->isEnded());
}

struct TimerCase {
    const char* name;
    float interval;
    // Calls after the first one, so 2 means three calls in all and 0 a single one; -1 repeats
    // without end.
    int repeat;
    // Seconds before the first call. When it is 0, the first call comes after one interval
    // instead.
    float delay;
    int frames;
    std::vector<int> expected; // frames (1-based) of each call at 1/60 s
};

class SchedulerTimers : public CoreTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(SchedulerTimers, FireOnTheExpectedFrames) {
    const TimerCase& c = GetParam();
    std::vector<int> calls;
    // Declared outside the loop because the callback captures it by reference and records the
    // frame it runs in.
    int frame = 0;
    addNode()->schedule([&](double) { calls.push_back(frame); }, c.interval, c.repeat, c.delay, "timer");
    for (frame = 1; frame <= c.frames; ++frame) {
        step();
    }
    EXPECT_EQ(calls, c.expected);
}

// At 1/60 s a frame, 0.1 s is 6 frames and 0.25 s is 15. A delay of 0.05 s fires on frame 3, and
// one repeat follows 6 frames later, on 9. In the catch-up row the remainder carries over: after
// frame 2, 0.0333 s holds three intervals of 0.01 s, one of them already used, so two calls are
// due. Frame 4 reaches 0.0667 s, six intervals with five used, so it gets one.
INSTANTIATE_TEST_SUITE_P(
    Table, SchedulerTimers,
    ::testing::Values(TimerCase{"everyTenthTwoRepeats", 0.1f, 2, 0.f, 30, {6, 12, 18}},
                      TimerCase{"onceAfterDelay", 0.f, 0, 0.25f, 30, {15}},
                      TimerCase{"everyFrame", 0.f, -1, 0.f, 4, {1, 2, 3, 4}},
                      TimerCase{"delayThenInterval", 0.1f, 1, 0.05f, 20, {3, 9}},
                      // shorter than a frame: as often as the interval fits in the elapsed time
                      TimerCase{"catchUp", 0.01f, -1, 0.f, 6, {1, 2, 2, 3, 3, 4, 5, 5, 6, 6}}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(DirectorTest, CallbacksMayUnscheduleAndRescheduleThemselves) {
    Node* node = addNode();
    std::vector<std::string> calls;
    node->schedule(
        [&](double) {
            calls.push_back("first");
            // This removes the callback that is running, and the next line still uses its
            // captures, so the scheduler has to keep the function alive until it returns.
            node->unschedule("a");
            node->schedule([&](double) { calls.push_back("second"); }, 0.f, "a");
        },
        0.f, "a");
    node->scheduleOnce([&](double) { calls.push_back("once"); }, 0.f, "b");
    step();
    // The replacement under the same key does not run in the frame that added it, and the change
    // does not disturb the other callback due in that frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "once"}));
    step(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "once", "second", "second"}));
    EXPECT_TRUE(director()->getScheduler()->isScheduled("a", node));
    EXPECT_FALSE(director()->getScheduler()->isScheduled("b", node));
}

TEST_F(DirectorTest, NodeRemovedDuringUpdatesNeitherRunsAgainNorOutlivesTheFrame) {
    // Declared before the killer because its hook captures the variable by reference; the victim
    // is filled in before the first frame runs.
    UpdatingNode* victim = nullptr;
    auto* killer = UpdatingNode::create([&](UpdatingNode&) {
        if (victim) {
            victim->removeFromParent();
            // Cleared so that a later update of the killer does not touch a node that is already
            // destroyed.
            victim = nullptr;
        }
    });
    victim = UpdatingNode::create(nullptr);
    m_scene->addChild(killer);
    m_scene->addChild(victim);
    // The killer is scheduled ahead of the victim, so the removal happens while the victim's
    // update in the same frame is still to come.
    killer->scheduleUpdate();
    victim->scheduleUpdate();
    step();
    EXPECT_EQ(killer->updates, 1);
    EXPECT_EQ(UpdatingNode::s_alive, 1); // the victim is gone, and it never updated

    // A node that removes itself from inside its own scheduled callback.
    ProbeNode* self = ProbeNode::create();
    m_scene->addChild(self);
    // The node holds the very callback that removes it, so its destruction has to wait until the
    // callback has returned, yet must be done by the end of the step.
    self->schedule([self](double) { self->removeFromParent(); }, 0.f, "bye");
    step();
    EXPECT_EQ(ProbeNode::s_alive, 0);
}

TEST_F(DirectorTest, SchedulesWaitWhileTheNodeIsOffTheTree) {
    int ticks = 0;
    auto* node = UpdatingNode::create(nullptr);
    // The node is autoreleased and has no parent, so without this reference the first step would
    // destroy it.
    const RefPtr<Node> keep(node);
    node->scheduleUpdate();
    node->schedule([&](double) { ++ticks; }, 0.f, "tick");
    step(3);
    EXPECT_EQ(node->updates, 0);
    EXPECT_EQ(ticks, 0);
    m_scene->addChild(node);
    step(2);
    // Only the two frames on the tree count; the three spent off it are not made up.
    EXPECT_EQ(node->updates, 2);
    EXPECT_EQ(ticks, 2);
}

TEST_F(DirectorTest, ReplaceSceneSwitchesAtTheEndOfTheFrame) {
    SceneLog oldLog, newLog;
    // Replaces the fixture's empty scene with one that logs, so the switch under test has counters
    // on both sides.
    director()->replaceScene(ProbeScene::create(&oldLog));
    step();
    Scene* old = director()->getRunningScene();
    ASSERT_EQ(oldLog.enters, 1);
    EXPECT_EQ(oldLog.finishes, 1);

    int callbacks = 0;
    old->schedule(
        [&](double) {
            ++callbacks;
            director()->replaceScene(ProbeScene::create(&newLog));
            EXPECT_EQ(director()->getRunningScene(), old); // not yet
        },
        0.f, "switch");
    step();
    // The old scene is already destroyed, so its pointer is only compared, not followed. The new
    // scene was created while the old one was alive and cannot have the same address.
    EXPECT_NE(director()->getRunningScene(), old);
    EXPECT_EQ(oldLog.exits, 1);
    EXPECT_EQ(oldLog.destroyed, 1);
    EXPECT_EQ(newLog.enters, 1);
    EXPECT_TRUE(director()->getRunningScene()->isRunning());
    step();
    EXPECT_EQ(callbacks, 1); // the old scene's schedules were cleaned up

    // Done here and not left to TearDown, so the counters can be read afterwards while they still
    // exist. The second reset in TearDown finds an empty pointer and does nothing.
    m_context.reset(); // dropping the context ends its running scene
    EXPECT_EQ(newLog.exits, 1);
    EXPECT_EQ(newLog.destroyed, 1);
}

// A fade of 0.5 s has two halves of 0.25 s, 15 frames each. The old scene is white and the new one
// red, so green shows the old scene and red without green the new one. The centre pixel is read at
// chosen frames.
TEST_F(DirectorTest, FadeGoesThroughBlackAndSwitchesHalfway) {
    const RefPtr<Scene> old(m_scene); // looked at after it leaves
    m_scene->addChild(fill({255, 255, 255}));
    SceneLog log;
    ProbeScene* next = ProbeScene::create(&log);
    next->addChild(fill({255, 0, 0}));
    director()->replaceSceneWithFade(next, 0.5f);
    EXPECT_TRUE(director()->isInTransition());
    SurfaceRenderer surface(750, 1334);
    auto shade = [&] {
        // Draws without stepping, so taking a sample does not move the fade forward.
        director()->drawScene(surface.get());
        return surface.at({375.f, 667.f});
    };

    step(7); // 0.117 s: the old scene, darkened by 0.117 / 0.25
    EXPECT_EQ(director()->getRunningScene(), m_scene);
    // Seven of 15 frames leave 8/15 of the light: 255 × 8 / 15 = 136, with 3 levels allowed for
    // rounding.
    EXPECT_NEAR(shade().g, 255 * (1.0 - 7.0 / 15.0), 3);
    step(7);
    // After 14 frames the next scene has not been entered; it enters at the black point, on the
    // following frame.
    EXPECT_EQ(log.enters, 0);
    step(); // frame 15 = 0.25 s
    EXPECT_EQ(director()->getRunningScene(), next);
    EXPECT_TRUE(next->isRunning());
    EXPECT_FALSE(m_scene->isRunning());
    EXPECT_EQ(log.enters, 1);
    // The new scene is running but still fully covered, so even its red reads 0.
    EXPECT_EQ(shade().r, 0);
    step(8); // 0.383 s: the new scene, 0.133 s into brightening
    const SDL_Color mid = shade();
    EXPECT_NEAR(mid.r, 255 * (8.0 / 15.0), 3);
    EXPECT_EQ(mid.g, 0);
    step(6);
    EXPECT_TRUE(director()->isInTransition());
    // After 29 frames the scene has long been entered, but it is not told that the transition
    // finished until the fade is over on the next frame.
    EXPECT_EQ(log.finishes, 0);
    step(); // frame 30 = 0.5 s
    EXPECT_FALSE(director()->isInTransition());
    EXPECT_EQ(log.finishes, 1);
    EXPECT_EQ(shade().r, 255);
}

TEST_F(DirectorTest, SceneUsesTheVisibleSize) {
    FixedFrameView view({720.f, 1280.f});
    director()->setOpenGLView(&view);
    director()->setDesignResolutionSize(750.f, 1334.f, ResolutionPolicy::FIXED_HEIGHT);
    Scene* scene = Scene::create();
    // 720 / (1280 / 1334) = 750.375, a little wider than the design's 750, so a scene sized by the
    // design resolution would fail here.
    EXPECT_NEAR(scene->getContentSize().width, 750.375f, 1e-3);
    EXPECT_EQ(scene->getContentSize().height, 1334.f);
    EXPECT_EQ(scene->getAnchorPoint(), Vec2::ZERO);
    director()->setOpenGLView(nullptr);
}

// A window sleeps while getTimeUntilBusy() is above 0 and hands the time slept to idle(): what
// keeps it awake, and that a timed callback still fires on time across the sleep.
TEST_F(DirectorTest, BusyWhileAnythingMovesAndIdleTimeKeepsTimersExact) {
    // The fixture's scene is empty, so nothing is due at any time.
    EXPECT_EQ(director()->getTimeUntilBusy(), std::numeric_limits<double>::infinity());
    int fired = 0;
    Node* node = addNode();
    node->schedule([&](double) { ++fired; }, 2.f, "later");
    step();
    // The step used up one frame of the 2 s: about 1.983 s remain, and 0.483 s after the idle of
    // 1.5 s.
    EXPECT_NEAR(director()->getTimeUntilBusy(), 2.0 - kFrame, 1e-9);
    const double before = director()->getTotalTime();
    director()->idle(1.5);
    EXPECT_EQ(fired, 0);
    EXPECT_NEAR(director()->getTimeUntilBusy(), 0.5 - kFrame, 1e-9);
    // Sleeps exactly the time that is left, and the callback fires inside idle() without another
    // step.
    director()->idle(0.5 - kFrame);
    EXPECT_EQ(fired, 1) << "due at 2 s, not a frame later";
    EXPECT_NEAR(director()->getTotalTime() - before, 2.0 - kFrame, 1e-9);
    // The timer repeats, so it is removed to leave each case below as the only reason to be busy.
    node->unschedule("later");

    // The functions capture the node variable by reference, so each one acts on the node that is
    // current when it is called.
    const std::vector<std::pair<const char*, std::function<void()>>> busy = {
        {"an action", [&] { node->runAction(DelayTime::create(1.f)); }},
        {"a per-frame update", [&] { node->scheduleUpdate(); }},
        {"a queued function", [&] { director()->performFunctionInMainThread([] {}); }},
        {"a scene switch", [&] { director()->replaceScene(Scene::create()); }},
        {"a fade", [&] { director()->replaceSceneWithFade(Scene::create(), 0.5f); }},
    };
    for (const auto& [what, start] : busy) {
        SCOPED_TRACE(what);
        start();
        EXPECT_EQ(director()->getTimeUntilBusy(), 0.0);
        // A per-frame update does not end by itself, unlike the other causes, so it is stopped by
        // hand.
        node->unscheduleUpdate();
        // 61 frames are just over 1 s, enough for the 1 s action and the 0.5 s fade to end.
        step(61);
        EXPECT_GT(director()->getTimeUntilBusy(), 0.0) << "idle again once it is over";
        // A scene switch destroys the old scene together with its node, so every round starts with
        // a new node in the scene that is running now.
        node = Node::create();
        director()->getRunningScene()->addChild(node);
    }
}

TEST_F(DirectorTest, QueuedWorkWakesTheLoopFromAnyThread) {
    // Atomic because the handler runs on the thread that queues the work: the count is already 1
    // after the join, with no frame stepped.
    std::atomic<int> wakeUps = 0;
    director()->setWakeUpHandler([&] { ++wakeUps; });
    Director* mainDirector = director();
    std::thread([mainDirector] { mainDirector->performFunctionInMainThread([] {}); }).join();
    EXPECT_EQ(wakeUps.load(), 1);
    // The handler refers to a local counter, so it is removed before that goes away. Queueing
    // without a handler must still work and leaves the count at 1.
    director()->setWakeUpHandler(nullptr);
    director()->performFunctionInMainThread([] {});
    EXPECT_EQ(wakeUps.load(), 1);
}
