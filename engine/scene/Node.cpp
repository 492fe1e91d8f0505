/*
 * Keeps a tree of nodes and turns it into transforms, lifecycle calls and drawing. Attaching a
 * node to a running parent enters it at once; otherwise it enters when its parent does, and
 * onEnter and onExit resume and pause its actions and callbacks. Those live in the scheduler and
 * action manager reached through m_link, so every use first checks that the link still holds them.
 * Drawing walks down from visit(), deriving each node's transform, opacity and tint from its
 * parent's. Walks that call handlers or draw go over a copy of the child list, because such calls
 * may change the tree.
 */
#include "engine/scene/Node.h"

#include "engine/base/Log.h"
#include "engine/scene/Action.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// Drawing order among siblings with the same z: the order in which they were added, across
// the whole process, so a re-added node goes on top of its equal-z siblings.
std::uint64_t g_nextOrderOfArrival = 1;

// Scales one 0…255 channel by another, where 255 leaves the value unchanged. The product is
// computed as int, so it can't overflow, and the division rounds down: 128 under 128 gives 16384 /
// 255 = 64.
std::uint8_t multiply(std::uint8_t own, std::uint8_t parent) {
    return static_cast<std::uint8_t>(own * parent / 255);
}

} // namespace

// A node whose init() fails is deleted directly, since it is not yet in the release pool. A good
// one is returned autoreleased: the caller must retain it or add it to a parent before the pool
// drains.
Node* Node::create() {
    auto* node = new Node();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool Node::init() {
    return true;
}

// Making a node also makes the current context's Director if there is none yet. The link is never
// replaced afterwards; only its contents can become null.
Node::Node() : m_link(Director::getInstance()->getLink()) {}

// Children may outlive this node through other references, so their parent pointer is cleared
// before the release. No onExit() or cleanup() is sent to them from here.
Node::~Node() {
    for (Node* child : m_children) {
        child->m_parent = nullptr;
        child->release();
    }
    // The scheduler and action manager only point at their targets; forget this one.
    if (Scheduler* scheduler = m_link->scheduler()) {
        scheduler->unscheduleAllForTarget(this);
    }
    if (ActionManager* actions = m_link->actionManager()) {
        actions->removeAllActionsFromTarget(this);
    }
}

// The setters only store values: transforms are computed on demand, so there is no cached matrix
// to invalidate.
void Node::setPosition(const Vec2& position) {
    m_position = position;
}
void Node::setAnchorPoint(const Vec2& anchor) {
    m_anchorPoint = anchor;
}
void Node::setContentSize(const Size& size) {
    m_contentSize = size;
}

void Node::setScale(float scale) {
    setScale(scale, scale);
}

void Node::setScale(float scaleX, float scaleY) {
    m_scaleX = scaleX;
    m_scaleY = scaleY;
}

void Node::setScaleX(float scaleX) {
    m_scaleX = scaleX;
}
void Node::setScaleY(float scaleY) {
    m_scaleY = scaleY;
}
void Node::setRotation(float degrees) {
    m_rotation = degrees;
}
void Node::setFlipAngle(float degrees) {
    m_flipAngle = degrees;
}

// Maps the anchor exactly onto m_position, so scale, rotation and flip all happen about the
// anchor. With content 100×50, anchor (0.5, 0.5), scale 2 and position (200, 100), the anchor
// offset is (50, 25), and the translation becomes 200 − 100 = 100 and 100 − 50 = 50.
AffineTransform Node::getNodeToParentTransform() const {
    // position · rotation (clockwise) · scale (x squashed by the flip) · (−anchor in points)
    constexpr double degToRad = std::numbers::pi / 180.0;
    const double radians = m_rotation * degToRad;
    const double cosR = m_rotation == 0.f ? 1.0 : std::cos(radians);
    const double sinR = m_rotation == 0.f ? 0.0 : std::sin(radians);
    // The flip only changes the x scale: 60° halves the width, and past 90° the cosine turns
    // negative, which mirrors the content.
    const double flip = m_flipAngle == 0.f ? 1.0 : std::cos(m_flipAngle * degToRad);
    const double sx = m_scaleX * flip;
    const double sy = m_scaleY;
    AffineTransform t;
    t.a = static_cast<float>(cosR * sx);
    t.b = static_cast<float>(-sinR * sx);
    t.c = static_cast<float>(sinR * sy);
    t.d = static_cast<float>(cosR * sy);
    const float ax = m_anchorPoint.x * m_contentSize.width;
    const float ay = m_anchorPoint.y * m_contentSize.height;
    t.tx = m_position.x - (t.a * ax + t.c * ay);
    t.ty = m_position.y - (t.b * ax + t.d * ay);
    return t;
}

// Each ancestor's transform goes on the left, so the node's own is applied to a point first and
// the root's last. The chain is recomputed on each call, at a cost that grows with depth.
AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = m_parent; p; p = p->m_parent) {
        t = p->getNodeToParentTransform() * t;
    }
    return t;
}

