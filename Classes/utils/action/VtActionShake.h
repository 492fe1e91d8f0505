#pragma once

#include "engine/scene/Action.h"

// A uniform random float in [min, max] from the standard library's rand(); in single
// precision the largest values of rand() round to 1, so max itself can come out.
float fgRangeRand(float min, float max);

// Jitters its target around the position it had when the action started: every step jumps to
// a fresh random offset within ± the strengths (points); stopping puts the target back.
class VtActionShake : public engine::ActionInterval {
public:
    static VtActionShake* create(float duration, float strength);
    // Handed back whatever initWithDuration answers.
    static VtActionShake* create(float duration, float strengthX, float strengthY);
    using engine::ActionInterval::initWithDuration;
    bool initWithDuration(float duration, float strengthX, float strengthY);
    ~VtActionShake() override = default;

    VtActionShake* clone() const override;
    // Both strengths negated: the same range of offsets.
    VtActionShake* reverse() const override;
    void startWithTarget(engine::Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    VtActionShake() = default;

private:
    float m_startX = 0.f;
    float m_startY = 0.f;
    float m_strengthX = 0.f;
    float m_strengthY = 0.f;
};
