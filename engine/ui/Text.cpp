/*
 * Turns a string into glyph lists or whole pictures ahead of time and draws them as quads placed
 * in the content box. A change of text, font, size or area goes through relayout, which measures,
 * sets the content size and calls rebuild; horizontal alignment and outline width need only
 * rebuild, while colours and vertical alignment are read at draw time. After rebuild at most one
 * of m_glyphs and m_rendered is set, and draw chooses its route by that.
 */
#include "engine/ui/Text.h"

#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// These codes go both to font::sharedText and to place, so the two must agree on their meaning.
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
    // With outer 200 and inner 80, code 1 gives 60 and code 2 gives 120. A run longer than its box
    // gives a negative offset: 100 inside 80, centred, starts at -10 and sticks out equally on
    // both sides.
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
    // The fields are written directly so that the text is measured and built once, not once for
    // each setter.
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
        rebuild(); // the lines are aligned inside the rendered picture
    }
}

void Text::setTextVerticalAlignment(TextVAlignment alignment) {
    // Nothing to rebuild: draw reads this value each time it places the text.
    m_vAlign = alignment;
}

void Text::setOutline(int width, const Color4B& color) {
    // The colour is applied as a tint in draw, so only a new width needs new glyphs or pictures. A
    // negative width is stored as 0.
    m_outlineColor = color;
    if (width != m_outlineWidth) {
        m_outlineWidth = width > 0 ? width : 0;
        rebuild();
    }
}

void Text::setTextAreaSize(const Size& size) {
    if (!(size == m_areaSize)) {
        m_areaSize = size;
        relayout();
    }
}

void Text::relayout() {
    // An area without a positive width gives a wrap width of 0, which lets rebuild try the glyph
    // route.
    const float wrapWidth = m_areaSize.width > 0.f ? m_areaSize.width : 0.f;
    m_textSize = m_text.empty() ? Size::ZERO : font::measureText(m_text, m_fontFile, m_fontSize, wrapWidth);
    setContentSize(m_areaSize == Size::ZERO ? m_textSize : m_areaSize);
    rebuild();
}

void Text::rebuild() {
    // Both routes are emptied first; leftover glyphs would otherwise win over a new picture in
    // draw.
    m_rendered.reset();
    m_renderedOutline.reset();
    m_glyphs.reset();
    m_outlineGlyphs.reset();
    if (m_text.empty()) {
        return;
    }
    const float wrapWidth = m_areaSize.width > 0.f ? m_areaSize.width : 0.f;
    if (wrapWidth == 0.f) {
        auto glyphs = std::make_shared<font::GlyphLine>();
        auto outline = std::make_shared<font::GlyphLine>();
        // Text and outline must both lay out, or both fall back to pictures. The results stay in
        // locals until then, so a failed outline leaves no glyphs behind.
        if (font::layoutLine(m_text, m_fontFile, m_fontSize, 0, *glyphs) &&
            (m_outlineWidth == 0 ||
             font::layoutLine(m_text, m_fontFile, m_fontSize, m_outlineWidth, *outline))) {
            m_glyphs = std::move(glyphs);
            if (m_outlineWidth > 0) {
                m_outlineGlyphs = std::move(outline);
            }
            return;
        }
    }
    const int alignment = alignmentCode(m_hAlign);
    m_rendered.reset(font::sharedText(m_text, m_fontFile, m_fontSize, wrapWidth, alignment));
    if (m_outlineWidth > 0) {
        m_renderedOutline.reset(
            font::sharedText(m_text, m_fontFile, m_fontSize, wrapWidth, alignment, m_outlineWidth));
    }
}

void Text::draw(Renderer& renderer, const DrawState& state) {
    auto* texture = static_cast<Texture*>(m_rendered.get());
    if (texture == nullptr && !m_glyphs) {
        return;
    }
    // The picture's own size: centred or right-aligned wrapped text comes out as wide as the
    // wrap width, wider than the measured lines, and must not be squeezed into them.
    const Size drawn = m_glyphs ? m_glyphs->size : texture->getContentSize();
    const Size& box = getContentSize();
    // Node space has y up, so BOTTOM is the low end (0) and TOP the high end (2). A text of 80 x
    // 20 centred both ways in a box of 200 x 50 starts at (60, 15).
    const int vCode = m_vAlign == TextVAlignment::BOTTOM ? 0 : (m_vAlign == TextVAlignment::CENTER ? 1 : 2);
    const Rect rect(place(box.width, drawn.width, alignmentCode(m_hAlign)),
                    place(box.height, drawn.height, vCode), drawn.width, drawn.height);
    const auto width = static_cast<float>(m_outlineWidth);
    const Color3B ink{m_outlineColor.r, m_outlineColor.g, m_outlineColor.b};
    const Color3B rgb{m_textColor.r, m_textColor.g, m_textColor.b};
    if (m_glyphs) {
        // Each glyph where it lies in the line's picture (pixels, y down) placed like that picture.
        auto drawLine = [&](const font::GlyphLine& line, float left, float bottom, const Color4B& color) {
            const float top = bottom + line.size.height;
            for (const font::GlyphPiece& piece : line.pieces) {
                const Rect& at = piece.rect;
                renderer.drawQuad(piece.picture.get(), state.transform,
                                  Rect(left + at.origin.x, top - at.origin.y - at.size.height, at.size.width,
                                       at.size.height),
                                  Rect(0.f, 0.f, 1.f, 1.f), color);
            }
        };
        // The outline is drawn first so that the text covers it. It starts `width` further left
        // and lower, leaving room for its border around the text.
        if (m_outlineGlyphs) {
            drawLine(*m_outlineGlyphs, rect.origin.x - width, rect.origin.y - width,
                     tinted(ink, m_outlineColor.a, state));
        }
        drawLine(*m_glyphs, rect.origin.x, rect.origin.y, tinted(rgb, m_textColor.a, state));
        return;
    }
    if (auto* outline = static_cast<Texture*>(m_renderedOutline.get())) {
        const Size around = outline->getContentSize();
        renderer.drawQuad(outline, state.transform,
                          Rect(rect.origin.x - width, rect.origin.y - width, around.width, around.height),
                          Rect(0.f, 0.f, 1.f, 1.f), tinted(ink, m_outlineColor.a, state));
    }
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
    // Pictures and glyph lists are shared with the copy rather than made again. A later change to
    // either label replaces only that label's own pointers, so the other keeps its look.
    copy->m_rendered = m_rendered;
    copy->m_outlineWidth = m_outlineWidth;
    copy->m_outlineColor = m_outlineColor;
    copy->m_renderedOutline = m_renderedOutline;
    copy->m_glyphs = m_glyphs;
    copy->m_outlineGlyphs = m_outlineGlyphs;
    cloneChildrenInto(*copy);
    return copy;
}

} // namespace engine
