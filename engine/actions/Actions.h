#pragma once

// Every timed action the game uses.
#include "engine/base/Geometry.h"
#include "engine/scene/Action.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace engine {

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* clone() const override;

protected:
    Vec2 m_start, m_end;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;
    MoveBy* reverse() const override;

protected:
    Vec2 m_start, m_delta;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;

protected:
    float m_startX = 1.f, m_startY = 1.f, m_endX = 1.f, m_endY = 1.f;
};

class RotateTo : public ActionInterval {
public:
    // Turns the shorter way to the given angle (degrees, clockwise).
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;

protected:
    float m_start = 0.f, m_end = 0.f, m_delta = 0.f;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaDegrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;

protected:
    float m_start = 0.f, m_delta = 0.f;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;

protected:
    std::uint8_t m_from = 255, m_to = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;
};

// A turn about the node's vertical axis, drawn as a flip (Node::setFlipAngle): the angle goes
// from angleZ to angleZ + deltaAngleZ. The radius and x-angle parameters are kept for
// completeness and do not change the drawing.
class OrbitCamera : public ActionInterval {
public:
    static OrbitCamera* create(float duration, float radius, float deltaRadius, float angleZ,
                               float deltaAngleZ, float angleX, float deltaAngleX);
    void update(float t) override;
    OrbitCamera* clone() const override;

protected:
    float m_radius = 1.f, m_deltaRadius = 0.f, m_angleZ = 0.f, m_deltaAngleZ = 0.f, m_angleX = 0.f,
          m_deltaAngleX = 0.f;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    void update(float t) override;
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
};

// Runs its actions one after another; time left over by one goes to the next in the same step.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override;
    StepResult step(double dt) override;
    // Driven by normalised time (inside an ease): steps forward to t · duration.
    void update(float t) override;
    Sequence* clone() const override;
    Sequence* reverse() const override;
    ~Sequence() override;

protected:
    std::vector<FiniteTimeAction*> m_actions; // retained
    std::size_t m_current = 0;
};

// Runs its actions together; done when the longest is.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override;
    StepResult step(double dt) override;
    // Driven by normalised time (inside an ease): steps forward to t · duration.
    void update(float t) override;
    Spawn* clone() const override;
    Spawn* reverse() const override;
    ~Spawn() override;

protected:
    std::vector<FiniteTimeAction*> m_actions; // retained
};

class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override;
    StepResult step(double dt) override;
    // Driven by normalised time (inside an ease): steps forward to t · duration.
    void update(float t) override;
    Repeat* clone() const override;
    ~Repeat() override;

protected:
    FiniteTimeAction* m_inner = nullptr; // retained
    unsigned m_times = 1, m_done = 0;
};

class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    void startWithTarget(Node* target) override;
    bool isDone() const override { return false; }
    StepResult step(double dt) override;
    RepeatForever* clone() const override;
    ~RepeatForever() override;

protected:
    ActionInterval* m_inner = nullptr; // retained
};

// Runs the inner action with its normalised time passed through a curve (0 → 0, 1 → 1).
// `reverseCurve` is the curve of the reversed ease (sine in turns into sine out).
class ActionEase : public ActionInterval {
public:
    using Curve = float (*)(float);
    static ActionEase* create(ActionInterval* action, Curve curve, Curve reverseCurve);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionEase* clone() const override;
    ActionEase* reverse() const override;
    ~ActionEase() override;
    ActionInterval* getInnerAction() const { return m_inner; }

protected:
    ActionInterval* m_inner = nullptr; // retained
    Curve m_curve = nullptr;
    Curve m_reverseCurve = nullptr;
};

// The sine eases the game uses: each makes an ActionEase with its curve.
struct EaseSineIn {
    static ActionEase* create(ActionInterval* action);
};
struct EaseSineOut {
    static ActionEase* create(ActionInterval* action);
};
struct EaseSineInOut {
    static ActionEase* create(ActionInterval* action);
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    void update(float t) override;
    CallFunc* clone() const override;

protected:
    std::function<void()> m_fn;
};

// Removes its target from the parent (destruction deferred to the end of the frame).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;
    RemoveSelf* clone() const override;

protected:
    bool m_cleanup = true;
};

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
    Show* clone() const override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
    Hide* clone() const override;
};

} // namespace engine
