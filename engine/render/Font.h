#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <string>
#include <vector>

namespace engine {

class Texture;

// TTF text through SDL2_ttf. Fonts are found through the search paths and cached per
// (file, pixel size). TTF is initialised on first use, so measuring works without a window.
namespace font {

// Size of the text as one line, or wrapped to wrapWidth (> 0) at word boundaries.
// An unusable font logs once per file and measures as Size::ZERO.
Size measureText(const std::string& utf8, const std::string& fontFile, float fontSize, float wrapWidth = 0.f);
// White text on transparent (alpha = coverage), to be tinted by the caller; lines aligned
// 0 left, 1 centre, 2 right. Returns an autoreleased texture, or null for empty text or an
// unusable font. outline > 0: the glyphs' outline that many pixels wide instead, a picture
// 2 × outline pixels wider and taller than the text's own.
Texture* renderText(const std::string& utf8, const std::string& fontFile, float fontSize, float wrapWidth,
                    int alignment, int outline = 0);
// The same picture as renderText, shared with every other caller of the same text, font,
// size, wrap, alignment and outline (see TextureCache::sharedText).
Texture* sharedText(const std::string& utf8, const std::string& fontFile, float fontSize, float wrapWidth,
                    int alignment, int outline = 0);

// One line of text as the glyph pictures renderText would put together, each where it would
// put it: `rect` in pixels of renderText's picture (top-left origin), which is `size`. The
// pictures are white on transparent like renderText's and packed into the atlas, made once per
// font, size, outline and character, so a text that changes every frame makes no new picture.
struct GlyphPiece {
    RefPtr<Texture> picture;
    Rect rect;
};
struct GlyphLine {
    std::vector<GlyphPiece> pieces;
    Size size;
};
// False (nothing to draw glyph by glyph; draw renderText's picture instead) for empty text, text
// with line breaks, bad UTF-8, a character the font lacks, an unusable font, or a line whose
// glyphs would not come out exactly where renderText puts them (kerning the pairs cannot show).
// Where glyphs overlap (outlines of neighbours) they are drawn over each other, which may be a
// little more opaque than renderText's picture in those few pixels.
bool layoutLine(const std::string& utf8, const std::string& fontFile, float fontSize, int outline,
                GlyphLine& line);

void clearCache();

} // namespace font
} // namespace engine
