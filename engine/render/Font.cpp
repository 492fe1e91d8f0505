#include "engine/render/Font.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/render/Texture.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace engine::font {

namespace {

using FontKey = std::tuple<std::string, int, int>; // (file as asked, pixel size, outline)

// What laying a line out glyph by glyph needs of one glyph, from its picture rendered alone.
struct GlyphInfo {
    bool usable = false;
    int origin = 0; // the pen's column in the glyph's own picture
    int advance = 0;
    int width = 0; // the glyph's own picture
    int height = 0;
    SDL_Rect ink{0, 0, 0, 0}; // its inked pixels and one clear pixel around them (w 0: none)
};

struct FontCache {
    std::map<FontKey, TTF_Font*> fonts;
    std::set<std::string> reported; // files already logged as unusable
    std::map<std::tuple<FontKey, std::uint32_t>, GlyphInfo> glyphs;
    std::map<std::tuple<FontKey, std::uint32_t, std::uint32_t>, int> kerning; // pixels, by pair
};

FontCache& cache() {
    // Never destroyed: closing fonts after TTF_Quit at process exit would crash.
    static auto* instance = new FontCache();
    return *instance;
}

int pixelSize(float fontSize) {
    return std::max(1, static_cast<int>(std::lround(fontSize)));
}

TTF_Font* openFont(const std::string& fontFile, float fontSize, int outline = 0) {
    const auto key = std::make_tuple(fontFile, pixelSize(fontSize), outline);
    FontCache& fonts = cache();
    if (auto found = fonts.fonts.find(key); found != fonts.fonts.end()) {
        return found->second;
    }
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        logError("Font: cannot start the font library: %s", TTF_GetError());
        return nullptr;
    }
    const std::string path = FileUtils::getInstance().fullPathForFilename(fontFile);
    TTF_Font* font = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), std::get<1>(key));
    if (font == nullptr) {
        if (fonts.reported.insert(fontFile).second) {
            logWarning("Font: cannot open font %s: %s", fontFile.c_str(),
                       path.empty() ? "not found" : TTF_GetError());
        }
        return nullptr;
    }
    if (outline > 0) {
        TTF_SetFontOutline(font, outline);
    }
    fonts.fonts[key] = font;
    return font;
}

int wrapAlign(int alignment) {
    switch (alignment) {
    case 1:
        return TTF_WRAPPED_ALIGN_CENTER;
    case 2:
        return TTF_WRAPPED_ALIGN_RIGHT;
    default:
        return TTF_WRAPPED_ALIGN_LEFT;
    }
}

// Wrapped rendering (also needed for plain text with line breaks: the one-line renderer
// does not break lines). A wrap length of 0 breaks at line breaks only.
bool needsWrapped(const std::string& utf8, float wrapWidth) {
    return wrapWidth > 0.f || utf8.find('\n') != std::string::npos;
}

SDL_Surface* renderSurface(TTF_Font* font, const std::string& utf8, float wrapWidth, int alignment) {
    const SDL_Color white{255, 255, 255, 255};
    if (!needsWrapped(utf8, wrapWidth)) {
        return TTF_RenderUTF8_Blended(font, utf8.c_str(), white);
    }
    TTF_SetFontWrappedAlign(font, wrapAlign(alignment));
    const auto wrap = static_cast<Uint32>(std::max(0.f, std::floor(wrapWidth)));
    return TTF_RenderUTF8_Blended_Wrapped(font, utf8.c_str(), white, wrap);
}

// The code points of `utf8`, or false when it is not well-formed UTF-8.
bool decodeUtf8(const std::string& utf8, std::vector<std::uint32_t>& out) {
    out.clear();
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t code = nextCodePoint(utf8, pos);
        if (code == kBadCodePoint) {
            return false;
        }
        out.push_back(code);
    }
    return true;
}

std::string encodeUtf8(std::uint32_t code) {
    std::string out;
    appendUtf8(out, code);
    return out;
}

