/*
 * Supplies what the widgets share: hit testing, touch state with its listener, and picture
 * drawing. The dispatcher calls the onTouch methods, each of which updates the points and the
 * highlight before emit runs the listener, so the listener sees the new state. onExit tells the
 * dispatcher when a held widget leaves. drawPicture tints a picture and draws it as one quad or as
 * up to nine.
 */
#include "engine/ui/Widget.h"

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Layout.h"
#include "engine/ui/TouchDispatcher.h"

#include <algorithm>
#include <array>

namespace engine {

namespace {

std::uint8_t multiply(std::uint8_t a, std::uint8_t b) {
    // Adding 127 rounds to the nearest value instead of down: 128 * 3 / 255 is about 1.5 and gives
    // 2. A factor of 255 leaves the other value unchanged.
    return static_cast<std::uint8_t>((static_cast<unsigned>(a) * b + 127u) / 255u);
}

bool insideContent(const Node& node, const Vec2& worldPoint) {
    const Size& size = node.getContentSize();
    // The test is made in the node's own space, so it follows the node's rotation and scale.
    return Rect(0.f, 0.f, size.width, size.height).containsPoint(node.convertToNodeSpace(worldPoint));
}

// Splits a length of `total` destination units into the two fixed caps and the stretched
// middle; caps shrink proportionally when they do not fit.
std::array<float, 4> sliceEdges(float total, float lowCap, float highCap) {
    const float caps = lowCap + highCap;
    // Example: a total of 30 with caps of 20 and 40 halves them to 10 and 20. The edges become 0,
    // 10, 10, 30, and the middle has no width.
    if (caps > total && caps > 0.f) {
        lowCap *= total / caps;
        highCap *= total / caps;
    }
    return {0.f, lowCap, total - highCap, total};
}

} // namespace

Widget* Widget::create() {
    auto* widget = new Widget();
    widget->init();
    widget->autorelease();
    return widget;
}

bool Widget::init() {
    return Node::init();
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    if (!insideContent(*this, worldPoint)) {
        return false;
    }
    // Each clipping panel above must contain the point too, so a button scrolled out of a list
    // cannot be pressed. Visibility is not tested here; the dispatcher skips hidden nodes while
    // collecting.
    for (const Node* node = getParent(); node; node = node->getParent()) {
        const auto* layout = dynamic_cast<const Layout*>(node);
        if (layout && layout->isClippingEnabled() && !insideContent(*layout, worldPoint)) {
            return false;
        }
    }
    return true;
}

bool Widget::onTouchBegan(const Vec2& worldPoint) {
    m_touchBegan = m_touchMove = worldPoint;
    m_highlighted = true;
    emit(TouchEventType::BEGAN);
    // Accepts the touch even without a listener, so an enabled widget keeps presses from whatever
    // lies beneath it.
    return true;
}

void Widget::onTouchMoved(const Vec2& worldPoint) {
    m_touchMove = worldPoint;
    // The highlight goes out when the finger slides off and returns when it slides back, while the
    // widget keeps the touch.
    m_highlighted = hitTest(worldPoint);
    emit(TouchEventType::MOVED);
}

void Widget::onTouchEnded(const Vec2& worldPoint) {
    m_touchEnd = worldPoint;
    m_highlighted = false;
    emit(TouchEventType::ENDED);
}

void Widget::onTouchCancelled(const Vec2& worldPoint) {
    m_touchEnd = worldPoint;
    m_highlighted = false;
    emit(TouchEventType::CANCELED);
}

void Widget::onExit() {
    Node::onExit();
    // Set only while a dispatcher holds this widget. widgetLeft clears it before CANCELED is
    // emitted, so the touch is cancelled once.
    if (m_touchHolder != nullptr) {
        m_touchHolder->widgetLeft(this);
    }
}

Node* Widget::clone() const {
    Widget* copy = Widget::create();
    copyPropertiesTo(*copy);
    copyWidgetPropertiesTo(*copy);
    cloneChildrenInto(*copy);
    return copy;
}

void Widget::copyWidgetPropertiesTo(Widget& target) const {
    // Only this flag is copied here; the listener, the highlight and the touch holder of the
    // target are left as they are.
    target.m_touchEnabled = m_touchEnabled;
}

void Widget::emit(TouchEventType type) {
    if (!m_touchCallback) {
        return;
    }
    // A copy: the handler may replace its own listener while it runs.
    const TouchCallback callback = m_touchCallback;
    callback(this, type);
}

Color4B Widget::tinted(const Color3B& color, std::uint8_t alpha, const DrawState& state) {
    // The alpha given is scaled by the node's opacity: 255 at an opacity of 128 gives 128.
    return {multiply(color.r, state.color.r), multiply(color.g, state.color.g),
            multiply(color.b, state.color.b), multiply(alpha, state.opacity)};
}

void Widget::drawPicture(Renderer& renderer, Texture* texture, const DrawState& state, const Size& size,
                         bool nineSlice, const Rect& capInsets) {
    if (!texture || size.width <= 0.f || size.height <= 0.f) {
        return;
    }
    const Color4B color = tinted(Color3B::WHITE, 255, state);
    if (!nineSlice) {
        renderer.drawQuad(texture, state.transform, Rect(0.f, 0.f, size.width, size.height),
                          Rect(0.f, 0.f, 1.f, 1.f), color);
        return;
    }
    const Size pic = texture->getContentSize();
    // Insets mark the stretchable middle in picture pixels, from the top left. Zero insets mean
    // thirds: a 90 by 60 picture gets a middle of 30 by 20 starting at (30, 20).
    Rect insets = capInsets == Rect::ZERO
                      ? Rect(pic.width / 3.f, pic.height / 3.f, pic.width / 3.f, pic.height / 3.f)
                      : capInsets;
    // The origin is clamped before the size, whose limit depends on it; this also keeps that limit
    // from going negative. In a picture 90 wide, x = 80 with a width of 30 is cut to 10, leaving
    // no right cap.
    insets.origin.x = std::clamp(insets.origin.x, 0.f, pic.width);
    insets.origin.y = std::clamp(insets.origin.y, 0.f, pic.height);
    insets.size.width = std::clamp(insets.size.width, 0.f, pic.width - insets.origin.x);
    insets.size.height = std::clamp(insets.size.height, 0.f, pic.height - insets.origin.y);

    // Source edges in picture pixels (v down); destination edges in node units (y up), so the
    // picture's top row (v = 0) lands on the top slice.
    const std::array<float, 4> srcU = {0.f, insets.getMinX(), insets.getMaxX(), pic.width};
    const std::array<float, 4> srcV = {0.f, insets.getMinY(), insets.getMaxY(), pic.height};
    // Caps keep their pixel size in node units: a picture 90 wide with caps of 30, drawn 200 wide,
    // has edges at 0, 30, 170 and 200.
    const auto dstX = sliceEdges(size.width, srcU[1], pic.width - srcU[2]);
    const auto dstYFromTop = sliceEdges(size.height, srcV[1], pic.height - srcV[2]);
    for (std::size_t row = 0; row < 3; ++row) {
        // Rows are counted from the top, but y grows upwards. With a height of 100 and a top cap
        // of 20, row 0 spans y 80 to 100.
        const float top = size.height - dstYFromTop[row];
        const float bottom = size.height - dstYFromTop[row + 1];
        for (std::size_t col = 0; col < 3; ++col) {
            const float width = dstX[col + 1] - dstX[col];
            // Skips slices without area, such as a missing cap or a middle squeezed out by
            // shrunken caps.
            if (width <= 0.f || top - bottom <= 0.f) {
                continue;
            }
            const Rect uv(srcU[col] / pic.width, srcV[row] / pic.height,
                          (srcU[col + 1] - srcU[col]) / pic.width, (srcV[row + 1] - srcV[row]) / pic.height);
            renderer.drawQuad(texture, state.transform, Rect(dstX[col], bottom, width, top - bottom), uv,
                              color);
        }
    }
}

} // namespace engine