// Relies on the inverse of the whole chain, which exists only while no scale on it, flip included,
// is zero.
Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getNodeToWorldTransform().inverse().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(Vec2::ZERO, getContentSize()));
}

// Nothing is re-sorted here; the new z counts from the next sortedChildren() call. The arrival
// number stays, so among equal z the node keeps its place by time of adding.
void Node::setLocalZOrder(int z) {
    m_localZOrder = z;
}

void Node::addChild(Node* child) {
    if (child) {
        addChild(child, child->m_localZOrder);
    }
}

// The other overloads end up here. A refused child leaves the tree and all reference counts
// untouched.
void Node::addChild(Node* child, int localZOrder) {
    if (!child || child == this) {
        logWarning("Node::addChild: refused a null child or the node itself");
        return;
    }
    if (child->m_parent) {
        logWarning("Node::addChild: '%s' already has a parent", child->m_name.c_str());
        return;
    }
    // A child with a parent was refused above, so this catches the root of this node's own tree.
    // Adding it would close a loop, and the walks along m_parent would never end.
    for (const Node* p = this; p; p = p->m_parent) {
        if (p == child) {
            logWarning("Node::addChild: '%s' is an ancestor of its new parent", child->m_name.c_str());
            return;
        }
    }
    child->retain();
    child->m_parent = this;
    child->m_localZOrder = localZOrder;
    child->m_orderOfArrival = g_nextOrderOfArrival++;
    m_children.push_back(child);
    // Runs last, so the child's handlers already see it in the tree with its parent, z-order and
    // arrival number set.
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// The tag is set before the child is added, so its onEnter() can read it. It also stays set if the
// add is refused.
void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child) {
        child->setTag(tag);
    }
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) {
        child->setName(name);
    }
    addChild(child, localZOrder);
}

Node* Node::getChildByName(const std::string& name) const {
    const auto it = std::find_if(m_children.begin(), m_children.end(),
                                 [&](const Node* child) { return child->m_name == name; });
    return it == m_children.end() ? nullptr : *it;
}

Node* Node::getChildByTag(int tag) const {
    const auto it = std::find_if(m_children.begin(), m_children.end(),
                                 [&](const Node* child) { return child->m_tag == tag; });
    return it == m_children.end() ? nullptr : *it;
}

