#include "engine/render/Texture.h"

#include "engine/base/ContextSlot.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

namespace {

// Every live texture, so that the GPU copies can be dropped before their renderer dies even
// when a texture is held outside the cache (rendered text, generated pictures).
std::unordered_set<Texture*>& liveTextures() {
    static auto* textures = new std::unordered_set<Texture*>();
    return *textures;
}

} // namespace

Texture* Texture::createWithSurface(SDL_Surface* surface, const std::string& name) {
    if (surface == nullptr) {
        return nullptr;
    }
    SDL_Surface* rgba = surface;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (rgba == nullptr) {
            logWarning("Texture: cannot convert %s: %s", name.c_str(), SDL_GetError());
            return nullptr;
        }
    }
    auto* texture = new Texture();
    texture->m_surface = rgba;
    texture->m_width = rgba->w;
    texture->m_height = rgba->h;
    texture->m_name = name;
    static std::atomic<std::uint64_t> lastSerial{0};
    texture->m_serial = ++lastSerial;
    liveTextures().insert(texture);
    texture->autorelease();
    return texture;
}

Texture* Texture::getWhite() {
    static Texture* white = [] {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 255));
        Texture* texture = createWithSurface(surface, "<white>");
        texture->retain(); // kept for the whole process
        return texture;
    }();
    return white;
}

Texture::~Texture() {
    liveTextures().erase(this);
    releaseGpuTexture();
    if (m_surface != nullptr) {
        SDL_FreeSurface(m_surface);
    }
}

