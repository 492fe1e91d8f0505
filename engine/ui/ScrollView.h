#pragma once

#include "engine/ui/Layout.h"

namespace engine {

// A clipping panel with an inner container that the finger drags. Children added with addChild
// go into the inner container. A touch that moves more than a few units starts a drag: the
// widget that received BEGAN gets CANCELED and the container follows the finger, held inside
// its bounds. At first the container's top is aligned with the view's top.
class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };

    static ScrollView* create();
    bool init() override;

    Layout* getInnerContainer() const { return m_inner; }
    // Never smaller than the view itself.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    void setDirection(Direction direction) { m_direction = direction; }
    Direction getDirection() const { return m_direction; }
    void jumpToTop();
    void jumpToBottom();
    // Moves the container by `delta` in the view's units (a positive y raises it, showing what
    // lies further down), held inside its bounds as a drag is.
    void scrollBy(const Vec2& delta);
    // The design units one notch of a mouse wheel scrolls (a touchpad sends fractions of one).
    static constexpr float kWheelStep = 100.f;
    // The wheel turned `notches` away from the player (fewer than none: towards): a vertical
    // view shows what lies further up, a horizontal one what lies further left, held inside its
    // bounds. True when the container moved.
    bool scrollByWheel(float notches);

    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void setContentSize(const Size& size) override;

    bool onTouchBegan(const Vec2& worldPoint) override;
    void onTouchMoved(const Vec2& worldPoint) override;
    void onTouchEnded(const Vec2& worldPoint) override;
    void onTouchCancelled(const Vec2& worldPoint) override;
    // Called by the dispatcher for a touch that began on a descendant: returns true when the
    // scroll view takes the touch over (the descendant then gets CANCELED).
    bool interceptTouchMove(const Vec2& beganWorldPoint, const Vec2& worldPoint);
    bool isDragging() const { return m_dragging; }

    Node* clone() const override;

protected:
    void clampInner();
    // Sets the container's size, keeping what lay above the view's top (of oldViewHeight) there.
    void resizeInner(float oldViewHeight, const Size& size);

    Layout* m_inner = nullptr; // a child of this view
    Direction m_direction = Direction::VERTICAL;
    bool m_dragging = false;
    Vec2 m_lastTouch;
};

} // namespace engine
