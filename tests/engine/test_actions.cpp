// Timed actions through the real ActionManager, stepped frame by frame.
#include "test_core_fixture.h"

#include "engine/actions/Actions.h"
#include "engine/base/Motion.h"
#include "engine/scene/ActionManager.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

using namespace engine;
using coretest::CoreTest;
using coretest::kFrame;
using coretest::ProbeNode;

namespace {

class ActionTest : public CoreTest {};

// Steps until `frames` frames ran; returns the frames (1-based) on which `fired` grew.
std::vector<int> framesWhereCalled(const std::function<void()>& stepOnce, const int& counter, int frames) {
    // The counter is a reference to the variable that the callback raises, so each read sees its
    // current value. A frame in which it grows by two is listed twice. Comparing the result with a
    // one-element list therefore checks both the frame and that there was a single call.
    std::vector<int> hits;
    for (int frame = 1; frame <= frames; ++frame) {
        const int before = counter;
        stepOnce();
        for (int i = before; i < counter; ++i) {
            hits.push_back(frame);
        }
    }
    return hits;
}

// A game-style custom action (like a shake): records what the manager hands it.
class RecordingAction : public ActionInterval {
public:
    // The new action is autoreleased, so a test that reads its records after the action has ended
    // must hold it in a RefPtr.
    static RecordingAction* create(float duration) {
        auto* action = new RecordingAction();
        action->initWithDuration(duration);
        action->autorelease();
        return action;
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        ++starts;
    }
    void update(float t) override {
        times.push_back(t);
        if (onUpdate) {
            onUpdate(t);
        }
    }
    void stop() override {
        ++stops;
        ActionInterval::stop();
    }
    // The copy takes over the duration alone: it starts with empty records and without an onUpdate
    // hook.
    RecordingAction* clone() const override { return create(m_duration); }
    RecordingAction* reverse() const override { return clone(); }

    // The progress value of each update, in order, so its size is also the number of updates
    // received.
    std::vector<float> times;
    int starts = 0;
    int stops = 0;
    // Runs inside update(), which lets a test act on the node or the action while the manager is
    // still stepping it.
    std::function<void(float)> onUpdate;
};

} // namespace

struct SequenceTimingCase {
    double dt;
    int expectedFrame;
};

class SequenceTiming : public CoreTest, public ::testing::WithParamInterface<SequenceTimingCase> {};

