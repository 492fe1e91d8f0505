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
    if (renderer == nullptr) {
        return nullptr;
    }
    SDL_Surface* pixels = m_surface != nullptr ? m_surface : copyPixels();
    if (pixels == nullptr) {
        return nullptr;
    }
    m_sdlTexture = SDL_CreateTextureFromSurface(renderer, pixels);
    if (pixels != m_surface) {
        SDL_FreeSurface(pixels);
    }
    if (m_sdlTexture == nullptr) {
        logWarning("Texture: cannot upload %s: %s", m_name.c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(m_sdlTexture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(m_sdlTexture, SDL_ScaleModeLinear);
    m_owner = renderer;
    return m_sdlTexture;
}

SDL_Surface* Texture::copyPixels() const {
    if (m_surface != nullptr) {
        SDL_Surface* copy = SDL_DuplicateSurface(m_surface);
        if (copy == nullptr) {
            logWarning("Texture: cannot copy %s: %s", m_name.c_str(), SDL_GetError());
        }
        return copy;
    }
    SDL_Surface* page = m_atlasPage ? m_atlasPage->m_surface : nullptr;
    if (page == nullptr) {
        return nullptr;
    }
    SDL_Surface* copy = SDL_CreateRGBSurfaceWithFormat(0, m_width, m_height, 32, SDL_PIXELFORMAT_RGBA32);
    if (copy == nullptr) {
        logWarning("Texture: cannot copy %s: %s", m_name.c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_Rect from{static_cast<int>(m_atlasRect.origin.x), static_cast<int>(m_atlasRect.origin.y), m_width,
                  m_height};
    SDL_SetSurfaceBlendMode(page, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(page, &from, copy, nullptr);
    return copy;
}

void Texture::setAtlasRegion(Texture* page, const Rect& pixels) {
    m_atlasPage.reset(page);
    m_atlasRect = pixels;
    if (page != nullptr) {
        releaseGpuTexture();
        if (m_surface != nullptr) {
            SDL_FreeSurface(m_surface);
            m_surface = nullptr;
        }
    }
}

void Texture::replaceSurface(SDL_Surface* surface) {
    releaseGpuTexture();
    if (m_surface != nullptr) {
        SDL_FreeSurface(m_surface);
    }
    m_surface = surface;
    m_width = surface->w;
    m_height = surface->h;
    ++m_pixelsVersion;
}

void Texture::pixelsChanged(const Rect& area) {
    ++m_pixelsVersion;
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
// A page starts this high and grows by kPageGrowth rows at a time as it fills, up to
// kPageSize: most screens need a fraction of a page, and every pixel of it is kept twice
// (here and in its GPU copy), so it grows by a little at a time rather than doubling.
constexpr int kFirstPageHeight = 256;
constexpr int kPageGrowth = 128;
constexpr int kLargestPackedText = 256; // a side
constexpr long kTextBudget = static_cast<long>(kPageSize) * kPageSize;
// Rows of texts are made a multiple of this high, so that texts of nearly one height (one
// font size, with or without descenders) share a row.
constexpr int kTextRowStep = 8;

// A run of free pixels along a row of texts.
struct Span {
    int x = 0;
    int width = 0;
};

// A row of texts across an atlas page, as tall as its tallest cell. Texts come and go, so the
// row keeps its free runs and gives each new text the first one wide enough.
struct Shelf {
    int y = 0;
    int height = 0;
    std::vector<Span> free; // left to right, none touching
};

// A stretch of an atlas page's skyline: the cells taken so far end at `y` (downwards) over
// [x, x + width).
struct Segment {
    int x = 0;
    int width = 0;
    int y = 0;
};

// One atlas page, filled from the top. Pictures stay until the cache is emptied and are put
// on the skyline, each where its bottom edge ends highest, so that small pictures fill the
// room beside tall ones instead of opening rows of their own (a page is uploaded and kept
// whole: every row it grows by costs memory twice). Texts go in rows across the page.
struct AtlasPage {
    RefPtr<Texture> texture;
    std::vector<Segment> skyline{Segment{0, kPageSize, 0}}; // left to right, covering the width
    std::vector<Shelf> shelves;                             // the rows of texts, top to bottom

    // The lowest edge of anything on the page.
    int bottom() const {
        int lowest = 0;
        for (const Segment& segment : skyline) {
            lowest = std::max(lowest, segment.y);
        }
        return lowest;
    }

    // The skyline over [x, x + w) comes down to y.
    void lower(int x, int w, int y) {
        std::vector<Segment> next;
        next.reserve(skyline.size() + 2);
        auto add = [&next](Segment segment) {
            if (!next.empty() && next.back().y == segment.y) {
                next.back().width += segment.width;
            } else {
                next.push_back(segment);
            }
        };
        for (const Segment& segment : skyline) {
            if (segment.x < x) {
                add(Segment{segment.x, std::min(segment.width, x - segment.x), segment.y});
            }
        }
        add(Segment{x, w, y});
        for (const Segment& segment : skyline) {
            const int right = segment.x + segment.width;
            if (right > x + w) {
                const int left = std::max(segment.x, x + w);
                add(Segment{left, right - left, segment.y});
            }
        }
        skyline = std::move(next);
    }

    // The top-left corner for a w × h picture cell, or false when the page is full.
    bool placePicture(int w, int h, int& x, int& y) {
        if (w > kPageSize) {
            return false;
        }
        int bestBottom = kPageSize + 1;
        for (std::size_t i = 0; i < skyline.size() && skyline[i].x + w <= kPageSize; ++i) {
            const int left = skyline[i].x;
            int top = 0; // the cell sits below everything over its width
            for (std::size_t j = i; j < skyline.size() && skyline[j].x < left + w; ++j) {
                top = std::max(top, skyline[j].y);
            }
            if (top + h < bestBottom) {
                bestBottom = top + h;
                x = left;
                y = top;
            }
        }
        if (bestBottom > kPageSize) {
            return false;
        }
        lower(x, w, y + h);
        return true;
    }

    // The top-left corner for a w × h text cell: in the first row of texts about as high (or
    // an empty one at least as high) with a free run wide enough, else in a new row at the
    // bottom; false when the page is full.
    bool placeText(int w, int h, int& x, int& y) {
        if (w > kPageSize) {
            return false;
        }
        const int rowHeight = (h + kTextRowStep - 1) / kTextRowStep * kTextRowStep;
        for (Shelf& shelf : shelves) {
            const bool empty = shelf.free.size() == 1 && shelf.free[0].width == kPageSize;
            if (shelf.height < h || (shelf.height > rowHeight + kTextRowStep && !empty)) {
                continue;
            }
            for (std::size_t i = 0; i < shelf.free.size(); ++i) {
                Span& span = shelf.free[i];
                if (span.width >= w) {
                    x = span.x;
                    y = shelf.y;
                    span.x += w;
                    span.width -= w;
                    if (span.width == 0) {
                        shelf.free.erase(shelf.free.begin() + static_cast<std::ptrdiff_t>(i));
                    }
                    return true;
                }
            }
        }
        const int top = bottom();
        const int height = std::min(rowHeight, kPageSize - top);
        if (height < h) {
            return false;
        }
        Shelf row;
        row.y = top;
        row.height = height;
        if (w < kPageSize) {
            row.free.push_back(Span{w, kPageSize - w});
        }
        shelves.push_back(std::move(row));
        lower(0, kPageSize, top + height); // pictures go below the row
        x = 0;
        y = top;
        return true;
    }

    // Gives the text cell at (x, y), w wide, back to its row.
    void freeText(int x, int y, int w) {
        for (Shelf& shelf : shelves) {
            if (shelf.y != y) {
                continue;
            }
            auto& free = shelf.free;
            auto at = std::lower_bound(free.begin(), free.end(), x,
                                       [](const Span& span, int left) { return span.x < left; });
            at = free.insert(at, Span{x, w});
            if (auto next = at + 1; next != free.end() && at->x + at->width == next->x) {
                at->width += next->width;
                free.erase(next);
            }
            if (at != free.begin()) {
                if (auto previous = at - 1; previous->x + previous->width == at->x) {
                    previous->width += at->width;
                    free.erase(at);
                }
            }
            return;
        }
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

struct SharedText {
    RefPtr<Texture> texture;
    int uses = 0;
};

} // namespace

struct TextureCache::Impl {
    std::unordered_map<std::string, RefPtr<Texture>> byPath; // keyed by the resolved full path
    std::vector<AtlasPage> pages;
    std::unordered_map<std::string, SharedText> texts;
    long textArea = 0; // pixels of the pages that live texts take
    // packedPicture's, kept until removeAll
    std::unordered_map<std::string, RefPtr<Texture>> pictures;

    AtlasPage* addPage() {
        SDL_Surface* pixels =
            SDL_CreateRGBSurfaceWithFormat(0, kPageSize, kFirstPageHeight, 32, SDL_PIXELFORMAT_RGBA32);
        if (pixels == nullptr) {
            return nullptr;
        }
        SDL_FillRect(pixels, nullptr, 0);
        AtlasPage fresh;
        fresh.texture.reset(
            Texture::createWithSurface(pixels, "<atlas " + std::to_string(pages.size()) + ">"));
        if (!fresh.texture) {
            return nullptr;
        }
        fresh.texture->markAtlasPage();
        pages.push_back(std::move(fresh));
        return &pages.back();
    }

    // Makes the page at least `height` pixels high; false when it cannot grow.
    static bool reach(AtlasPage& page, int height) {
        Texture& pageTexture = *page.texture;
        if (height <= pageTexture.getPixelsHigh()) {
            return true;
        }
        const int grownHeight = (height + kPageGrowth - 1) / kPageGrowth * kPageGrowth;
        SDL_Surface* grown = SDL_CreateRGBSurfaceWithFormat(0, kPageSize, std::min(grownHeight, kPageSize),
                                                            32, SDL_PIXELFORMAT_RGBA32);
        if (grown == nullptr) {
            return false;
        }
        SDL_FillRect(grown, nullptr, 0);
        SDL_Surface* old = pageTexture.getSurface();
        SDL_SetSurfaceBlendMode(old, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(old, nullptr, grown, nullptr);
        pageTexture.replaceSurface(grown);
        return true;
    }

    // Copies the picture into its cell at (x, y) of `page`, which holds its only copy from now.
    static void put(Texture& picture, AtlasPage& page, int x, int y) {
        SDL_Surface* surface = picture.getSurface();
        const int w = surface->w;
        const int h = surface->h;
        Texture& pageTexture = *page.texture;
        blitPadded(surface, pageTexture.getSurface(), x, y);
        pageTexture.pixelsChanged(Rect(static_cast<float>(x), static_cast<float>(y),
                                       static_cast<float>(w + 2 * kPadding),
                                       static_cast<float>(h + 2 * kPadding)));
        picture.setAtlasRegion(&pageTexture,
                               Rect(static_cast<float>(x + kPadding), static_cast<float>(y + kPadding),
                                    static_cast<float>(w), static_cast<float>(h)));
    }

    void packPicture(Texture& picture) {
        SDL_Surface* surface = picture.getSurface();
        if (surface == nullptr || surface->w > kLargestPackedWidth || surface->h > kLargestPackedHeight) {
            return;
        }
        const int w = surface->w + 2 * kPadding;
        const int h = surface->h + 2 * kPadding;
        int x = 0;
        int y = 0;
        AtlasPage* page = pages.empty() ? nullptr : &pages.back();
        if (page == nullptr || !page->placePicture(w, h, x, y)) {
            page = addPage();
            if (page == nullptr || !page->placePicture(w, h, x, y)) {
                return; // drawn on its own
            }
        }
        if (reach(*page, y + h)) {
            put(picture, *page, x, y);
        } // else drawn on its own; the space stays unused
    }

    // Packs a text into the newest page (it stays a picture of its own when it is too large,
    // the texts' budget is spent or there is no page yet).
    void packText(Texture& text) {
        SDL_Surface* surface = text.getSurface();
        if (surface == nullptr || pages.empty() || surface->w > kLargestPackedText ||
            surface->h > kLargestPackedText) {
            return;
        }
        const int w = surface->w + 2 * kPadding;
        const int h = surface->h + 2 * kPadding;
        const long area = static_cast<long>(w) * h;
        if (textArea + area > kTextBudget) {
            return;
        }
        int x = 0;
        int y = 0;
        AtlasPage* page = &pages.back();
        if (!page->placeText(w, h, x, y)) {
            page = addPage();
            if (page == nullptr || !page->placeText(w, h, x, y)) {
                return;
            }
        }
        if (!reach(*page, y + h)) {
            page->freeText(x, y, w);
            return;
        }
        put(text, *page, x, y);
        textArea += area;
    }

    // Gives a packed text's cell back to its page (the text is being dropped).
    void releaseText(const Texture& text) {
        const Texture* pageTexture = text.getAtlasPage();
        if (pageTexture == nullptr) {
            return;
        }
        for (AtlasPage& page : pages) {
            if (page.texture.get() == pageTexture) {
                const Rect& rect = text.getAtlasRect();
                const int w = static_cast<int>(rect.size.width) + 2 * kPadding;
                const int h = static_cast<int>(rect.size.height) + 2 * kPadding;
                page.freeText(static_cast<int>(rect.origin.x) - kPadding,
                              static_cast<int>(rect.origin.y) - kPadding, w);
                textArea -= static_cast<long>(w) * h;
                return;
            }
        }
    }
};

TextureCache::TextureCache() : m_impl(std::make_unique<Impl>()) {}

TextureCache::~TextureCache() = default;

TextureCache& TextureCache::getInstance() {
    std::unique_ptr<TextureCache>& cache =
        ContextSlot<std::unique_ptr<TextureCache>>::holder("texture cache");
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
        m_impl->packPicture(*texture);
    }
    return texture;
}

void TextureCache::removeAll() {
    m_impl->byPath.clear();
    m_impl->texts.clear();
    m_impl->pictures.clear();
    m_impl->pages.clear();
    m_impl->textArea = 0;
}

Texture* TextureCache::sharedText(const std::string& key, const std::function<Texture*()>& make) {
    Impl& impl = *m_impl;
    if (auto found = impl.texts.find(key); found != impl.texts.end()) {
        SharedText& text = found->second;
        Texture& texture = *text.texture;
        if (++text.uses == 2 && texture.getAtlasPage() == nullptr) {
            impl.packText(texture);
        }
        return &texture;
    }
    std::erase_if(impl.texts, [&impl](const auto& entry) {
        const Texture& texture = *entry.second.texture;
        if (texture.getReferenceCount() != 1) {
            return false;
        }
        impl.releaseText(texture); // nobody draws it any more: its cell may take another text
        return true;
    });
    Texture* texture = make();
    if (texture != nullptr) {
        impl.texts[key] = SharedText{RefPtr<Texture>(texture), 1};
    }
    return texture;
}

Texture* TextureCache::packedPicture(const std::string& key, const std::function<Texture*()>& make) {
    Impl& impl = *m_impl;
    if (auto found = impl.pictures.find(key); found != impl.pictures.end()) {
        return found->second.get();
    }
    Texture* texture = make();
    if (texture != nullptr) {
        impl.packPicture(*texture);
        impl.pictures[key] = texture;
    }
    return texture;
}

std::size_t TextureCache::getSharedTextCount() const {
    return m_impl->texts.size();
}

long TextureCache::getAtlasTextArea() const {
    return m_impl->textArea;
}

std::size_t TextureCache::getAtlasPageCount() const {
    return m_impl->pages.size();
}

void TextureCache::releaseGpuTextures() {
    Texture::releaseAllGpuTextures();
}

} // namespace engine
