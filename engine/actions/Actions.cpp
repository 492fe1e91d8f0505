/*
 * Moves, scales, turns, fades, shows or hides a node, at once or over time, and combines such
 * changes in order, together, repeated or along a sine curve. The create() functions return
 * autoreleased actions; startWithTarget() readies one for a node, and update(t) applies progress
 * t. Composites retain their members and drive them with step(), handing on the time a member
 * leaves unused, while an ease bends t and calls the inner update(), which composites turn back
 * into steps. A null m_target means not running, so a composite's step() checks it after a member
 * has run: a callback may have stopped everything.
 */
#include "engine/actions/Actions.h"

#include "engine/base/Motion.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// The end value exactly at t = 1 (a + (b − a)·1 is not always b in float).
float lerp(float a, float b, float t) {
    return t >= 1.f ? b : a + (b - a) * t;
}

Vec2 lerp(Vec2 a, Vec2 b, float t) {
    return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)};
}

// The caller gets no reference of its own: whoever keeps the action beyond the pool's next drain
// must retain it, as the composites and the ease do with their members.
template <class T> T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

// Null entries are dropped here, which lets the composites' loops use their members without a
// check. Each retain is paired with the release in releaseAll().
std::vector<FiniteTimeAction*> retainAll(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> kept;
    for (FiniteTimeAction* action : actions) {
        if (action) {
            action->retain();
            kept.push_back(action);
        }
    }
    return kept;
}

void releaseAll(std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* action : actions) {
        action->release();
    }
    actions.clear();
}

// The copies are not retained here: they go straight into a composite's create(), which retains
// them through retainAll().
std::vector<FiniteTimeAction*> cloneAll(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(actions.size());
    for (const FiniteTimeAction* action : actions) {
        copies.push_back(action->clone());
    }
    return copies;
}

// A composite driven by an ease: time only moves forward (the sine curves are monotonic).
void stepTo(ActionInterval& action, float t) {
    // Progress becomes a step of the missing time: with a duration of 2 s, 0.5 s elapsed and t =
    // 0.5 the target is 1 s, so the action is stepped by 0.5 s.
    const double target = static_cast<double>(t) * action.getDuration();
    // The second condition finishes an action whose clock already stands at its end: a sequence of
    // callbacks alone lasts 0 s, so the target never exceeds the elapsed time, and only the zero
    // step at t = 1 runs them.
    if (target > action.getElapsed() || (t >= 1.f && !action.isDone())) {
        action.step(std::max(0.0, target - action.getElapsed()));
    }
}

} // namespace

// MoveTo / MoveBy

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* action = new MoveTo();
    action->initWithDuration(duration);
    action->m_end = position;
    return autoreleased(action);
}

// The start position is read here and not in create(), so a move inside a sequence sets out from
// where the earlier members left the node.
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void MoveTo::update(float t) {
    if (m_target) {
        m_target->setPosition(lerp(m_start, m_end, t));
    }
}

MoveTo* MoveTo::clone() const {
    return create(m_duration, m_end);
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* action = new MoveBy();
    action->initWithDuration(duration);
    action->m_delta = delta;
    return autoreleased(action);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

// Each position is worked out from the recorded start, not added to the last one, so rounding
// errors do not pile up. Position changes made by others during the move are overwritten at the
// next update.
void MoveBy::update(float t) {
    if (m_target) {
        m_target->setPosition(lerp(m_start, m_start + m_delta, t));
    }
}

MoveBy* MoveBy::clone() const {
    return create(m_duration, m_delta);
}
MoveBy* MoveBy::reverse() const {
    return create(m_duration, -m_delta);
}

// ScaleTo

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleTo();
    action->initWithDuration(duration);
    action->m_endX = scaleX;
    action->m_endY = scaleY;
    return autoreleased(action);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (m_target) {
        m_target->setScale(lerp(m_startX, m_endX, t), lerp(m_startY, m_endY, t));
    }
}

ScaleTo* ScaleTo::clone() const {
    return create(m_duration, m_endX, m_endY);
}

