#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Node;
class Widget;

// Routes the single pointer to widgets of the running scene. On a press, the topmost
// touch-enabled visible widget whose hitTest accepts the point (drawing order reversed:
// higher z first, later arrivals first, children above parents) gets BEGAN; it keeps the
// touch until release. Points are in design units (y up).
class TouchDispatcher {
public:
    void touchBegan(const Vec2& designPoint);
    void touchMoved(const Vec2& designPoint);
    void touchEnded(const Vec2& designPoint);
    // Takes the touch away: the widget that has it gets CANCELED.
    void touchCancelled();
    // The widget holding the current touch, if any.
    Widget* getActiveWidget() const { return m_active.get(); }
    bool isTouching() const { return m_touching; }

private:
    Widget* findTarget(Node* root, const Vec2& point);

    RefPtr<Widget> m_active;
    Vec2 m_began;
    bool m_touching = false;
};

} // namespace engine