SDL_Texture* Texture::getSdlTexture(SDL_Renderer* renderer) {
    if (m_sdlTexture != nullptr && m_owner == renderer) {
        return m_sdlTexture;
    }
    releaseGpuTexture();
    if (renderer == nullptr || m_surface == nullptr) {
        return nullptr;
    }
    m_sdlTexture = SDL_CreateTextureFromSurface(renderer, m_surface);
    if (m_sdlTexture == nullptr) {
        logWarning("Texture: cannot upload %s: %s", m_name.c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(m_sdlTexture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(m_sdlTexture, SDL_ScaleModeLinear);
    m_owner = renderer;
    return m_sdlTexture;
}

void Texture::setAtlasRegion(Texture* page, const Rect& pixels) {
    m_atlasPage.reset(page);
    m_atlasRect = pixels;
}

void Texture::replaceSurface(SDL_Surface* surface) {
    releaseGpuTexture();
    if (m_surface != nullptr) {
        SDL_FreeSurface(m_surface);
    }
    m_surface = surface;
    m_width = surface->w;
    m_height = surface->h;
}

void Texture::pixelsChanged(const Rect& area) {
    if (m_sdlTexture == nullptr || m_surface == nullptr) {
        return; // the whole picture goes up with its first draw
    }
    const SDL_Rect rect{static_cast<int>(area.origin.x), static_cast<int>(area.origin.y),
                        static_cast<int>(area.size.width), static_cast<int>(area.size.height)};
    const auto* pixels = static_cast<const Uint8*>(m_surface->pixels) +
                         static_cast<std::ptrdiff_t>(rect.y) * m_surface->pitch +
                         static_cast<std::ptrdiff_t>(rect.x) * 4;
    if (SDL_UpdateTexture(m_sdlTexture, &rect, pixels, m_surface->pitch) != 0) {
        releaseGpuTexture();
    }
}

void Texture::releaseGpuTexture() {
    if (m_sdlTexture != nullptr) {
        SDL_DestroyTexture(m_sdlTexture);
    }
    m_sdlTexture = nullptr;
    m_owner = nullptr;
}

void Texture::releaseAllGpuTextures() {
    for (Texture* texture : liveTextures()) {
        texture->releaseGpuTexture();
    }
}

namespace {

constexpr int kPageSize = 2048;
// Up to a quarter of a page high and half a page wide: bars and banners too, not backdrops.
constexpr int kLargestPackedWidth = 1024;
constexpr int kLargestPackedHeight = 512;
constexpr int kPadding = 2; // repeated edge pixels on every side of a packed picture
// A page starts this high and doubles as it fills, up to kPageSize: most screens need a
// fraction of a page, and every pixel of it is uploaded and kept.
constexpr int kFirstPageHeight = 256;

// One atlas page filled shelf by shelf: rows of pictures, each row as tall as its tallest.
struct AtlasPage {
    RefPtr<Texture> texture;
    int shelfY = 0;      // top of the open shelf
    int shelfHeight = 0; // its height so far
    int shelfX = 0;      // where the next picture goes on it

    // The top-left corner for a w × h cell, or false when the page is full.
    bool place(int w, int h, int& x, int& y) {
        if (shelfX + w > kPageSize) {
            shelfY += shelfHeight;
            shelfX = 0;
            shelfHeight = 0;
        }
        if (shelfY + h > kPageSize || w > kPageSize) {
            return false;
        }
        x = shelfX;
        y = shelfY;
        shelfX += w;
        shelfHeight = std::max(shelfHeight, h);
        return true;
    }
};

// Copies `picture` into `page` at (x, y) and repeats its outermost rows and columns kPadding
// times around it (corners included).
void blitPadded(SDL_Surface* picture, SDL_Surface* page, int x, int y) {
    SDL_Rect to{x + kPadding, y + kPadding, picture->w, picture->h};
    SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(picture, nullptr, page, &to);
    const int w = picture->w;
    const int h = picture->h;
    auto* pixels = static_cast<Uint32*>(page->pixels);
    const int pitch = page->pitch / 4;
    auto at = [&](int px, int py) -> Uint32& { return pixels[py * pitch + px]; };
    for (int row = 0; row < h; ++row) {
        const int py = y + kPadding + row;
        for (int k = 1; k <= kPadding; ++k) {
            at(x + kPadding - k, py) = at(x + kPadding, py);
            at(x + kPadding + w - 1 + k, py) = at(x + kPadding + w - 1, py);
        }
    }
    for (int k = 1; k <= kPadding; ++k) {
        for (int px = x; px < x + w + 2 * kPadding; ++px) {
            at(px, y + kPadding - k) = at(px, y + kPadding);
            at(px, y + kPadding + h - 1 + k) = at(px, y + kPadding + h - 1);
        }
    }
}

constexpr int kLargestPackedText = 256; // a side
constexpr long kTextBudget = static_cast<long>(kPageSize) * kPageSize;

struct SharedText {
    RefPtr<Texture> texture;
    int uses = 0;
};

} // namespace

struct TextureCache::Impl {
    std::unordered_map<std::string, RefPtr<Texture>> byPath; // keyed by the resolved full path
    std::vector<AtlasPage> pages;
    std::unordered_map<std::string, SharedText> texts;
    long textArea = 0; // pixels of the pages given to texts so far

    void pack(Texture& picture, int largestWidth = kLargestPackedWidth,
              int largestHeight = kLargestPackedHeight) {
        SDL_Surface* surface = picture.getSurface();
        if (surface == nullptr || surface->w > largestWidth || surface->h > largestHeight) {
            return;
        }
        const int w = surface->w + 2 * kPadding;
        const int h = surface->h + 2 * kPadding;
        int x = 0;
        int y = 0;
        AtlasPage* page = pages.empty() ? nullptr : &pages.back();
        if (page == nullptr || !page->place(w, h, x, y)) {
            SDL_Surface* pixels =
                SDL_CreateRGBSurfaceWithFormat(0, kPageSize, kFirstPageHeight, 32, SDL_PIXELFORMAT_RGBA32);
            if (pixels == nullptr) {
                return; // drawn on its own
            }
            SDL_FillRect(pixels, nullptr, 0);
            AtlasPage fresh;
            fresh.texture.reset(
                Texture::createWithSurface(pixels, "<atlas " + std::to_string(pages.size()) + ">"));
            if (!fresh.texture) {
                return;
            }
            fresh.texture->markAtlasPage();
            pages.push_back(std::move(fresh));
            page = &pages.back();
            page->place(w, h, x, y);
        }
        Texture& pageTexture = *page->texture;
        if (y + h > pageTexture.getPixelsHigh()) {
            int height = pageTexture.getPixelsHigh();
            while (height < y + h) {
                height *= 2;
            }
            SDL_Surface* grown = SDL_CreateRGBSurfaceWithFormat(0, kPageSize, std::min(height, kPageSize), 32,
                                                                SDL_PIXELFORMAT_RGBA32);
            if (grown == nullptr) {
                return; // drawn on its own; the space stays unused
            }
            SDL_FillRect(grown, nullptr, 0);
            SDL_Surface* old = pageTexture.getSurface();
            SDL_SetSurfaceBlendMode(old, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(old, nullptr, grown, nullptr);
            pageTexture.replaceSurface(grown);
        }
        blitPadded(surface, pageTexture.getSurface(), x, y);
        pageTexture.pixelsChanged(
            Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)));
        picture.setAtlasRegion(&pageTexture,
                               Rect(static_cast<float>(x + kPadding), static_cast<float>(y + kPadding),
                                    static_cast<float>(surface->w), static_cast<float>(surface->h)));
    }
};

TextureCache::TextureCache() : m_impl(std::make_unique<Impl>()) {}

TextureCache::~TextureCache() = default;

TextureCache& TextureCache::getInstance() {
    std::unique_ptr<TextureCache>& cache = ContextSlot<std::unique_ptr<TextureCache>>::holder();
    if (!cache) {
        cache.reset(new TextureCache());
    }
    return *cache;
}

Texture* TextureCache::addImage(const std::string& file) {
    const std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty()) {
        logWarning("TextureCache: picture not found: %s", file.c_str());
        return nullptr;
    }
    if (auto found = m_impl->byPath.find(path); found != m_impl->byPath.end()) {
        return found->second.get();
    }
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (surface == nullptr) {
        logWarning("TextureCache: cannot load picture %s: %s", file.c_str(), IMG_GetError());
        return nullptr;
    }
    Texture* texture = Texture::createWithSurface(surface, file);
    if (texture != nullptr) {
        m_impl->byPath[path] = texture;
        m_impl->pack(*texture);
    }
    return texture;
}

void TextureCache::removeAll() {
    m_impl->byPath.clear();
    m_impl->texts.clear();
    m_impl->pages.clear();
    m_impl->textArea = 0;
}

Texture* TextureCache::sharedText(const std::string& key, const std::function<Texture*()>& make) {
    Impl& impl = *m_impl;
    if (auto found = impl.texts.find(key); found != impl.texts.end()) {
        SharedText& text = found->second;
        Texture& texture = *text.texture;
        if (++text.uses == 2 && texture.getAtlasPage() == nullptr && !impl.pages.empty()) {
            const long area = static_cast<long>(texture.getPixelsWide() + 2 * kPadding) *
                              (texture.getPixelsHigh() + 2 * kPadding);
            if (impl.textArea + area <= kTextBudget) {
                impl.pack(texture, kLargestPackedText, kLargestPackedText);
                impl.textArea += texture.getAtlasPage() != nullptr ? area : 0;
            }
        }
        return &texture;
    }
    std::erase_if(impl.texts,
                  [](const auto& entry) { return entry.second.texture->getReferenceCount() == 1; });
    Texture* texture = make();
    if (texture != nullptr) {
        impl.texts[key] = SharedText{RefPtr<Texture>(texture), 1};
    }
    return texture;
}

std::size_t TextureCache::getSharedTextCount() const {
    return m_impl->texts.size();
}

std::size_t TextureCache::getAtlasPageCount() const {
    return m_impl->pages.size();
}

void TextureCache::releaseGpuTextures() {
    Texture::releaseAllGpuTextures();
}

} // namespace engine