// move 0.2 s → scale 0.18 s → callback: the callback fires once, on the first frame at or past
// 0.38 s, whatever the frame length (leftover time flows into the next action in the frame).
TEST_P(SequenceTiming, CallbackFiresOnceOnTheFrameThatReachesTheTotal) {
    Node* node = addNode();
    int calls = 0;
    node->runAction(Sequence::create({MoveTo::create(0.2f, {100.f, 0.f}), ScaleTo::create(0.18f, 2.f),
                                      CallFunc::create([&] { ++calls; })}));
    const double dt = GetParam().dt;
    // Ten frames more than expected are run, so a callback that fired a second time would show up
    // in the list.
    const auto hits = framesWhereCalled([&] { step(1, dt); }, calls, GetParam().expectedFrame + 10);
    EXPECT_EQ(hits, std::vector<int>{GetParam().expectedFrame});
    EXPECT_EQ(node->getPosition(), Vec2(100.f, 0.f));
    EXPECT_EQ(node->getScale(), 2.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The expected frame is 0.38 s divided by the frame length, rounded up: 22.8 gives 23 at sixtieths
// of a second, 11.4 gives 12 at thirtieths, 3.8 gives 4 at 0.1 s. At 0.19 s frame 2 is expected
// although the float sum falls just short, and at 0.5 s the whole sequence has to run within one
// frame.
INSTANTIATE_TEST_SUITE_P(FrameLengths, SequenceTiming,
                         ::testing::Values(SequenceTimingCase{kFrame, 23}, SequenceTimingCase{1.f / 30.f, 12},
                                           SequenceTimingCase{0.1f, 4},
                                           // float(0.19) twice is a hair under 0.2f + 0.18f
                                           SequenceTimingCase{0.19f, 2}, SequenceTimingCase{0.5f, 1}));

// 0.2 s is 12 frames of 1/60 s. After 11 the move must still be running, and after the twelfth it
// must be over, at exactly the target: the rounding of twelve added frame times may neither cost a
// thirteenth frame nor leave the node slightly off.
TEST_F(ActionTest, TwelveSixtiethsFinishAPointTwoSecondMoveExactly) {
    Node* node = addNode();
    node->runAction(MoveTo::create(0.2f, {30.f, 60.f}));
    step(11);
    EXPECT_LT(node->getPositionX(), 30.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    step(1);
    EXPECT_EQ(node->getPosition(), Vec2(30.f, 60.f));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// After 3 frames, 0.05 s, the move is a quarter done (60 / 4 = 15) and the shorter fade half done.
// After 6 the fade is over and the move is at 30. The callback has to wait for the 0.2 s move, not
// for the 0.1 s fade.
TEST_F(ActionTest, SpawnRunsTogetherAndEndsWithItsLongestMember) {
    Node* node = addNode();
    int calls = 0;
    node->runAction(
        Sequence::create({Spawn::create({MoveTo::create(0.2f, {60.f, 0.f}), FadeOut::create(0.1f)}),
                          CallFunc::create([&] { ++calls; })}));
    step(3);
    EXPECT_FLOAT_EQ(node->getPositionX(), 15.f);
    EXPECT_EQ(node->getOpacity(), 128); // 255 · (1 − 0.5), rounded
    step(3);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30.f);
    const auto hits = framesWhereCalled([&] { step(); }, calls, 10);
    EXPECT_EQ(hits, std::vector<int>{6}); // frame 12 overall
}

TEST_F(ActionTest, DelayThenCallbackAcrossLongFrames) {
    Node* node = addNode();
    std::vector<char> order;
    node->runAction(
        Sequence::create({DelayTime::create(0.2f), CallFunc::create([&] { order.push_back('a'); }),
                          DelayTime::create(0.1f), CallFunc::create([&] { order.push_back('b'); })}));
    // The first frame ends at 0.15 s, short of the first delay. The second passes 0.2 s and hands
    // the remaining 0.1 s to the second delay, which uses it up, so both callbacks run in one
    // frame and in their order.
    step(1, 0.15f);
    EXPECT_TRUE(order.empty());
    step(1, 0.15f); // 0.30 s: both delays are over within this frame
    EXPECT_EQ(order, (std::vector<char>{'a', 'b'}));
}

struct EaseCase {
    // Becomes the suffix of the test's name through the generator at the instantiation, so it must
    // be unique among the cases and made of letters and digits.
    const char* name;
    std::function<ActionInterval*(ActionInterval*)> wrap;
    double atHalf; // the curve at t = 0.5
};

class EaseCurves : public CoreTest, public ::testing::WithParamInterface<EaseCase> {};

// The first step lands at half the duration, where the node should be at 29.29 for "in", 70.71 for
// "out" and 50 for "inOut". The end is compared exactly because a sine or cosine computed in
// floats may miss 0 or 1 by a little, and that error must not reach the node's final position.
TEST_P(EaseCurves, ExactEndPointsAndTheSineCurveBetween) {
    Node* node = addNode();
    ActionInterval* ease = GetParam().wrap(MoveTo::create(0.2f, {100.f, 0.f}));
    node->runAction(ease);
    step(1, 0.1f);
    EXPECT_NEAR(node->getPositionX(), 100.0 * GetParam().atHalf, 1e-3);
    step(1, 0.1f);
    EXPECT_EQ(node->getPositionX(), 100.f);

    // The curve itself at both ends, applied directly.
    Node* other = addNode();
    // Driven by hand, without the manager, because the steps above never check the curve at 0.
    // startWithTarget comes first so that the move has a target and a start position before
    // update() is called.
    ActionInterval* direct = GetParam().wrap(MoveTo::create(1.f, {100.f, 0.f}));
    direct->startWithTarget(other);
    direct->update(0.f);
    EXPECT_EQ(other->getPositionX(), 0.f);
    direct->update(1.f);
    EXPECT_EQ(other->getPositionX(), 100.f);
}

INSTANTIATE_TEST_SUITE_P(
    Sine, EaseCurves,
    ::testing::Values(EaseCase{"in", [](ActionInterval* a) { return EaseSineIn::create(a); },
                               1.0 - std::cos(std::numbers::pi / 4)},
                      EaseCase{"out", [](ActionInterval* a) { return EaseSineOut::create(a); },
                               std::sin(std::numbers::pi / 4)},
                      EaseCase{"inOut", [](ActionInterval* a) { return EaseSineInOut::create(a); }, 0.5}),
    [](const auto& tested) { return std::string(tested.param.name); });

// The callback takes no time, so the move fills the whole sequence and the eased progress of
// 0.2929 at half time puts the node at 29.29. The three extra steps check that the finished ease
// doesn't call back again.
TEST_F(ActionTest, EaseDrivesASequenceThroughToItsCallback) {
    Node* node = addNode();
    int calls = 0;
    node->runAction(EaseSineIn::create(
        Sequence::create({MoveTo::create(0.1f, {100.f, 0.f}), CallFunc::create([&] { ++calls; })})));
    step(1, 0.05f);
    EXPECT_NEAR(node->getPositionX(), 100.0 * (1.0 - std::cos(std::numbers::pi / 4)), 1e-3);
    EXPECT_EQ(calls, 0);
    step(1, 0.05f);
    EXPECT_EQ(node->getPositionX(), 100.f);
    EXPECT_EQ(calls, 1);
    step(3, 0.05f);
    EXPECT_EQ(calls, 1);
}

struct NodeValueCase {
    const char* name;
    // The value set on the node before the action runs: degrees for the rotations, opacity for the
    // fades. atHalf and atEnd are in the same unit.
    float start;
    // A function rather than a ready action, so that each test makes its own; the rotation cases
    // are run by two tests.
    std::function<ActionInterval*()> make; // a 0.2 s action
    float atHalf;
    float atEnd;
};

class RotationActions : public CoreTest, public ::testing::WithParamInterface<NodeValueCase> {};

TEST_P(RotationActions, TurnTheExpectedWay) {
    Node* node = addNode();
    node->setRotation(GetParam().start);
    node->runAction(GetParam().make());
    step(1, 0.1f);
    EXPECT_NEAR(node->getRotation(), GetParam().atHalf, 1e-3);
    step(1, 0.1f);
    EXPECT_EQ(node->getRotation(), GetParam().atEnd);
}

// RotateTo takes the shorter way round: from 350 to 10 it turns +20, passing 360 at half time, and
// from 0 to 270 it turns -90, passing -45. 725 is two full turns and 5 degrees, so going to 0 is a
// turn of -5 with 2.5 at half time. At the end the angle is the target as given, 10 and not 370.
// RotateBy adds its angle without such a choice: 30 + 90 = 120, and reversed 30 - 90 = -60.
INSTANTIATE_TEST_SUITE_P(
    Cases, RotationActions,
    ::testing::Values(
        NodeValueCase{"toAcrossZeroUp", 350.f, [] { return RotateTo::create(0.2f, 10.f); }, 360.f, 10.f},
        NodeValueCase{"toAcrossZeroDown", 10.f, [] { return RotateTo::create(0.2f, 350.f); }, 0.f, 350.f},
        NodeValueCase{"toShorterBackwards", 0.f, [] { return RotateTo::create(0.2f, 270.f); }, -45.f, 270.f},
        NodeValueCase{"toFromManyTurns", 725.f, [] { return RotateTo::create(0.2f, 0.f); }, 2.5f, 0.f},
        NodeValueCase{"by", 30.f, [] { return RotateBy::create(0.2f, 90.f); }, 75.f, 120.f},
        NodeValueCase{"byReversed", 30.f, [] { return RotateBy::create(0.2f, 90.f)->reverse(); }, -15.f,
                      -60.f}),
    [](const auto& tested) { return std::string(tested.param.name); });

// With reduced motion the same rotations show no turning: the start angle until the end.
TEST_P(RotationActions, UnderReducedMotionHoldTheirAngleThenTakeTheEnd) {
    setReducedMotion(true);
    Node* node = addNode();
    node->setRotation(GetParam().start);
    node->runAction(GetParam().make());
    step(1, 0.1f);
    // Both angles are read into locals first, so that reduced motion is switched off again before
    // anything is checked.
    const float atHalf = node->getRotation();
    step(1, 0.1f);
    const float atEnd = node->getRotation();
    setReducedMotion(false);
    // The remainder compares the angles modulo a full turn, because the held angle may be a
    // reduced form of the start: 5 counts as equal to 725, since their difference of -720 leaves
    // 0.
    EXPECT_NEAR(std::remainder(atHalf - GetParam().start, 360.f), 0.f, 1e-3);
    EXPECT_EQ(atEnd, GetParam().atEnd);
}

class FadeActions : public CoreTest, public ::testing::WithParamInterface<NodeValueCase> {};

TEST_P(FadeActions, ChangeOpacityFromTheCurrentValue) {
    Node* node = addNode();
    node->setOpacity(static_cast<std::uint8_t>(GetParam().start));
    node->runAction(GetParam().make());
    step(1, 0.1f);
    EXPECT_EQ(node->getOpacity(), static_cast<int>(GetParam().atHalf));
    step(1, 0.1f);
    EXPECT_EQ(node->getOpacity(), static_cast<int>(GetParam().atEnd));
}

// The values at half time are midpoints rounded to a whole opacity: 127.5 becomes 128 both ways,
// 255 to 55 gives 155, and 100 to 255 gives 177.5, so 178. The reversed fade-out starts from the
// node's current 100, not from 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, FadeActions,
    ::testing::Values(NodeValueCase{"in", 0.f, [] { return FadeIn::create(0.2f); }, 128.f, 255.f},
                      NodeValueCase{"out", 255.f, [] { return FadeOut::create(0.2f); }, 128.f, 0.f},
                      NodeValueCase{"to", 255.f, [] { return FadeTo::create(0.2f, 55); }, 155.f, 55.f},
                      NodeValueCase{"outReversedIsIn", 100.f, [] { return FadeOut::create(0.2f)->reverse(); },
                                    178.f, 255.f}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(ActionTest, OrbitCameraTurnsTheFlipAngleAndSquashesTheBox) {
    Node* node = addNode();
    node->setContentSize({100.f, 50.f});
    node->runAction(OrbitCamera::create(0.2f, 1.f, 0.f, 0.f, 90.f, 0.f, 0.f));
    step(1, 0.1f);
    EXPECT_FLOAT_EQ(node->getFlipAngle(), 45.f);
    EXPECT_NEAR(node->getBoundingBox().size.width, 100.0 * std::cos(std::numbers::pi / 4), 1e-3);
    step(1, 0.1f);
    EXPECT_EQ(node->getFlipAngle(), 90.f);
    EXPECT_NEAR(node->getBoundingBox().size.width, 0.f, 1e-4);
    EXPECT_FLOAT_EQ(node->getBoundingBox().size.height, 50.f);
}

TEST_F(ActionTest, CustomIntervalActionSeesEveryStepAndFinishesOnce) {
    Node* node = addNode();
    auto* action = RecordingAction::create(0.05f);
    // Holds the action after the manager has let go of it, so that its records can still be read
    // below.
    const RefPtr<RecordingAction> keep(action);
    node->runAction(action);
    // The action lasts 3 frames, so two of the five steps come after its end and must add neither
    // an update nor a second stop. The last progress value must be exactly 1.
    step(5);
    ASSERT_EQ(action->times.size(), 3u);
    EXPECT_NEAR(action->times[0], 1.0 / 3.0, 1e-5);
    EXPECT_NEAR(action->times[1], 2.0 / 3.0, 1e-5);
    EXPECT_EQ(action->times[2], 1.f);
    EXPECT_EQ(action->starts, 1);
    EXPECT_EQ(action->stops, 1);
}

TEST_F(ActionTest, ActionStoppingItselfMidwayIsStoppedOnceAndNotSteppedAgain) {
    Node* node = addNode();
    auto* action = RecordingAction::create(1.f);
    const RefPtr<RecordingAction> keep(action);
    // The stop comes from inside the action's own update, while the manager is in the middle of
    // stepping it. At frame 5 t is about 0.083, still below 0.09; frame 6 gives 0.1 and triggers
    // it.
    action->onUpdate = [&](float t) {
        if (t >= 0.09f) {
            node->stopAction(action);
        }
    };
    node->runAction(action);
    step(20);
    EXPECT_EQ(action->times.size(), 6u); // stopped on the 6th frame (t = 0.1)
    EXPECT_EQ(action->stops, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SequenceStoppedFromOutsideStopsItsRunningMemberOnce) {
    Node* node = addNode();
    auto* inner = RecordingAction::create(1.f);
    const RefPtr<RecordingAction> keep(inner);
    // The callback after the inner action fails the test if it is ever reached. It would be due at
    // 1.05 s, and the 66 frames stepped in all last 1.1 s, long enough to reveal a sequence that
    // kept running after the stop.
    node->runAction(Sequence::create({DelayTime::create(0.05f), inner, CallFunc::create([] { FAIL(); })}));
    step(6);
    node->stopAllActions();
    step(60);
    EXPECT_EQ(inner->stops, 1);
    // The delay ends on frame 3, where the inner action gets its first update; frames 4 to 6 bring
    // the other three.
    EXPECT_EQ(inner->times.size(), 4u);
}

TEST_F(ActionTest, RemoveSelfDetachesAtOnceAndDestroysAtTheEndOfTheFrame) {
    ProbeNode* node = ProbeNode::create();
    m_scene->addChild(node);
    int calls = 0;
    node->runAction(Sequence::create(
        {DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create([&] { ++calls; })}));
    // The delay of 0.1 s lasts 6 frames, so after 5 the node must still be in the scene. The sixth
    // removes and destroys it, which is why the checks after that step use the counters and the
    // scene but no longer `node`.
    step(5);
    EXPECT_EQ(node->getParent(), m_scene);
    step(1);
    EXPECT_EQ(ProbeNode::s_alive, 0);
    EXPECT_EQ(m_scene->getChildrenCount(), 0u);
    EXPECT_EQ(calls, 0); // the cleanup stopped the rest of the sequence
    EXPECT_EQ(director()->getActionManager()->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, CallbackMayRemoveAndTouchItsOwnTarget) {
    ProbeNode* node = ProbeNode::create();
    m_scene->addChild(node);
    // Starts at -1 so that a callback that never ran can't pass for one that saw a count of 0 or
    // 1.
    int aliveInside = -1;
    // The MoveBy after the callback leaves the sequence with work to do at the moment its target
    // is removed, so the sequence has to cope with losing its node between two members.
    node->runAction(Sequence::create({DelayTime::create(0.05f), CallFunc::create([&] {
                                          node->removeFromParent();
                                          node->setPosition(5.f, 5.f); // still alive in this frame
                                          aliveInside = ProbeNode::s_alive;
                                      }),
                                      MoveBy::create(1.f, {10.f, 0.f})}));
    step(3);
    EXPECT_EQ(aliveInside, 1);
    EXPECT_EQ(ProbeNode::s_alive, 0);
}

TEST_F(ActionTest, ActionsWaitWhileTheirTargetIsOffTheTree) {
    Node* node = Node::create();
    // Keeps the node alive during the times when it has no parent.
    const RefPtr<Node> keep(node);
    node->runAction(MoveTo::create(0.1f, {60.f, 0.f}));
    // Ten frames are longer than the whole 0.1 s move, so if time counted while the node is off
    // the tree, it would arrive at once. In the scene, 3 frames bring it half way to 30; the same
    // wait after the removal changes nothing, and 3 more frames finish the move.
    step(10);
    EXPECT_EQ(node->getPositionX(), 0.f);
    m_scene->addChild(node);
    step(3);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30.f);
    node->removeFromParentAndCleanup(false); // kept, paused
    step(10);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30.f);
    m_scene->addChild(node);
    step(3);
    EXPECT_EQ(node->getPositionX(), 60.f);
}

TEST_F(ActionTest, RepeatCountsRoundsAndCloneRunsIndependently) {
    Node* a = addNode();
    Node* b = addNode();
    int calls = 0;
    auto* round = Sequence::create({MoveBy::create(0.1f, {10.f, 0.f}), CallFunc::create([&] { ++calls; })});
    a->runAction(Repeat::create(round, 3));
    // The clone carries the same callback, so both nodes raise `calls`, but each keeps its own
    // progress.
    b->runAction(round->clone());
    // In 0.25 s `a` completes rounds at 10 and 20 and is half way through the third, at 25, with
    // two calls; `b` completes its single round, at 10, with one. The second step finishes the
    // third round of `a` at 30 and brings the fourth call; `b` adds nothing more.
    step(1, 0.25f); // a: two rounds and a half; b: one round
    EXPECT_EQ(calls, 3);
    EXPECT_FLOAT_EQ(a->getPositionX(), 25.f);
    EXPECT_EQ(b->getPositionX(), 10.f);
    step(1, 0.25f);
    EXPECT_EQ(calls, 4);
    EXPECT_FLOAT_EQ(a->getPositionX(), 30.f);
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatForeverKeepsTheLeftoverOfEachRound) {
    Node* node = addNode();
    node->runAction(RepeatForever::create(MoveBy::create(0.1f, {1.f, 0.f})));
    // One second holds ten rounds of 0.1 s, each moving the node by 1. Time lost between rounds
    // would leave it short of 10. The action never finishes, so it still counts as running.
    step(60);
    EXPECT_NEAR(node->getPositionX(), 10.f, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, ShowHideAndTagLookup) {
    Node* node = addNode();
    // runAction returns the action it was given, so the tag can be set after the start. Once the
    // sequence has ended after 3 frames, the lookup by tag must find nothing, and `hide` is not
    // used again.
    Action* hide = node->runAction(Sequence::create({DelayTime::create(0.05f), Hide::create()}));
    hide->setTag(7);
    EXPECT_EQ(node->getActionByTag(7), hide);
    step(3);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    node->runAction(Show::create());
    step();
    EXPECT_TRUE(node->isVisible());
}
