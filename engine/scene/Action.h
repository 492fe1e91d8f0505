#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Time.h"

namespace engine {

class Node;

// A timed change applied to a node by the ActionManager, one frame at a time.
//
// Timing is exact: elapsed time is kept in double precision and every step hands back the
// time it did not use, so in a sequence the next action starts within the same frame and a
// callback after 0.2 s + 0.18 s fires on the first frame at or past 0.38 s, exactly once.
class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // Makes a fresh copy that can run on another target (the same parameters, not started).
    virtual Action* clone() const = 0;
    // The opposite action where it makes sense; otherwise a clone.
    virtual Action* reverse() const;

    virtual void startWithTarget(Node* target);
    // Called when the action finishes or is removed before finishing.
    virtual void stop();
    virtual bool isDone() const;
    // Advances by dt seconds: done once it has ended (isDone() says the same afterwards), and
    // the part of dt it did not use.
    virtual StepResult step(double dt) = 0;
    // Applies the state at normalised time t (0…1).
    virtual void update(float t);

    Node* getTarget() const { return m_target; }
    Node* getOriginalTarget() const { return m_originalTarget; }
    void setTarget(Node* target) { m_target = target; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    Action() = default;
    // Not owned: the ActionManager retains the target while the action runs.
    Node* m_target = nullptr;
    Node* m_originalTarget = nullptr;
    int m_tag = INVALID_TAG;
};

// An action with a duration (instant actions have 0).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }
    void setDuration(float duration) { m_duration = duration; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override;

protected:
    float m_duration = 0.f;
};

// An action stepped over its duration with the normalised time elapsed / duration.
// Derived actions override startWithTarget (call the base first), update(t), and clone/reverse.
class ActionInterval : public FiniteTimeAction {
public:
    // False when the duration is negative or not a number.
    bool initWithDuration(float duration);
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    StepResult step(double dt) override;
    double getElapsed() const { return m_elapsed; }
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override;

protected:
    double m_elapsed = 0.0;
    bool m_firstTick = true;
};

// Runs once, with no duration: update(1) on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return m_done; }
    void startWithTarget(Node* target) override;
    StepResult step(double dt) override;
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override;

protected:
    bool m_done = false;
};

} // namespace engine