Uint8 alphaAt(const SDL_Surface& surface, int x, int y) {
    const auto* row =
        static_cast<const Uint8*>(surface.pixels) + static_cast<std::ptrdiff_t>(y) * surface.pitch;
    Uint32 pixel = 0;
    std::memcpy(&pixel, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
    return static_cast<Uint8>((pixel & surface.format->Amask) >> surface.format->Ashift);
}

// The glyph alone, as renderText would draw a one-character text (32-bit pixels).
SDL_Surface* renderGlyph(TTF_Font* font, std::uint32_t code) {
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended(font, encodeUtf8(code).c_str(), SDL_Color{255, 255, 255, 255});
    if (surface != nullptr && surface->format->BytesPerPixel != 4) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

const GlyphInfo& glyphInfo(TTF_Font* font, const FontKey& key, std::uint32_t code) {
    GlyphInfo& info = cache().glyphs[std::make_tuple(key, code)];
    if (info.usable || info.width < 0) {
        return info;
    }
    info.width = -1; // unusable unless everything below works
    int minx = 0;
    int maxx = 0;
    int miny = 0;
    int maxy = 0;
    int advance = 0;
    if (TTF_GlyphIsProvided32(font, code) == 0 ||
        TTF_GlyphMetrics32(font, code, &minx, &maxx, &miny, &maxy, &advance) != 0) {
        return info;
    }
    SDL_Surface* surface = renderGlyph(font, code);
    if (surface == nullptr) {
        return info;
    }
    int left = surface->w;
    int top = surface->h;
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            if (alphaAt(*surface, x, y) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    info.origin = std::max(0, -minx);
    info.advance = advance;
    info.width = surface->w;
    info.height = surface->h;
    if (right >= left) {
        info.ink = SDL_Rect{left - 1, top - 1, right - left + 3, bottom - top + 3};
    }
    info.usable = true;
    SDL_FreeSurface(surface);
    return info;
}

// The inked part of the glyph's own picture with a clear rim one pixel wide, so that filtering
// at its edges reads what it would in the whole line's picture: white, transparent outside.
Texture* makeGlyphPicture(TTF_Font* font, std::uint32_t code, const SDL_Rect& ink) {
    SDL_Surface* glyph = renderGlyph(font, code);
    if (glyph == nullptr) {
        return nullptr;
    }
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, ink.w, ink.h, 32, SDL_PIXELFORMAT_RGBA32);
    if (picture != nullptr) {
        SDL_FillRect(picture, nullptr, SDL_MapRGBA(picture->format, 255, 255, 255, 0));
        SDL_Rect from{ink.x + 1, ink.y + 1, ink.w - 2, ink.h - 2};
        SDL_Rect to{1, 1, from.w, from.h};
        SDL_SetSurfaceBlendMode(glyph, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(glyph, &from, picture, &to);
    }
    SDL_FreeSurface(glyph);
    return picture != nullptr ? Texture::createWithSurface(picture, "<glyph>") : nullptr;
}

// Where a line of glyphs `a` then `b` (pens 0 and a's advance) reaches: its picture's width.
int pairWidth(const GlyphInfo& a, const GlyphInfo& b, int kerning) {
    const int second = a.advance + kerning;
    const int minx = std::min({0, -a.origin, second - b.origin});
    const int maxx = std::max(a.width - a.origin, second - b.origin + b.width);
    return maxx - minx;
}

// The pair's kerning in pixels: what the font's shaping puts between them, read off the width
// of the pair's picture.
int pairKerning(TTF_Font* font, const FontKey& key, std::uint32_t first, const GlyphInfo& a,
                std::uint32_t second, const GlyphInfo& b) {
    auto [entry, made] = cache().kerning.try_emplace(std::make_tuple(key, first, second), 0);
    if (made) {
        int width = 0;
        int height = 0;
        if (TTF_SizeUTF8(font, (encodeUtf8(first) + encodeUtf8(second)).c_str(), &width, &height) == 0) {
            entry->second = width - pairWidth(a, b, 0);
        }
    }
    return entry->second;
}

// The pens of the glyphs of `codes` along a line, shifted so that the line's picture starts at
// 0, or false when they would not make the picture renderText makes (`width` × `height`).
struct PlacedGlyphs {
    std::vector<const GlyphInfo*> glyphs;
    std::vector<int> pens;
};

bool placeGlyphs(TTF_Font* font, const FontKey& key, const std::vector<std::uint32_t>& codes, int width,
                 int height, PlacedGlyphs& placed) {
    std::vector<const GlyphInfo*>& glyphs = placed.glyphs;
    std::vector<int>& pens = placed.pens;
    int pen = 0;
    int minx = 0;
    int maxx = 0;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const GlyphInfo& glyph = glyphInfo(font, key, codes[i]);
        if (!glyph.usable || glyph.height != height) {
            return false;
        }
        if (i > 0) {
            pen += glyphs.back()->advance +
                   pairKerning(font, key, codes[i - 1], *glyphs.back(), codes[i], glyph);
        }
        glyphs.push_back(&glyph);
        pens.push_back(pen);
        minx = std::min(minx, pen - glyph.origin);
        maxx = std::max(maxx, pen - glyph.origin + glyph.width);
    }
    for (int& at : pens) {
        at -= minx;
    }
    return maxx - minx == width; // else the shaping moved something the pairs did not show
}

// The glyph's picture in the atlas (made on first use in this context).
Texture* glyphPicture(TTF_Font* font, const FontKey& key, std::uint32_t code, const GlyphInfo& glyph) {
    std::string pictureKey = "<glyph>" + std::get<0>(key);
    for (const int number : {std::get<1>(key), std::get<2>(key), static_cast<int>(code)}) {
        pictureKey += '\x1f' + std::to_string(number);
    }
    return TextureCache::getInstance().packedPicture(pictureKey,
                                                     [&] { return makeGlyphPicture(font, code, glyph.ink); });
}

} // namespace

bool layoutLine(const std::string& utf8, const std::string& fontFile, float fontSize, int outline,
                GlyphLine& line) {
    line.pieces.clear();
    line.size = Size::ZERO;
    std::vector<std::uint32_t> codes;
    if (utf8.empty() || utf8.find('\n') != std::string::npos || !decodeUtf8(utf8, codes)) {
        return false;
    }
    outline = std::max(0, outline);
    TTF_Font* font = openFont(fontFile, fontSize, outline);
    int width = 0;
    int height = 0;
    if (font == nullptr || TTF_SizeUTF8(font, utf8.c_str(), &width, &height) != 0) {
        return false;
    }
    const FontKey key = std::make_tuple(fontFile, pixelSize(fontSize), outline);
    PlacedGlyphs placed;
    if (!placeGlyphs(font, key, codes, width, height, placed)) {
        return false;
    }
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const GlyphInfo& glyph = *placed.glyphs[i];
        if (glyph.ink.w == 0) {
            continue; // a space
        }
        Texture* picture = glyphPicture(font, key, codes[i], glyph);
        if (picture == nullptr) {
            line.pieces.clear();
            return false;
        }
        const int x = placed.pens[i] - glyph.origin + glyph.ink.x;
        line.pieces.push_back(
            GlyphPiece{RefPtr<Texture>(picture),
                       Rect(static_cast<float>(x), static_cast<float>(glyph.ink.y),
                            static_cast<float>(glyph.ink.w), static_cast<float>(glyph.ink.h))});
    }
    line.size = Size(static_cast<float>(width), static_cast<float>(height));
    return true;
}

