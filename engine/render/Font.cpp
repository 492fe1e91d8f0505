#include "engine/render/Font.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/Texture.h"

#include <SDL_ttf.h>

#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <utility>

namespace engine::font {

namespace {

struct FontCache {
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts; // (file as asked, pixel size, outline)
    std::set<std::string> reported;                               // files already logged as unusable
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

} // namespace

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
}

} // namespace engine::font
