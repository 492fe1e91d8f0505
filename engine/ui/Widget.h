#pragma once

#include "engine/scene/Node.h"

#include <functional>

namespace engine {

class Texture;
class TouchDispatcher;

enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };

// What made a touch: a finger on a touch screen, or a mouse. A mouse event that the platform
// makes up from a finger counts as a finger.
enum class TouchKind { FINGER, MOUSE };

// A node that can take touches. A touch-enabled, visible widget (with visible ancestors) under
// the finger receives BEGAN; then MOVED for every move of that touch; then ENDED when released
// inside its content rectangle, CANCELED when released outside it or when the touch is taken
// away (e.g. by a scroll view that starts dragging, or the widget leaving the tree).
// The handler may remove the widget (or its dialog) from the tree: destruction is deferred.
//
// A touch never outlives the tree its widget is in: when the widget leaves the running scene
// (its dialog closed, its screen replaced), the touch it holds gets CANCELED right there, in
// onExit, while the screen that owns the widget and everything its callback captures still
// live. No event reaches it afterwards, so a callback may capture its screen's `this`.
class Widget : public Node {
public:
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    static Widget* create();
    bool init() override;

    void setTouchEnabled(bool enabled) { m_touchEnabled = enabled; }
    bool isTouchEnabled() const { return m_touchEnabled; }
    void addTouchEventListener(const TouchCallback& callback) { m_touchCallback = callback; }
    const TouchCallback& getTouchEventListener() const { return m_touchCallback; }
    // Whether a world point (design units) lies in the content rectangle (edges included),
    // inside every clipping ancestor.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // World positions of the current/last touch.
    const Vec2& getTouchBeganPosition() const { return m_touchBegan; }
    const Vec2& getTouchMovePosition() const { return m_touchMove; }
    const Vec2& getTouchEndPosition() const { return m_touchEnd; }
    bool isHighlighted() const { return m_highlighted; }
    // The kind of the current/last touch; set by the TouchDispatcher before BEGAN.
    TouchKind getTouchKind() const { return m_touchKind; }
    void setTouchKind(TouchKind kind) { m_touchKind = kind; }

    // Called by the TouchDispatcher. Return false from onTouchBegan to let the touch go to the
    // next widget below.
    virtual bool onTouchBegan(const Vec2& worldPoint);
    virtual void onTouchMoved(const Vec2& worldPoint);
    virtual void onTouchEnded(const Vec2& worldPoint);
    virtual void onTouchCancelled(const Vec2& worldPoint);

    Node* clone() const override;
    void onExit() override;

protected:
    void copyWidgetPropertiesTo(Widget& target) const;
    void emit(TouchEventType type);
    // `color` tinted by the node's displayed colour, `alpha` by its displayed opacity.
    static Color4B tinted(const Color3B& color, std::uint8_t alpha, const DrawState& state);
    // Draws `texture` over (0, 0, size) in node space: stretched, or 9-sliced when nineSlice
    // (capInsets in picture pixels, origin top-left; Rect::ZERO takes the middle third).
    static void drawPicture(Renderer& renderer, Texture* texture, const DrawState& state, const Size& size,
                            bool nineSlice, const Rect& capInsets);

    bool m_touchEnabled = false;
    bool m_highlighted = false;
    TouchCallback m_touchCallback;
    Vec2 m_touchBegan, m_touchMove, m_touchEnd;
    TouchKind m_touchKind = TouchKind::FINGER;

private:
    friend class TouchDispatcher;
    // The dispatcher whose touch this widget holds, told when the widget leaves the tree.
    TouchDispatcher* m_touchHolder = nullptr;
};

} // namespace engine
