#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/DirectorLink.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Action;
class Renderer;

// What a node hands down to its children while the tree is drawn.
struct DrawState {
    AffineTransform transform;  // node-to-world (design units)
    std::uint8_t opacity = 255; // displayed (cascaded) opacity
    Color3B color;              // displayed (cascaded) tint
};

// The scene-graph node. Coordinates are design units in the parent's space, origin
// bottom-left, y up; the anchor point is relative to the content size (0…1).
//
// Ownership: a parent holds one reference to each child. Removing a child drops that
// reference only at the end of the frame (through the release pool), so a node may remove
// itself, or its parent, from inside its own handler or an action callback.
// Children are drawn and hit-tested in z-order, then insertion order; the tree may be changed
// while it is walked: changes made during a walk take effect for the next walk.
//
// Context: a node keeps a link to the Director that was current when it was made (one counted
// pointer, see DirectorLink) and schedules and runs its actions there, whichever context is
// current when it is stepped or destroyed. Once that Director is gone the node stays usable as
// a tree node but schedules and runs nothing.
class Node : public Ref {
public:
    static Node* create();
    virtual bool init();
    ~Node() override;

    // Transform
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return m_position; }
    void setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return m_anchorPoint; }
    virtual void setContentSize(const Size& size);
    virtual const Size& getContentSize() const { return m_contentSize; }
    void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX);
    void setScaleY(float scaleY);
    // Uniform scale; reads the x scale when the two differ.
    float getScale() const { return m_scaleX; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    // Degrees, clockwise on screen.
    void setRotation(float degrees);
    float getRotation() const { return m_rotation; }
    // A turn about the node's vertical axis (the orbit-camera action), in degrees: drawn as a
    // horizontal squash by cos(angle), so 90° shows the card edge-on and 180° mirrored.
    void setFlipAngle(float degrees);
    float getFlipAngle() const { return m_flipAngle; }

    // Parent space <-> this node's own space (origin at the content's lower-left corner).
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The content rectangle in the parent's space (axis-aligned bounds).
    Rect getBoundingBox() const;

    // Appearance. Opacity and tint always cascade: a child is drawn with its own value
    // multiplied by its parent's displayed value.
    virtual void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    virtual void setOpacity(std::uint8_t opacity) { m_opacity = opacity; }
    std::uint8_t getOpacity() const { return m_opacity; }
    virtual void setColor(const Color3B& color) { m_color = color; }
    const Color3B& getColor() const { return m_color; }

    // Identity
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return m_localZOrder; }

    // Tree
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // Direct children only; the first match in insertion order; null when none.
    Node* getChildByName(const std::string& name) const;
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return m_children; }
    std::size_t getChildrenCount() const { return m_children.size(); }
    Node* getParent() const { return m_parent; }
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren();
    // cleanup: also stops the node's actions and scheduled callbacks (and its subtree's).
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    // True while the node is part of the running scene (between onEnter and onExit).
    bool isRunning() const { return m_running; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    // Stops actions and scheduled callbacks of this node and its subtree.
    virtual void cleanup();

    // Actions (run by the action manager of the node's Director; see engine/actions)
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;
    // How fast this node's actions and its subtree's run (1: as written, 2: twice as fast).
    void setActionSpeed(float speed) { m_actionSpeed = speed > 0.f ? speed : 1.f; }
    float getActionSpeed() const { return m_actionSpeed; }
    // The product of the speeds of this node and its ancestors: what its actions run at.
    float getEffectiveActionSpeed() const;

    // Scheduling (the scheduler of the node's Director). update(dt) is called every frame once
    // scheduleUpdate() was called, while the node is running.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(double dt);
    // Calls fn every `interval` seconds (0: every frame), `repeat` extra times after the first
    // (-1: forever), first after `delay`; `key` names it for unschedule.
    void schedule(const std::function<void(double)>& fn, float interval, int repeat, float delay,
                  const std::string& key);
    void schedule(const std::function<void(double)>& fn, float interval, const std::string& key);
    void scheduleOnce(const std::function<void(double)>& fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();

    // Drawing: visit() draws this node and its subtree in order; draw() draws the node itself.
    virtual void visit(Renderer& renderer, const DrawState& parentState);
    virtual void draw(Renderer& renderer, const DrawState& state);

    // A deep copy for widget templates: the same properties, names, tags and children (clones).
    // Actions, scheduled callbacks and touch handlers are not copied. Nodes that cannot be
    // cloned return a plain Node with the common properties.
    virtual Node* clone() const;

    // Free slot for the owner; not interpreted by the engine.
    void setUserData(void* data) { m_userData = data; }
    void* getUserData() const { return m_userData; }

    // Children sorted for drawing (z-order, then arrival); a copy, stable while the tree is
    // walked. Touch and script lookups walk it backwards to find the topmost first.
    std::vector<Node*> sortedChildren() const;

protected:
    Node();
    // Copies the common properties (not the children) into `target`; used by clone().
    void copyPropertiesTo(Node& target) const;
    void cloneChildrenInto(Node& target) const;
    DrawState childState(const DrawState& parentState) const;

private:
    void detachChild(Node* child, bool cleanup);

    Vec2 m_position;
    Vec2 m_anchorPoint;
    Size m_contentSize;
    float m_scaleX = 1.f;
    float m_scaleY = 1.f;
    float m_rotation = 0.f;
    float m_flipAngle = 0.f;
    bool m_visible = true;
    std::uint8_t m_opacity = 255;
    Color3B m_color;
    int m_tag = -1;
    std::string m_name;
    int m_localZOrder = 0;
    std::uint64_t m_orderOfArrival = 0;
    std::vector<Node*> m_children;
    Node* m_parent = nullptr;
    bool m_running = false;
    float m_actionSpeed = 1.f;
    void* m_userData = nullptr;
    RefPtr<DirectorLink> m_link; // the Director the node was made under
};

} // namespace engine
