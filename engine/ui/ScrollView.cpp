/*
 * Scrolls by moving one inner container under a clipping view. Drags, wheel turns and resizes all
 * change the container's position and then pass through clampInner, which holds it in bounds. A
 * touch arrives either through onTouchBegan, when it lands on the view itself, or through
 * interceptTouchMove, when it is taken from a descendant; both prepare m_lastTouch, from which
 * onTouchMoved measures its first step. With y up, a container at y = 0 shows its bottom, and a
 * negative y shows what lies higher.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A finger that travels this far (design units) along a scroll axis is a drag, not a tap.
constexpr float kDragThreshold = 10.f;

} // namespace

ScrollView* ScrollView::create() {
    auto* view = new ScrollView();
    view->init();
    view->autorelease();
    return view;
}

bool ScrollView::init() {
    if (!Layout::init()) {
        return false;
    }
    m_clipping = true;
    m_touchEnabled = true;
    m_inner = Layout::create();
    // The qualified call is needed: this class's own addChild would forward the container into
    // itself.
    Layout::addChild(m_inner, 0); // the one child of the view itself; others go into m_inner
    m_inner->setContentSize(getContentSize());
    jumpToTop();
    return true;
}

void ScrollView::setInnerContainerSize(const Size& size) {
    // The view's height does not change here, so the current one serves as the old one.
    resizeInner(getContentSize().height, size);
}

void ScrollView::resizeInner(float oldViewHeight, const Size& size) {
    const Size& view = getContentSize();
    // Keep how much of the container lies above the view's top, so a list that shows its top
    // keeps showing it.
    const float hiddenAbove = m_inner->getPositionY() + m_inner->getContentSize().height - oldViewHeight;
    m_inner->setContentSize(Size(std::max(size.width, view.width), std::max(size.height, view.height)));
    // Example: view 400, container 1000 at y = -500, so 100 units are hidden above. Growing the
    // container to 1500 gives y = 400 + 100 - 1500 = -1000, and the same 100 units stay hidden.
    m_inner->setPositionY(view.height + hiddenAbove - m_inner->getContentSize().height);
    clampInner();
}

const Size& ScrollView::getInnerContainerSize() const {
    return m_inner->getContentSize();
}

void ScrollView::jumpToTop() {
    // A view of 400 with a container of 1000 gives y = -600, which puts both tops at 400. The x
    // position is left alone.
    m_inner->setPositionY(getContentSize().height - m_inner->getContentSize().height);
}

void ScrollView::jumpToBottom() {
    m_inner->setPositionY(0.f);
}

void ScrollView::scrollBy(const Vec2& delta) {
    m_inner->setPosition(m_inner->getPosition() + delta);
    clampInner();
}

bool ScrollView::scrollByWheel(float notches) {
    const Vec2 before = m_inner->getPosition();
    const float along = notches * kWheelStep;
    switch (m_direction) {
    case Direction::NONE:
        return false;
    case Direction::VERTICAL:
    case Direction::BOTH:
        // Lowering the container brings its upper part into view, hence the minus sign. A view
        // that scrolls both ways answers the wheel vertically only.
        scrollBy(Vec2(0.f, -along));
        break;
    case Direction::HORIZONTAL:
        scrollBy(Vec2(along, 0.f));
        break;
    }
    const Vec2 after = m_inner->getPosition();
    // Compared after clamping, so a wheel turned against the end of the list reports false.
    return after.x != before.x || after.y != before.y;
}

void ScrollView::addChild(Node* child) {
    m_inner->addChild(child);
}
void ScrollView::addChild(Node* child, int localZOrder) {
    m_inner->addChild(child, localZOrder);
}
void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    m_inner->addChild(child, localZOrder, tag);
}
void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    m_inner->addChild(child, localZOrder, name);
}

void ScrollView::setContentSize(const Size& size) {
    // Read before the base class stores the new size; resizeInner needs the old height to work out
    // what was hidden above the top.
    const float oldHeight = getContentSize().height;
    Layout::setContentSize(size);
    if (m_inner) { // null while Layout::init runs
        resizeInner(oldHeight, m_inner->getContentSize());
    }
}

bool ScrollView::onTouchBegan(const Vec2& worldPoint) {
    m_dragging = false;
    m_lastTouch = worldPoint;
    return Layout::onTouchBegan(worldPoint);
}

void ScrollView::onTouchMoved(const Vec2& worldPoint) {
    if (m_direction != Direction::NONE) {
        // Both points are converted into the view's space, so the container keeps up with the
        // finger when the view is scaled or rotated. No threshold applies here: a touch that began
        // on the view itself drags from its first move.
        const Vec2 delta = convertToNodeSpace(worldPoint) - convertToNodeSpace(m_lastTouch);
        const bool moveX = m_direction == Direction::HORIZONTAL || m_direction == Direction::BOTH;
        const bool moveY = m_direction == Direction::VERTICAL || m_direction == Direction::BOTH;
        m_inner->setPosition(m_inner->getPosition() + Vec2(moveX ? delta.x : 0.f, moveY ? delta.y : 0.f));
        clampInner();
        m_dragging = true;
    }
    // Updated even when clamping swallowed the movement, so the container answers at once when the
    // finger turns back.
    m_lastTouch = worldPoint;
    Layout::onTouchMoved(worldPoint);
}

void ScrollView::onTouchEnded(const Vec2& worldPoint) {
    // Cleared before the base class calls the listener, which therefore sees isDragging() as
    // false.
    m_dragging = false;
    Layout::onTouchEnded(worldPoint);
}

void ScrollView::onTouchCancelled(const Vec2& worldPoint) {
    m_dragging = false;
    Layout::onTouchCancelled(worldPoint);
}

bool ScrollView::interceptTouchMove(const Vec2& beganWorldPoint, const Vec2& worldPoint) {
    const Vec2 travel = convertToNodeSpace(worldPoint) - convertToNodeSpace(beganWorldPoint);
    float along = 0.f;
    switch (m_direction) {
    case Direction::NONE:
        return false;
    case Direction::VERTICAL:
        along = std::fabs(travel.y);
        break;
    case Direction::HORIZONTAL:
        along = std::fabs(travel.x);
        break;
    case Direction::BOTH:
        along = travel.length();
        break;
    }
    // Only travel along the scroll axis counts, and exactly 10 units is still a tap. In a vertical
    // view a move of (30, 5) is left to the descendant or to a scroll view further out.
    if (along <= kDragThreshold) {
        return false;
    }
    // The drag counts from where the finger went down, so the list stays under the finger.
    m_touchBegan = beganWorldPoint;
    // The dispatcher calls onTouchMoved right after this, so the first step covers the whole
    // travel: 12 units from the press move the container by 12. No BEGAN is emitted for a touch
    // taken over this way.
    m_lastTouch = beganWorldPoint;
    m_highlighted = true;
    m_dragging = true;
    return true;
}

Node* ScrollView::clone() const {
    ScrollView* copy = ScrollView::create();
    copyPropertiesTo(*copy);
    copyWidgetPropertiesTo(*copy);
    copyLayoutPropertiesTo(*copy);
    copy->m_direction = m_direction;
    // The order matters: the container's size is held to at least the view's, and each resize can
    // move the container, so its position is copied last.
    copy->setContentSize(getContentSize());
    copy->setInnerContainerSize(getInnerContainerSize());
    copy->m_inner->setPosition(m_inner->getPosition());
    // create() has already given the copy its own container, so the container's children are
    // cloned rather than the view's.
    for (const Node* child : m_inner->getChildren()) {
        copy->m_inner->addChild(child->clone(), child->getLocalZOrder());
    }
    return copy;
}

void ScrollView::clampInner() {
    const Size& view = getContentSize();
    const Size& inner = m_inner->getContentSize();
    const Vec2 pos = m_inner->getPosition();
    // The container's far edge may not come inside the view, nor its near edge leave 0.
    m_inner->setPosition(std::max(view.width - inner.width, std::min(pos.x, 0.f)),
                         std::max(view.height - inner.height, std::min(pos.y, 0.f)));
}

} // namespace engine