// RotateTo / RotateBy

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* action = new RotateTo();
    action->initWithDuration(duration);
    action->m_end = degrees;
    return autoreleased(action);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both angles within one turn, then the difference folded into −180…180.
    m_start = std::fmod(target->getRotation(), 360.f);
    // m_end itself stays unfolded, since update() sets exactly that angle at the end: a turn to
    // 370 ends at 370, not at 10.
    const float end = std::fmod(m_end, 360.f);
    // The remainder picks the shorter way round: from 350 to 10 the difference is −340, which
    // becomes +20, and from 10 to 350 it is 340, which becomes −20.
    m_delta = std::remainder(end - m_start, 360.f);
}

// With reduced motion a rotation never shows turning: the node keeps its angle for the action's
// time and takes the end angle as it ends (a lock's wiggle ends where it began).
void RotateTo::update(float t) {
    if (m_target && reducedMotion()) {
        m_target->setRotation(t >= 1.f ? m_end : m_start);
    } else if (m_target) {
        m_target->setRotation(t >= 1.f ? m_end : m_start + m_delta * t);
    }
}

RotateTo* RotateTo::clone() const {
    return create(m_duration, m_end);
}

RotateBy* RotateBy::create(float duration, float deltaDegrees) {
    auto* action = new RotateBy();
    action->initWithDuration(duration);
    action->m_delta = deltaDegrees;
    return autoreleased(action);
}

// Unlike RotateTo, nothing is folded into one turn, so a delta of 720 really turns the node twice.
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
}

// Both branches end at m_start + m_delta, so reduced motion changes what is seen on the way but
// not where the node ends.
void RotateBy::update(float t) {
    if (m_target && reducedMotion()) {
        m_target->setRotation(t >= 1.f ? m_start + m_delta : m_start);
    } else if (m_target) {
        m_target->setRotation(lerp(m_start, m_start + m_delta, t));
    }
}

RotateBy* RotateBy::clone() const {
    return create(m_duration, m_delta);
}
RotateBy* RotateBy::reverse() const {
    return create(m_duration, -m_delta);
}

// FadeTo / FadeIn / FadeOut

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    auto* action = new FadeTo();
    action->initWithDuration(duration);
    action->m_to = opacity;
    return autoreleased(action);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (m_target) {
        const float value = lerp(static_cast<float>(m_from), static_cast<float>(m_to), t);
        // Rounding comes before the narrowing: 255 to 0 at t = 0.5 gives 127.5 and so 128. The
        // clamp keeps a value below 0, which a negative t could give, from wrapping round in the
        // 8-bit cast.
        m_target->setOpacity(static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)));
    }
}

FadeTo* FadeTo::clone() const {
    return create(m_duration, m_to);
}

// Only the end value is fixed: a node that is already half visible fades in from there, because
// FadeTo reads the opacity at the start.
FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    action->initWithDuration(duration);
    action->m_to = 255;
    return autoreleased(action);
}

FadeIn* FadeIn::clone() const {
    return create(m_duration);
}
// The reverse fades to 0, whatever opacity the node had before the fade in.
FadeTo* FadeIn::reverse() const {
    return FadeOut::create(m_duration);
}

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut();
    action->initWithDuration(duration);
    action->m_to = 0;
    return autoreleased(action);
}

FadeOut* FadeOut::clone() const {
    return create(m_duration);
}
FadeTo* FadeOut::reverse() const {
    return FadeIn::create(m_duration);
}

// OrbitCamera

// Seven parameters: the turn is described the way the game's scene data gives it.
// NOLINTNEXTLINE(readability-function-size)
OrbitCamera* OrbitCamera::create(float duration, float radius, float deltaRadius, float angleZ,
                                 float deltaAngleZ, float angleX, float deltaAngleX) {
    auto* action = new OrbitCamera();
    action->initWithDuration(duration);
    action->m_radius = radius;
    action->m_deltaRadius = deltaRadius;
    action->m_angleZ = angleZ;
    action->m_deltaAngleZ = deltaAngleZ;
    action->m_angleX = angleX;
    action->m_deltaAngleX = deltaAngleX;
    return autoreleased(action);
}

// Only the z angle and its delta set the flip. They are absolute, so the node's own flip angle at
// the start plays no part; the radius and x values are kept for clone() to pass on.
void OrbitCamera::update(float t) {
    // With reduced motion the node keeps facing the viewer for the turn's time.
    if (m_target && reducedMotion()) {
        m_target->setFlipAngle(0.f);
    } else if (m_target) {
        m_target->setFlipAngle(lerp(m_angleZ, m_angleZ + m_deltaAngleZ, t));
    }
}

