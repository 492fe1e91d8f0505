#include "engine/render/Texture.h"

#include "engine/base/ContextSlot.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <unordered_map>
#include <unordered_set>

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

struct TextureCache::Impl {
    std::unordered_map<std::string, RefPtr<Texture>> byPath; // keyed by the resolved full path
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
    }
    return texture;
}

void TextureCache::removeAll() {
    m_impl->byPath.clear();
}

void TextureCache::releaseGpuTextures() {
    Texture::releaseAllGpuTextures();
}

} // namespace engine
