#include "engine/ui/Text.h"

#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

int alignmentCode(TextHAlignment alignment) {
    switch (alignment) {
    case TextHAlignment::LEFT:
        return 0;
    case TextHAlignment::CENTER:
        return 1;
    case TextHAlignment::RIGHT:
        return 2;
    }
    return 0;
}

// Offset of a `inner` long run inside `outer`: 0 at the low end, centred, or at the high end.
float place(float outer, float inner, int code) {
    return code == 0 ? 0.f : (outer - inner) * (code == 1 ? 0.5f : 1.f);
}

} // namespace

Text* Text::create() {
    auto* text = new Text();
    text->init();
    text->autorelease();
    return text;
}

Text* Text::create(const std::string& text, const std::string& fontFile, float fontSize) {
    Text* label = create();
    label->m_text = text;
    label->m_fontFile = fontFile;
    label->m_fontSize = fontSize;
    label->relayout();
    return label;
}

bool Text::init() {
    if (!Widget::init()) {
        return false;
    }
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    relayout();
    return true;
}

Text::~Text() = default;

void Text::setString(const std::string& text) {
    if (text != m_text) {
        m_text = text;
        relayout();
    }
}

void Text::setFontName(const std::string& fontFile) {
    if (fontFile != m_fontFile) {
        m_fontFile = fontFile;
        relayout();
    }
}

void Text::setFontSize(float size) {
    if (size != m_fontSize) {
        m_fontSize = size;
        relayout();
    }
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
    if (alignment != m_hAlign) {
        m_hAlign = alignment;
        m_dirty = true; // the lines are aligned inside the rendered picture
    }
}

void Text::setTextVerticalAlignment(TextVAlignment alignment) {
    m_vAlign = alignment;
}

void Text::setOutline(int width, const Color4B& color) {
    m_outlineColor = color;
    if (width != m_outlineWidth) {
        m_outlineWidth = width > 0 ? width : 0;
        m_dirty = true;
    }
}

void Text::setTextAreaSize(const Size& size) {
    if (!(size == m_areaSize)) {
        m_areaSize = size;
        relayout();
    }
}

void Text::relayout() {
    const float wrapWidth = m_areaSize.width > 0.f ? m_areaSize.width : 0.f;
    m_textSize = m_text.empty() ? Size::ZERO : font::measureText(m_text, m_fontFile, m_fontSize, wrapWidth);
    setContentSize(m_areaSize == Size::ZERO ? m_textSize : m_areaSize);
    m_dirty = true;
}

void Text::draw(Renderer& renderer, const DrawState& state) {
    if (m_dirty) {
        const float wrapWidth = m_areaSize.width > 0.f ? m_areaSize.width : 0.f;
        m_rendered.reset(m_text.empty() ? nullptr
                                        : font::sharedText(m_text, m_fontFile, m_fontSize, wrapWidth,
                                                           alignmentCode(m_hAlign)));
        m_renderedOutline.reset(m_text.empty() || m_outlineWidth == 0
                                    ? nullptr
                                    : font::sharedText(m_text, m_fontFile, m_fontSize, wrapWidth,
                                                       alignmentCode(m_hAlign), m_outlineWidth));
        m_dirty = false;
    }
    auto* texture = static_cast<Texture*>(m_rendered.get());
    if (!texture) {
        return;
    }
    // The picture's own size: centred or right-aligned wrapped text comes out as wide as the
    // wrap width, wider than the measured lines, and must not be squeezed into them.
    const Size drawn = texture->getContentSize();
    const Size& box = getContentSize();
    const int vCode = m_vAlign == TextVAlignment::BOTTOM ? 0 : (m_vAlign == TextVAlignment::CENTER ? 1 : 2);
    const Rect rect(place(box.width, drawn.width, alignmentCode(m_hAlign)),
                    place(box.height, drawn.height, vCode), drawn.width, drawn.height);
    if (auto* outline = static_cast<Texture*>(m_renderedOutline.get())) {
        const Size around = outline->getContentSize();
        const auto width = static_cast<float>(m_outlineWidth);
        const Color3B ink{m_outlineColor.r, m_outlineColor.g, m_outlineColor.b};
        renderer.drawQuad(outline, state.transform,
                          Rect(rect.origin.x - width, rect.origin.y - width, around.width, around.height),
                          Rect(0.f, 0.f, 1.f, 1.f), tinted(ink, m_outlineColor.a, state));
    }
    const Color3B rgb{m_textColor.r, m_textColor.g, m_textColor.b};
    renderer.drawQuad(texture, state.transform, rect, Rect(0.f, 0.f, 1.f, 1.f),
                      tinted(rgb, m_textColor.a, state));
}

Node* Text::clone() const {
    Text* copy = Text::create();
    copyPropertiesTo(*copy);
    copyWidgetPropertiesTo(*copy);
    copy->m_text = m_text;
    copy->m_fontFile = m_fontFile;
    copy->m_fontSize = m_fontSize;
    copy->m_textColor = m_textColor;
    copy->m_hAlign = m_hAlign;
    copy->m_vAlign = m_vAlign;
    copy->m_areaSize = m_areaSize;
    copy->m_textSize = m_textSize;
    copy->m_rendered = m_rendered;
    copy->m_outlineWidth = m_outlineWidth;
    copy->m_outlineColor = m_outlineColor;
    copy->m_renderedOutline = m_renderedOutline;
    copy->m_dirty = m_dirty;
    cloneChildrenInto(*copy);
    return copy;
}

} // namespace engine