OrbitCamera* OrbitCamera::clone() const {
    return create(m_duration, m_radius, m_deltaRadius, m_angleZ, m_deltaAngleZ, m_angleX, m_deltaAngleX);
}

// DelayTime

DelayTime* DelayTime::create(float duration) {
    auto* action = new DelayTime();
    action->initWithDuration(duration);
    return autoreleased(action);
}

// Nothing to apply: the delay exists only through its duration, which holds back the next member
// of a sequence or lengthens a spawn.
void DelayTime::update(float /*t*/) {}
DelayTime* DelayTime::clone() const {
    return create(m_duration);
}
DelayTime* DelayTime::reverse() const {
    return create(m_duration);
}

// Sequence

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

// The duration is the sum over the kept members, so nulls add nothing: 0.2 s, null and 0.3 s make
// 0.5 s.
Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* sequence = new Sequence();
    sequence->m_actions = retainAll(actions);
    float total = 0.f;
    for (const FiniteTimeAction* action : sequence->m_actions) {
        total += action->getDuration();
    }
    sequence->initWithDuration(total);
    return autoreleased(sequence);
}

Sequence::~Sequence() {
    releaseAll(m_actions);
}

// Only the first member starts now. The others start in step() when their turn comes, so each
// reads the node as its predecessor left it.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_current = 0;
    if (!m_actions.empty()) {
        m_actions.front()->startWithTarget(target);
    }
}

// One member at most is running: those before m_current were stopped as they finished, and those
// after it have not started. It is stopped before the base class, while m_target still tells that
// the sequence runs.
void Sequence::stop() {
    if (m_target && m_current < m_actions.size()) {
        m_actions[m_current]->stop();
    }
    ActionInterval::stop();
}

// Without the first-tick test an empty sequence would count as done before it had been stepped at
// all.
bool Sequence::isDone() const {
    return !m_firstTick && m_current >= m_actions.size();
}

// One step can pass through several members. With members of 0.2 s and 0.3 s, a step of 0.25 s
// ends the first with 0.05 s unused, starts the second and steps it by 0.05 s, so no time is lost
// at the joint. Zero-length members run within the same step.
StepResult Sequence::step(double dt) {
    m_firstTick = false;
    m_elapsed += dt;
    double left = dt;
    while (m_current < m_actions.size()) {
        FiniteTimeAction* action = m_actions[m_current];
        const StepResult member = action->step(left);
        if (!m_target) {
            return {}; // stopped from inside the step (a callback stopping its target's actions)
        }
        if (!member.done) {
            return {};
        }
        left = member.unused;
        action->stop();
        if (++m_current < m_actions.size()) {
            m_actions[m_current]->startWithTarget(m_target);
        }
    }
    // The whole dt was added above, so the clock may have run past the end: a first step of 0.6 s
    // through 0.5 s of members leaves 0.1 s for the caller and the clock at 0.5 s.
    m_elapsed = m_duration;
    return {true, left};
}

void Sequence::update(float t) {
    stepTo(*this, t);
}

Sequence* Sequence::clone() const {
    return create(cloneAll(m_actions));
}

// Both the order and each member are reversed: a move by +10 and then a wait become the wait and
// then a move by −10.
Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = m_actions.rbegin(); it != m_actions.rend(); ++it) {
        reversed.push_back((*it)->reverse());
    }
    return create(reversed);
}

// Spawn

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* spawn = new Spawn();
    spawn->m_actions = retainAll(actions);
    float longest = 0.f;
    for (const FiniteTimeAction* action : spawn->m_actions) {
        longest = std::max(longest, action->getDuration());
    }
    spawn->initWithDuration(longest);
    return autoreleased(spawn);
}

Spawn::~Spawn() {
    releaseAll(m_actions);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (FiniteTimeAction* action : m_actions) {
        action->startWithTarget(target);
    }
}

void Spawn::stop() {
    // Members that finished were stopped when they did.
    if (m_target) {
        for (FiniteTimeAction* action : m_actions) {
            if (!action->isDone()) {
                action->stop();
            }
        }
    }
    ActionInterval::stop();
}

// An empty spawn has no member left to wait for, so it is done after its first step.
bool Spawn::isDone() const {
    return !m_firstTick && std::all_of(m_actions.begin(), m_actions.end(),
                                       [](const FiniteTimeAction* action) { return action->isDone(); });
}

