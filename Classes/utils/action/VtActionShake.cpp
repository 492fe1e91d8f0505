/*
 * Shakes a node by placing it at a new random offset on each update. startWithTarget() records the
 * position that the offsets are added to, and stop() restores it. The strengths are the
 * half-widths of the range on each axis.
 */
#include "utils/action/VtActionShake.h"

#include "engine/base/Motion.h"
#include "engine/scene/Node.h"

#include <cstdlib>

float fgRangeRand(float min, float max) {
    const float r = static_cast<float>(std::rand()) / 2147483648.0f;
    // A draw of 1073741824 gives r = 0.5, which in [-4, 4] lands on 0.
    return min + r * (max - min);
}

VtActionShake* VtActionShake::create(float duration, float strength) {
    return create(duration, strength, strength);
}

VtActionShake* VtActionShake::create(float duration, float strengthX, float strengthY) {
    auto* action = new VtActionShake();
    action->initWithDuration(duration, strengthX, strengthY);
    action->autorelease();
    return action;
}

bool VtActionShake::initWithDuration(float duration, float strengthX, float strengthY) {
    if (!ActionInterval::initWithDuration(duration)) {
        return false;
    }
    m_strengthX = strengthX;
    m_strengthY = strengthY;
    return true;
}

VtActionShake* VtActionShake::clone() const {
    return create(m_duration, m_strengthX, m_strengthY);
}

VtActionShake* VtActionShake::reverse() const {
    return create(m_duration, -m_strengthX, -m_strengthY);
}

void VtActionShake::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getPositionX();
    m_startY = target->getPositionY();
}

void VtActionShake::update(float /*t*/) {
    const float dx = fgRangeRand(-m_strengthX, m_strengthX);
    const float dy = fgRangeRand(-m_strengthY, m_strengthY);
    // Reduced motion: the same draws from the random source, no movement.
    if (!engine::reducedMotion()) {
        // Added to the recorded start, not to the current position, so the offsets never pile up
        // into a drift.
        m_target->setPosition(m_startX + dx, m_startY + dy);
    }
}

void VtActionShake::stop() {
    // Restored before the base class's stop(), while m_target is still at hand.
    if (m_target != nullptr) {
        m_target->setPosition(m_startX, m_startY);
    }
    ActionInterval::stop();
}