Size measureText(const std::string& utf8, const std::string& fontFile, float fontSize, float wrapWidth) {
    TTF_Font* font = openFont(fontFile, fontSize);
    if (font == nullptr) {
        return Size::ZERO;
    }
    if (utf8.empty()) {
        return {0.f, static_cast<float>(TTF_FontHeight(font))};
    }
    if (!needsWrapped(utf8, wrapWidth)) {
        int width = 0;
        int height = 0;
        TTF_SizeUTF8(font, utf8.c_str(), &width, &height);
        return {static_cast<float>(width), static_cast<float>(height)};
    }
    SDL_Surface* surface = renderSurface(font, utf8, wrapWidth, 0);
    if (surface == nullptr) {
        return Size::ZERO;
    }
    const Size size{static_cast<float>(surface->w), static_cast<float>(surface->h)};
    SDL_FreeSurface(surface);
    return size;
}

Texture* renderText(const std::string& utf8, const std::string& fontFile, float fontSize, float wrapWidth,
                    int alignment, int outline) {
    if (utf8.empty()) {
        return nullptr;
    }
    TTF_Font* font = openFont(fontFile, fontSize, std::max(0, outline));
    if (font == nullptr) {
        return nullptr;
    }
    SDL_Surface* surface = renderSurface(font, utf8, wrapWidth, alignment);
    if (surface == nullptr) {
        logWarning("Font: cannot render text with %s: %s", fontFile.c_str(), TTF_GetError());
        return nullptr;
    }
    return Texture::createWithSurface(surface, "<text>");
}

Texture* sharedText(const std::string& utf8, const std::string& fontFile, float fontSize, float wrapWidth,
                    int alignment, int outline) {
    if (utf8.empty()) {
        return nullptr;
    }
    std::string key = fontFile;
    for (const float number : {fontSize, wrapWidth}) {
        key += '\x1f' + std::to_string(number);
    }
    key += '\x1f' + std::to_string(alignment) + '\x1f' + std::to_string(outline) + '\x1f' + utf8;
    return TextureCache::getInstance().sharedText(
        key, [&] { return renderText(utf8, fontFile, fontSize, wrapWidth, alignment, outline); });
}

void clearCache() {
    FontCache& fonts = cache();
    if (TTF_WasInit() != 0) {
        for (auto& entry : fonts.fonts) {
            TTF_CloseFont(entry.second);
        }
    }
    fonts.fonts.clear();
    fonts.reported.clear();
    fonts.glyphs.clear();
    fonts.kerning.clear();
}

} // namespace engine::font