// Every unfinished member gets the full dt, as they run side by side. With members of 0.2 s and
// 0.5 s, a first step of 0.6 s leaves 0.4 s and 0.1 s unused, and the smaller, 0.1 s, is handed
// on.
StepResult Spawn::step(double dt) {
    m_firstTick = false;
    m_elapsed += dt;
    // The spawn ends with its longest member: what that one leaves over is the spawn's.
    double left = dt;
    bool done = true;
    for (FiniteTimeAction* action : m_actions) {
        if (action->isDone()) {
            continue;
        }
        const StepResult member = action->step(dt);
        // Stopped by a member's callback: the remaining members were stopped with the spawn and
        // must not be stepped in this frame.
        if (!m_target) {
            return {};
        }
        if (member.done) {
            action->stop();
            left = std::min(left, member.unused);
        } else {
            done = false;
        }
    }
    return done ? StepResult{true, left} : StepResult{};
}

void Spawn::update(float t) {
    stepTo(*this, t);
}

Spawn* Spawn::clone() const {
    return create(cloneAll(m_actions));
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (const FiniteTimeAction* action : m_actions) {
        reversed.push_back(action->reverse());
    }
    return create(reversed);
}

// Repeat / RepeatForever

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    auto* repeat = new Repeat();
    if (action) {
        action->retain();
    }
    repeat->m_inner = action;
    // A null action means zero rounds, and that alone keeps startWithTarget(), stop() and step()
    // from using the null m_inner.
    repeat->m_times = action ? times : 0;
    repeat->initWithDuration(action ? action->getDuration() * static_cast<float>(times) : 0.f);
    return autoreleased(repeat);
}

Repeat::~Repeat() {
    if (m_inner) {
        m_inner->release();
    }
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_done = 0;
    if (m_times > 0) {
        m_inner->startWithTarget(target);
    }
}

void Repeat::stop() {
    if (m_target && m_done < m_times) {
        m_inner->stop();
    }
    ActionInterval::stop();
}

bool Repeat::isDone() const {
    return !m_firstTick && m_done >= m_times;
}

// Leftover time flows into the next round: three rounds of 0.5 s stepped by 1.2 s finish two and
// put 0.2 s into the third.
StepResult Repeat::step(double dt) {
    m_firstTick = false;
    m_elapsed += dt;
    double left = dt;
    while (m_done < m_times) {
        const StepResult round = m_inner->step(left);
        if (!m_target || !round.done) {
            return {};
        }
        left = round.unused;
        m_inner->stop();
        if (++m_done < m_times) {
            // A new start makes the inner action read the node again, so a repeated MoveBy goes on
            // from where the last round ended.
            m_inner->startWithTarget(m_target);
        }
    }
    return {true, left};
}

void Repeat::update(float t) {
    stepTo(*this, t);
}

Repeat* Repeat::clone() const {
    return create(m_inner ? m_inner->clone() : nullptr, m_times);
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    auto* repeat = new RepeatForever();
    if (action) {
        action->retain();
    }
    repeat->m_inner = action;
    repeat->initWithDuration(action ? action->getDuration() : 0.f);
    return autoreleased(repeat);
}

RepeatForever::~RepeatForever() {
    if (m_inner) {
        m_inner->release();
    }
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (m_inner) {
        m_inner->startWithTarget(target);
    }
}

// Never reports done, so inside a sequence the members after it are not reached; it runs until it
// is stopped.
StepResult RepeatForever::step(double dt) {
    m_firstTick = false;
    m_elapsed += dt;
    if (!m_inner) {
        return {};
    }
    double left = dt;
    // Each round that ends hands its leftover to the next; a zero-length round runs once a frame.
    for (;;) {
        const StepResult round = m_inner->step(left);
        if (!m_target || !round.done) {
            return {};
        }
        left = round.unused;
        m_inner->stop();
        // The restart comes before the test for leaving the loop, so the inner action is already
        // running when the next frame steps it. Without the zero-length test a round that uses up
        // no time would keep the loop going for ever.
        m_inner->startWithTarget(m_target);
        if (left <= 0.0 || m_inner->getDuration() <= 0.f) {
            return {};
        }
    }
}

RepeatForever* RepeatForever::clone() const {
    return create(m_inner ? m_inner->clone() : nullptr);
}

