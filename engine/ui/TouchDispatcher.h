#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/DirectorLink.h"
#include "engine/ui/Widget.h"

namespace engine {

class Node;
class Scene;
class ScrollView;

// Routes the single pointer to widgets of the running scene. On a press, the topmost
// touch-enabled visible widget whose hitTest accepts the point (drawing order reversed:
// higher z first, later arrivals first, children above parents) gets BEGAN; it keeps the
// touch until release, or until it leaves the running tree: then it gets CANCELED at once
// (from Widget::onExit, while its owner is alive) and the rest of the touch reaches nothing.
// Points are in design units (y up).
//
// It serves the running scene of the Director that was current when it was made (an engine
// context makes its own after its Director); once that Director is gone, touches reach nothing.
class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    void touchBegan(const Vec2& designPoint, TouchKind kind = TouchKind::FINGER);
    void touchMoved(const Vec2& designPoint);
    void touchEnded(const Vec2& designPoint);
    // The mouse wheel turned `notches` over the point (ScrollView::scrollByWheel): the nearest
    // scroll view above the topmost touch-enabled widget there, that widget included, scrolls.
    // Over anything else (a dialog's cover, a button outside every list, nothing) nothing
    // moves. True when a view scrolled.
    bool wheel(const Vec2& designPoint, float notches);
    // Takes the touch away: the widget that has it gets CANCELED.
    void touchCancelled();
    // The widget holding the current touch, if any.
    Widget* getActiveWidget() const { return m_active.get(); }
    bool isTouching() const { return m_touching; }
    TouchKind getTouchKind() const { return m_kind; }
    // Whether the keys (or a pad) were used after the pointer last pressed: whoever takes a
    // key says so (keysUsed), and every press of a finger or the mouse ends it.
    bool keysLead() const { return m_keysLead; }
    void keysUsed() { m_keysLead = true; }
    // Called by a held widget leaving the running tree: its touch is cancelled now.
    void widgetLeft(Widget* widget);

private:
    // Offers BEGAN to the widgets under the point, topmost first; the one that accepts.
    RefPtr<Widget> findTarget(Node* root, const Vec2& point);
    // Takes hold of `widget` for the current touch (nullptr: nothing holds it).
    void hold(const RefPtr<Widget>& widget);
    // Lets go of the held widget and hands it over.
    RefPtr<Widget> letGo();
    void cancelActive(const Vec2& point);
    Scene* runningScene() const;
    // True while `node` is part of the running tree of this dispatcher's Director.
    bool inRunningTree(const Node* node) const;
    // The nearest scroll view above the active widget that takes this move over, if any.
    ScrollView* interceptingScrollView(const Vec2& point) const;

    // Owned while the touch lasts, so a handler may remove the widget from the tree.
    RefPtr<Widget> m_active;
    RefPtr<DirectorLink> m_director;
    Vec2 m_began;
    Vec2 m_last;
    bool m_touching = false;
    TouchKind m_kind = TouchKind::FINGER;
    bool m_keysLead = false;
};

} // namespace engine