// Null and nodes with another parent are ignored, which lets the lookups by tag and name pass on a
// failed search directly.
void Node::removeChild(Node* child, bool cleanup) {
    if (child && child->m_parent == this) {
        detachChild(child, cleanup);
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    removeChild(getChildByTag(tag), cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    removeChild(getChildByName(name), cleanup);
}

void Node::removeAllChildren() {
    // Removal erases from m_children, so the loop needs its own copy. A child that a handler has
    // already removed is skipped by the parent check in removeChild(), and one added meanwhile
    // stays.
    const std::vector<Node*> children = m_children;
    for (Node* child : children) {
        removeChild(child, true);
    }
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (m_parent) {
        m_parent->removeChild(this, cleanup);
    }
}

// The child is still linked to its parent while onExit() and cleanup() run, so its handlers can
// use getParent().
void Node::detachChild(Node* child, bool cleanup) {
    if (child->m_running) {
        child->onExit();
    }
    // Without cleanup the actions and callbacks stay registered but paused, and go on when the
    // node enters a running scene again.
    if (cleanup) {
        child->cleanup();
    }
    // onExit may have detached it already (a handler removing its own node).
    const auto it = std::find(m_children.begin(), m_children.end(), child);
    // Stopping here keeps the parent's single reference from being given up twice.
    if (it == m_children.end()) {
        return;
    }
    m_children.erase(it);
    child->m_parent = nullptr;
    // The parent's reference goes at the end of the frame: the caller may be running inside
    // the child (its handler, its action) and must be able to return into it.
    child->autorelease();
}

// The flag is set before the children are visited, so a child added by a handler during the walk
// is entered by addChild() itself. The m_running check below keeps a child from entering twice.
void Node::onEnter() {
    m_running = true;
    if (Scheduler* scheduler = m_link->scheduler()) {
        scheduler->resumeTarget(this);
        // Needs no check of its own, because the link empties its pointers together.
        m_link->actionManager()->resumeTarget(this);
    }
    const std::vector<Node*> children = m_children;
    for (Node* child : children) {
        if (child->m_parent == this && !child->m_running) {
            child->onEnter();
        }
    }
}

void Node::onEnterTransitionDidFinish() {
    const std::vector<Node*> children = m_children;
    for (Node* child : children) {
        if (child->m_parent == this) {
            child->onEnterTransitionDidFinish();
        }
    }
}

// The flag drops first, so a child added by a handler during the walk is not entered into a tree
// that is leaving. This node is paused before its children exit.
void Node::onExit() {
    m_running = false;
    if (Scheduler* scheduler = m_link->scheduler()) {
        scheduler->pauseTarget(this);
        m_link->actionManager()->pauseTarget(this);
    }
    const std::vector<Node*> children = m_children;
    for (Node* child : children) {
        if (child->m_parent == this && child->m_running) {
            child->onExit();
        }
    }
}

// Drops the registrations for good, unlike the pause in onExit(), but leaves the tree and the
// running flag as they are.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    const std::vector<Node*> children = m_children;
    for (Node* child : children) {
        if (child->m_parent == this) {
            child->cleanup();
        }
    }
}

Action* Node::runAction(Action* action) {
    ActionManager* actions = m_link->actionManager();
    if (action && actions) {
        // On a node outside the running scene the action is added with !m_running as true, and
        // onEnter() later resumes it. The action is returned even when there is no manager to run
        // it.
        actions->addAction(action, this, !m_running);
    }
    return action;
}

void Node::stopAllActions() {
    if (ActionManager* actions = m_link->actionManager()) {
        actions->removeAllActionsFromTarget(this);
    }
}

void Node::stopAction(Action* action) {
    ActionManager* actions = m_link->actionManager();
    // The target check keeps this node from stopping an action that was started on another one.
    if (action && actions && action->getOriginalTarget() == this) {
        actions->removeAction(action);
    }
}

void Node::stopActionByTag(int tag) {
    if (ActionManager* actions = m_link->actionManager()) {
        actions->removeActionByTag(tag, this);
    }
}

Action* Node::getActionByTag(int tag) const {
    const ActionManager* actions = m_link->actionManager();
    return actions ? actions->getActionByTag(tag, this) : nullptr;
}

// A node at 0.5 under a parent at 2 runs its actions at 1. The setter replaces zero and negative
// speeds with 1, so no node can stop or reverse its subtree this way.
float Node::getEffectiveActionSpeed() const {
    float speed = 1.f;
    for (const Node* node = this; node != nullptr; node = node->m_parent) {
        speed *= node->m_actionSpeed;
    }
    return speed;
}

std::size_t Node::getNumberOfRunningActions() const {
    const ActionManager* actions = m_link->actionManager();
    return actions ? actions->getNumberOfRunningActionsInTarget(this) : 0;
}

void Node::scheduleUpdate() {
    Scheduler* scheduler = m_link->scheduler();
    if (!scheduler) {
        return;
    }
    scheduler->scheduleUpdate(this);
    // Pausing after the registration covers the new entry too; onEnter() resumes the target later.
    if (!m_running) {
        scheduler->pauseTarget(this);
    }
}

void Node::unscheduleUpdate() {
    if (Scheduler* scheduler = m_link->scheduler()) {
        scheduler->unscheduleUpdate(this);
    }
}

void Node::update(double /*dt*/) {}

void Node::schedule(const std::function<void(double)>& fn, float interval, int repeat, float delay,
                    const std::string& key) {
    Scheduler* scheduler = m_link->scheduler();
    if (!scheduler) {
        return;
    }
    scheduler->schedule(fn, this, interval, repeat, delay, key);
    if (!m_running) {
        scheduler->pauseTarget(this);
    }
}

// Repeats forever (-1) with no extra delay before the first call.
void Node::schedule(const std::function<void(double)>& fn, float interval, const std::string& key) {
    schedule(fn, interval, -1, 0.f, key);
}

// Zero extra repeats means a single call, after `delay`.
void Node::scheduleOnce(const std::function<void(double)>& fn, float delay, const std::string& key) {
    schedule(fn, 0.f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    if (Scheduler* scheduler = m_link->scheduler()) {
        scheduler->unschedule(key, this);
    }
}

void Node::unscheduleAllCallbacks() {
    if (Scheduler* scheduler = m_link->scheduler()) {
        scheduler->unscheduleAllForTarget(this);
    }
}

// A hidden node returns before its children are reached, so the whole subtree disappears whatever
// their own flags say.
void Node::visit(Renderer& renderer, const DrawState& parentState) {
    if (!m_visible) {
        return;
    }
    const DrawState state = childState(parentState);
    // A copy: a draw may change the tree; children removed meanwhile live until the frame ends.
    const std::vector<Node*> children = sortedChildren();
    // The iterator carries over between the two loops, so the sorted list is split at the first z
    // that is not negative. Children at −1, 0 and 2 are drawn as −1, this node, 0, 2.
    auto it = children.begin();
    for (; it != children.end() && (*it)->m_localZOrder < 0; ++it) {
        (*it)->visit(renderer, state);
    }
    draw(renderer, state);
    for (; it != children.end(); ++it) {
        (*it)->visit(renderer, state);
    }
}

void Node::draw(Renderer& /*renderer*/, const DrawState& /*state*/) {}

// The copy is autoreleased and not running, so adding the cloned children triggers no onEnter().
Node* Node::clone() const {
    Node* copy = Node::create();
    copyPropertiesTo(*copy);
    cloneChildrenInto(*copy);
    return copy;
}

// Goes through the setters, several of them virtual, so a subclass target can react to the values.
// Action speed and user data are not carried over.
void Node::copyPropertiesTo(Node& target) const {
    target.setContentSize(getContentSize());
    target.setAnchorPoint(m_anchorPoint);
    target.setPosition(m_position);
    target.setScale(m_scaleX, m_scaleY);
    target.setRotation(m_rotation);
    target.setFlipAngle(m_flipAngle);
    target.setVisible(m_visible);
    target.setOpacity(m_opacity);
    target.setColor(m_color);
    target.setTag(m_tag);
    target.setName(m_name);
    target.setLocalZOrder(m_localZOrder);
}

// Going in insertion order gives the copies rising arrival numbers, so siblings with equal z keep
// their drawing order. A clone() that returns null is skipped.
void Node::cloneChildrenInto(Node& target) const {
    for (const Node* child : m_children) {
        if (Node* copy = child->clone()) {
            target.addChild(copy, child->m_localZOrder);
        }
    }
}

// Arrival numbers differ between siblings, so the order is fully determined even though std::sort
// is not stable. Children added as A (z 0), B (z 1), C (z 0) come out as A, C, B. The copied
// pointers hold no references.
std::vector<Node*> Node::sortedChildren() const {
    std::vector<Node*> sorted = m_children;
    std::sort(sorted.begin(), sorted.end(), [](const Node* l, const Node* r) {
        if (l->m_localZOrder != r->m_localZOrder) {
            return l->m_localZOrder < r->m_localZOrder;
        }
        return l->m_orderOfArrival < r->m_orderOfArrival;
    });
    return sorted;
}

// The result is this node's own displayed state: visit() uses it for draw() and hands it to the
// children as their parentState, so opacity and tint multiply once per level.
DrawState Node::childState(const DrawState& parentState) const {
    DrawState state;
    state.transform = parentState.transform * getNodeToParentTransform();
    state.opacity = multiply(m_opacity, parentState.opacity);
    state.color = {multiply(m_color.r, parentState.color.r), multiply(m_color.g, parentState.color.g),
                   multiply(m_color.b, parentState.color.b)};
    return state;
}

} // namespace engine
