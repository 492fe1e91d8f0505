#pragma once

#include "engine/ui/Widget.h"

#include <memory>
#include <string>

namespace engine {

namespace font {
struct GlyphLine;
}

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// A text label drawn with a TTF font (UTF-8). Its content size is the rendered text's size, or
// the text area size when one is set (the text is then aligned and wrapped inside it).
// Anchor (0.5, 0.5). The text colour multiplies with the node's tint. A line of text is drawn
// glyph by glyph from the atlas where the font allows (so a changing number makes no new
// picture and batches with the pictures around it), other text as one picture.
class Text : public Widget {
public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontFile, float fontSize);
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    // A font file found through the search paths ("fonts/DejaVuSans-Bold.ttf").
    void setFontName(const std::string& fontFile);
    const std::string& getFontName() const { return m_fontFile; }
    void setFontSize(float size);
    float getFontSize() const { return m_fontSize; }
    void setTextColor(const Color4B& color) { m_textColor = color; }
    const Color4B& getTextColor() const { return m_textColor; }
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const { return m_hAlign; }
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const { return m_vAlign; }
    // An outline drawn under the glyphs, `width` pixels wide (0: none); its colour multiplies with
    // the node's tint like the text colour. The content size stays the text's own.
    void setOutline(int width, const Color4B& color);
    int getOutlineWidth() const { return m_outlineWidth; }
    const Color4B& getOutlineColor() const { return m_outlineColor; }
    // Size::ZERO: the label takes the size of its text.
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const { return m_areaSize; }

    void draw(Renderer& renderer, const DrawState& state) override;
    Node* clone() const override;
    ~Text() override;

protected:
    void relayout();
    // The pictures (or glyphs) of the current text, font, outline and alignment, made when they
    // change rather than when drawn: what goes into the atlas, and where, then depends on what
    // the game shows, not on which frames happen to be drawn.
    void rebuild();

    std::string m_text;
    std::string m_fontFile = "fonts/DejaVuSans-Bold.ttf";
    float m_fontSize = 24.f;
    Color4B m_textColor;
    TextHAlignment m_hAlign = TextHAlignment::LEFT;
    TextVAlignment m_vAlign = TextVAlignment::TOP;
    Size m_areaSize;
    Size m_textSize;        // measured, design units
    RefPtr<Ref> m_rendered; // engine::Texture of the current text; rebuilt when it changes
    int m_outlineWidth = 0;
    Color4B m_outlineColor{0, 0, 0, 255};
    RefPtr<Ref> m_renderedOutline; // engine::Texture of the outline, with m_rendered
    // Instead of the two pictures: the text's and the outline's glyphs.
    std::shared_ptr<const font::GlyphLine> m_glyphs;
    std::shared_ptr<const font::GlyphLine> m_outlineGlyphs;
};

} // namespace engine
