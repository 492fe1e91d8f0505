/*
 * Paints a panel's background and can clip what is drawn inside it. When clipping is on, visit()
 * wraps the whole of Widget::visit() in a clip rectangle; draw() lays down the solid colour first
 * and the picture over it.
 */
#include "engine/ui/Layout.h"

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

Layout* Layout::create() {
    auto* layout = new Layout();
    layout->init();
    layout->autorelease();
    return layout;
}

bool Layout::init() {
    return Widget::init();
}

bool Layout::setBackGroundImage(const std::string& file) {
    // The name is kept even when loading fails, and the old picture is dropped in that case. An
    // empty name clears the picture and also returns false.
    m_bgImageFile = file;
    Texture* texture = file.empty() ? nullptr : TextureCache::getInstance().addImage(file);
    m_bgTexture.reset(texture);
    return texture != nullptr;
}

void Layout::visit(Renderer& renderer, const DrawState& parentState) {
    if (!m_clipping || !isVisible()) {
        Widget::visit(renderer, parentState);
        return;
    }
    const Size& size = getContentSize();
    // The clip has to be in place before Widget::visit() runs, so the panel's world transform is
    // worked out here from the parent's state.
    const AffineTransform toWorld = parentState.transform * getNodeToParentTransform();
    renderer.pushClip(toWorld.applyToRect(Rect(0.f, 0.f, size.width, size.height)));
    Widget::visit(renderer, parentState);
    // Each pushClip() needs its popClip(), or the clip would stay on for nodes drawn after this
    // panel.
    renderer.popClip();
}

void Layout::draw(Renderer& renderer, const DrawState& state) {
    const Size& size = getContentSize();
    if (m_colorEnabled && size.width > 0.f && size.height > 0.f) {
        renderer.drawQuad(nullptr, state.transform, Rect(0.f, 0.f, size.width, size.height),
                          Rect(0.f, 0.f, 1.f, 1.f), tinted(m_bgColor, m_bgOpacity, state));
    }
    drawPicture(renderer, static_cast<Texture*>(m_bgTexture.get()), state, size, !(m_capInsets == Rect::ZERO),
                m_capInsets);
}

Node* Layout::clone() const {
    Layout* copy = Layout::create();
    copyPropertiesTo(*copy);
    copyWidgetPropertiesTo(*copy);
    copyLayoutPropertiesTo(*copy);
    cloneChildrenInto(*copy);
    return copy;
}

void Layout::copyLayoutPropertiesTo(Layout& target) const {
    target.m_colorEnabled = m_colorEnabled;
    target.m_bgColor = m_bgColor;
    target.m_bgOpacity = m_bgOpacity;
    target.m_bgImageFile = m_bgImageFile;
    target.m_bgTexture = m_bgTexture;
    target.m_capInsets = m_capInsets;
    target.m_clipping = m_clipping;
}

} // namespace engine
