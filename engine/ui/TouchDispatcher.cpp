/*
 * Turns pointer events into BEGAN, MOVED, ENDED and CANCELED calls on one held widget. A press
 * collects the widgets under the point and holds the first that accepts; moves go to it unless a
 * scroll view above it takes over, and a release ends or cancels it. hold and letGo keep m_active
 * and the widget's m_touchHolder in step, which lets a widget leaving the tree report back.
 * Handlers can change the tree, so membership is checked again around the calls and references
 * keep the widgets alive.
 */
#include "engine/ui/TouchDispatcher.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"

#include <utility>
#include <vector>

namespace engine {

namespace {

// Every visible touch-enabled widget under `point`, topmost first: the reverse of drawing
// order (children with z >= 0 above their parent, those with z < 0 below it).
void collectHits(Node* node, const Vec2& point, std::vector<RefPtr<Widget>>& hits) {
    // A hidden node hides its whole subtree.
    if (!node->isVisible()) {
        return;
    }
    const std::vector<Node*> children = node->sortedChildren();
    // One iterator serves both loops. Children with z of 2, 0 and -1 give the order 2, 0, the node
    // itself, then -1.
    auto it = children.rbegin();
    for (; it != children.rend() && (*it)->getLocalZOrder() >= 0; ++it) {
        collectHits(*it, point, hits);
    }
    auto* widget = dynamic_cast<Widget*>(node);
    if (widget && widget->isTouchEnabled() && widget->hitTest(point)) {
        hits.emplace_back(widget);
    }
    for (; it != children.rend(); ++it) {
        collectHits(*it, point, hits);
    }
}

} // namespace

TouchDispatcher::TouchDispatcher() : m_director(Director::getInstance()->getLink()) {}
TouchDispatcher::~TouchDispatcher() {
    // Clears the widget's pointer back to this dispatcher, which its onExit would otherwise follow
    // after the dispatcher is gone. No CANCELED is sent.
    letGo();
}

void TouchDispatcher::hold(const RefPtr<Widget>& widget) {
    letGo();
    m_active = widget;
    if (m_active) {
        m_active->m_touchHolder = this;
    }
}

RefPtr<Widget> TouchDispatcher::letGo() {
    RefPtr<Widget> active = std::move(m_active);
    m_active.reset();
    // The pointer is cleared only if it still names this dispatcher; another one may have taken
    // hold of the widget since.
    if (active && active->m_touchHolder == this) {
        active->m_touchHolder = nullptr;
    }
    return active;
}

void TouchDispatcher::widgetLeft(Widget* widget) {
    if (m_active.get() == widget) {
        // m_touching stays true, so the rest of the touch is still consumed but finds no widget.
        cancelActive(m_last);
    }
}

Scene* TouchDispatcher::runningScene() const {
    const Director* director = m_director->director();
    return director ? director->getRunningScene() : nullptr;
}

bool TouchDispatcher::inRunningTree(const Node* node) const {
    const Scene* scene = runningScene();
    if (!scene || !node->isRunning()) {
        return false;
    }
    // Being in a running state is not enough: the topmost ancestor must be this Director's current
    // scene.
    while (node->getParent()) {
        node = node->getParent();
    }
    return node == scene;
}

void TouchDispatcher::touchBegan(const Vec2& designPoint, TouchKind kind) {
    if (m_touching) {
        touchCancelled(); // a press without a release: the old touch is over
    }
    m_touching = true;
    m_keysLead = false;
    m_kind = kind;
    m_began = m_last = designPoint;
    Scene* scene = runningScene();
    hold(scene ? findTarget(scene, designPoint) : nullptr);
    // The BEGAN handler ran before hold set m_touchHolder, so a widget removed by it could not
    // report through widgetLeft.
    if (m_active && !inRunningTree(m_active.get())) {
        cancelActive(designPoint); // its BEGAN handler took it out of the tree
    }
}

void TouchDispatcher::touchMoved(const Vec2& designPoint) {
    if (!m_touching) {
        return;
    }
    m_last = designPoint;
    if (!m_active) {
        return;
    }
    if (!inRunningTree(m_active.get())) {
        cancelActive(designPoint);
        return;
    }
    if (ScrollView* view = interceptingScrollView(designPoint)) {
        // The view is held before the child's handler runs. If that handler removes the view from
        // the tree, widgetLeft cancels it and empties m_active, which the test below allows for.
        RefPtr<Widget> child = letGo();
        hold(RefPtr<Widget>(view));
        child->onTouchCancelled(designPoint);
    }
    RefPtr<Widget> active = m_active; // the handler may drop the last other reference
    if (active && inRunningTree(active.get())) {
        active->onTouchMoved(designPoint);
    }
}

void TouchDispatcher::touchEnded(const Vec2& designPoint) {
    if (!m_touching) {
        return;
    }
    m_touching = false;
    m_last = designPoint;
    // Let go before the handler runs, so a handler that removes the widget does not bring a
    // second, cancelling call.
    RefPtr<Widget> active = letGo();
    if (!active) {
        return;
    }
    // A release outside the widget, or on a part clipped away, counts as CANCELED.
    if (inRunningTree(active.get()) && active->hitTest(designPoint)) {
        active->onTouchEnded(designPoint);
    } else {
        active->onTouchCancelled(designPoint);
    }
}

void TouchDispatcher::touchCancelled() {
    m_touching = false;
    if (m_active) {
        cancelActive(m_last);
    }
}

bool TouchDispatcher::wheel(const Vec2& designPoint, float notches) {
    Scene* scene = runningScene();
    if (scene == nullptr || notches == 0.f) {
        return false;
    }
    std::vector<RefPtr<Widget>> hits;
    collectHits(scene, designPoint, hits);
    if (hits.empty()) {
        return false;
    }
    // Only the topmost hit is followed upwards, and the first enabled scroll view decides. If it
    // is already at its end the result is false, and an outer view is not tried.
    for (Node* node = hits.front().get(); node != nullptr; node = node->getParent()) {
        auto* view = dynamic_cast<ScrollView*>(node);
        if (view != nullptr && view->isTouchEnabled()) {
            return view->scrollByWheel(notches);
        }
    }
    return false;
}

RefPtr<Widget> TouchDispatcher::findTarget(Node* root, const Vec2& point) {
    std::vector<RefPtr<Widget>> hits;
    collectHits(root, point, hits);
    for (const auto& hit : hits) {
        // An earlier BEGAN handler may have taken a later candidate out of the scene.
        hit->setTouchKind(m_kind);
        if (inRunningTree(hit.get()) && hit->onTouchBegan(point)) {
            return hit;
        }
    }
    return nullptr;
}

void TouchDispatcher::cancelActive(const Vec2& point) {
    // m_active must be set. Letting go first means a handler that takes the widget out of the tree
    // cannot cancel it twice.
    RefPtr<Widget> active = letGo();
    active->onTouchCancelled(point);
}

ScrollView* TouchDispatcher::interceptingScrollView(const Vec2& point) const {
    for (Node* node = m_active->getParent(); node; node = node->getParent()) {
        auto* view = dynamic_cast<ScrollView*>(node);
        // A true result has already changed the view's drag state, so the search must stop there.
        // Travel is measured from the original press, even after an inner view took over, so an
        // outer view can still claim the touch later.
        if (view && view->isTouchEnabled() && view->interceptTouchMove(m_began, point)) {
            return view;
        }
    }
    return nullptr;
}

} // namespace engine
