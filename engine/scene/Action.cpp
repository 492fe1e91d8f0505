/*
 * Supplies the default behaviour and timekeeping that concrete actions build on. Starting an
 * action resets its progress, and stepping it turns the time passed into calls of update. An
 * interval passes the fraction of its duration reached, an instant action passes 1 once.
 */
#include "engine/scene/Action.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

Action* Action::reverse() const {
    return clone();
}

void Action::startWithTarget(Node* target) {
    m_originalTarget = target;
    m_target = target;
}

void Action::stop() {
    m_target = nullptr;
}

bool Action::isDone() const {
    return true;
}

void Action::update(float /*t*/) {}

FiniteTimeAction* FiniteTimeAction::reverse() const {
    return clone();
}

bool ActionInterval::initWithDuration(float duration) {
    // Negated so that NaN, which fails every comparison, is refused too.
    if (!(duration >= 0.f)) {
        logWarning("ActionInterval: invalid duration %f, using 0", static_cast<double>(duration));
        m_duration = 0.f;
        return false;
    }
    m_duration = duration;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0.0;
    m_firstTick = true;
}

// Without the first-tick flag a zero-duration action would count as done before any step had
// applied update(1).
bool ActionInterval::isDone() const {
    return !m_firstTick && m_elapsed >= m_duration;
}

StepResult ActionInterval::step(double dt) {
    m_firstTick = false;
    const double duration = m_duration;
    m_elapsed += dt;
    if (timeReached(m_elapsed, duration)) {
        // With a duration of 0.5 and 0.4 elapsed, a step of 0.25 leaves 0.15 unused.
        const double unused = std::max(0.0, m_elapsed - duration);
        m_elapsed = duration;
        update(1.f);
        return {true, unused};
    }
    update(static_cast<float>(std::min(1.0, m_elapsed / duration)));
    return {};
}

ActionInterval* ActionInterval::reverse() const {
    return clone();
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_done = false;
}

StepResult ActionInstant::step(double dt) {
    if (!m_done) {
        m_done = true;
        update(1.f);
    }
    return {true, dt};
}

ActionInstant* ActionInstant::reverse() const {
    return clone();
}

} // namespace engine