// Easing

ActionEase* ActionEase::create(ActionInterval* action, Curve curve, Curve reverseCurve) {
    auto* ease = new ActionEase();
    ease->m_curve = curve;
    ease->m_reverseCurve = reverseCurve;
    if (action) {
        action->retain();
        ease->m_inner = action;
        ease->initWithDuration(action->getDuration());
    } else {
        ease->initWithDuration(0.f);
    }
    return autoreleased(ease);
}

ActionEase::~ActionEase() {
    if (m_inner) {
        m_inner->release();
    }
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (m_inner) {
        m_inner->startWithTarget(target);
    }
}

void ActionEase::stop() {
    if (m_inner && m_target) {
        m_inner->stop();
    }
    ActionInterval::stop();
}

// The inner action's own clock is bypassed: a plain action sets its value for the bent progress
// directly, while a sequence, spawn or repeat goes through stepTo(), which cannot step backwards
// and so needs a curve that never falls.
void ActionEase::update(float t) {
    if (m_inner) {
        m_inner->update(m_curve(t));
    }
}

ActionEase* ActionEase::clone() const {
    return create(m_inner ? m_inner->clone() : nullptr, m_curve, m_reverseCurve);
}

// The curves change places, so the reversed action retraces the same motion backwards, and
// reversing twice brings back the first curve.
ActionEase* ActionEase::reverse() const {
    return create(m_inner ? m_inner->reverse() : nullptr, m_reverseCurve, m_curve);
}

namespace {

constexpr double kHalfPi = std::numbers::pi / 2.0;

// The easing curves, with exact end points.
float sineIn(float t) {
    // An end of exactly 1 matters, because lerp(), RotateTo and stepTo() take t >= 1 as the sign
    // to finish. Halfway through, this slow start has covered about 0.29 of the way and sineOut()
    // about 0.71.
    return t <= 0.f ? 0.f : t >= 1.f ? 1.f : static_cast<float>(1.0 - std::cos(t * kHalfPi));
}
float sineOut(float t) {
    return t <= 0.f ? 0.f : t >= 1.f ? 1.f : static_cast<float>(std::sin(t * kHalfPi));
}
float sineInOut(float t) {
    return t <= 0.f   ? 0.f
           : t >= 1.f ? 1.f
                      : static_cast<float>(-(std::cos(std::numbers::pi * t) - 1.0) / 2.0);
}

} // namespace

ActionEase* EaseSineIn::create(ActionInterval* action) {
    return ActionEase::create(action, sineIn, sineOut);
}
ActionEase* EaseSineOut::create(ActionInterval* action) {
    return ActionEase::create(action, sineOut, sineIn);
}
ActionEase* EaseSineInOut::create(ActionInterval* action) {
    // The curve is symmetric about its middle, where it gives 0.5, so it serves as its own
    // reverse.
    return ActionEase::create(action, sineInOut, sineInOut);
}

// Instant actions

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* action = new CallFunc();
    action->m_fn = std::move(fn);
    return autoreleased(action);
}

void CallFunc::update(float /*t*/) {
    if (m_fn) {
        // A copy: the callback may drop the last other reference to what it captured.
        const std::function<void()> fn = m_fn;
        fn();
    }
}

// The function object is copied with its captures: captured values are separate in the clone,
// while captured pointers still lead to the same objects.
CallFunc* CallFunc::clone() const {
    return create(m_fn);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* action = new RemoveSelf();
    action->m_cleanup = cleanup;
    return autoreleased(action);
}

// Removal is the last thing done, so update() reads nothing of the action afterwards, when the
// node may already have dropped it.
void RemoveSelf::update(float /*t*/) {
    if (m_target) {
        m_target->removeFromParentAndCleanup(m_cleanup);
    }
}

RemoveSelf* RemoveSelf::clone() const {
    return create(m_cleanup);
}

Show* Show::create() {
    return autoreleased(new Show());
}

void Show::update(float /*t*/) {
    if (m_target) {
        m_target->setVisible(true);
    }
}

Show* Show::clone() const {
    return create();
}

Hide* Hide::create() {
    return autoreleased(new Hide());
}

void Hide::update(float /*t*/) {
    if (m_target) {
        m_target->setVisible(false);
    }
}

Hide* Hide::clone() const {
    return create();
}

} // namespace engine
