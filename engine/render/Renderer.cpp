#include "engine/render/Renderer.h"

#include "engine/base/Log.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// m_batchColor holds one int per vertex whose bytes are an SDL_Color (r, g, b, a in memory
// order), so the array can be handed to SDL_RenderGeometryRaw as it is.
int packColor(const Color4B& c) {
    const SDL_Color color{c.r, c.g, c.b, c.a};
    int packed = 0;
    static_assert(sizeof(packed) == sizeof(color));
    std::memcpy(&packed, &color, sizeof(packed));
    return packed;
}

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out{0, 0, 0, 0};
    if (SDL_IntersectRect(&a, &b, &out) == SDL_FALSE) {
        return {a.x, a.y, 0, 0};
    }
    return out;
}

} // namespace

Renderer::Renderer(SDL_Renderer* sdlRenderer, int frameWidth, int frameHeight)
    : m_sdl(sdlRenderer), m_frameWidth(frameWidth), m_frameHeight(frameHeight) {}

Renderer::~Renderer() {
    if (m_batchTexture != nullptr) {
        m_batchTexture->release();
    }
}

void Renderer::setFrameSize(int frameWidth, int frameHeight) {
    m_frameWidth = frameWidth;
    m_frameHeight = frameHeight;
}

void Renderer::setDesignMapping(const Vec2& originPixel, const Vec2& unitPixel) {
    m_offsetX = originPixel.x;
    m_offsetY = originPixel.y;
    m_scaleX = unitPixel.x - originPixel.x;
    m_scaleY = unitPixel.y - originPixel.y;
}

void Renderer::beginFrame(const Color3B& clearColor) {
    flush();
    m_clips.clear();
    m_blendMode = BlendMode::ALPHA;
    m_drawCalls = 0;
    m_triangles = 0;
    SDL_RenderSetClipRect(m_sdl, nullptr);
    SDL_SetRenderDrawBlendMode(m_sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_sdl, clearColor.r, clearColor.g, clearColor.b, 255);
    SDL_RenderClear(m_sdl);
}

void Renderer::endFrame() {
    flush();
}

void Renderer::appendVertex(float designX, float designY, const Color4B& color, float u, float v) {
    m_batchXY.push_back(m_offsetX + designX * m_scaleX);
    m_batchXY.push_back(m_offsetY + designY * m_scaleY);
    m_batchColor.push_back(packColor(color));
    m_batchUV.push_back(u);
    m_batchUV.push_back(v);
}

void Renderer::drawTriangles(Texture* texture, const Vertex* vertices, std::size_t vertexCount,
                             const std::uint16_t* indices, std::size_t indexCount) {
    if (vertexCount == 0 || indexCount < 3) {
        return;
    }
    if (texture == nullptr) {
        texture = Texture::getWhite();
    }
    if (texture != m_batchTexture) {
        flush();
        // Held until the batch is drawn: the release pool may drain before the flush.
        texture->retain();
        if (m_batchTexture != nullptr) {
            m_batchTexture->release();
        }
        m_batchTexture = texture;
    }
    const int base = static_cast<int>(m_batchColor.size());
    for (std::size_t i = 0; i < vertexCount; ++i) {
        const Vertex& vertex = vertices[i];
        appendVertex(vertex.position.x, vertex.position.y, vertex.color, vertex.u, vertex.v);
    }
    const std::size_t whole = indexCount - indexCount % 3;
    for (std::size_t i = 0; i < whole; ++i) {
        if (indices[i] >= vertexCount) {
            // A bad index would read past the batch: drop the whole call instead.
            logWarning("Renderer: index %u out of range (%zu vertices)", unsigned(indices[i]), vertexCount);
            m_batchIndices.resize(m_batchIndices.size() - i);
            return;
        }
        m_batchIndices.push_back(base + indices[i]);
    }
    m_triangles += whole / 3;
}

void Renderer::drawQuad(Texture* texture, const AffineTransform& transform, const Rect& rect, const Rect& uv,
                        const Color4B& color) {
    const Vec2 corners[4] = {
        transform.apply({rect.getMinX(), rect.getMinY()}), transform.apply({rect.getMaxX(), rect.getMinY()}),
        transform.apply({rect.getMaxX(), rect.getMaxY()}), transform.apply({rect.getMinX(), rect.getMaxY()})};
    // v runs down the picture, y up the screen: the bottom corners take the larger v.
    const Vertex vertices[4] = {{corners[0], color, uv.getMinX(), uv.getMaxY()},
                                {corners[1], color, uv.getMaxX(), uv.getMaxY()},
                                {corners[2], color, uv.getMaxX(), uv.getMinY()},
                                {corners[3], color, uv.getMinX(), uv.getMinY()}};
    static constexpr std::uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    drawTriangles(texture, vertices, 4, indices, 6);
}

void Renderer::setBlendMode(BlendMode mode) {
    if (mode != m_blendMode) {
        flush();
        m_blendMode = mode;
    }
}

void Renderer::pushClip(const Rect& worldRect) {
    flush();
    const float x0 = m_offsetX + worldRect.getMinX() * m_scaleX;
    const float x1 = m_offsetX + worldRect.getMaxX() * m_scaleX;
    const float y0 = m_offsetY + worldRect.getMinY() * m_scaleY;
    const float y1 = m_offsetY + worldRect.getMaxY() * m_scaleY;
    const int left = static_cast<int>(std::floor(std::min(x0, x1)));
    const int top = static_cast<int>(std::floor(std::min(y0, y1)));
    const int right = static_cast<int>(std::ceil(std::max(x0, x1)));
    const int bottom = static_cast<int>(std::ceil(std::max(y0, y1)));
    SDL_Rect pixels{left, top, right - left, bottom - top};
    if (!m_clips.empty()) {
        const Rect& outer = m_clips.back();
        pixels = intersect(pixels,
                           SDL_Rect{static_cast<int>(outer.origin.x), static_cast<int>(outer.origin.y),
                                    static_cast<int>(outer.size.width), static_cast<int>(outer.size.height)});
    }
    m_clips.emplace_back(static_cast<float>(pixels.x), static_cast<float>(pixels.y),
                         static_cast<float>(pixels.w), static_cast<float>(pixels.h));
    applyClip();
}

void Renderer::popClip() {
    flush();
    if (!m_clips.empty()) {
        m_clips.pop_back();
    }
    applyClip();
}

void Renderer::applyClip() {
    if (m_clips.empty()) {
        SDL_RenderSetClipRect(m_sdl, nullptr);
        return;
    }
    const Rect& clip = m_clips.back();
    // SDL treats an empty clip rectangle as "no clipping": keep one pixel off-frame instead.
    const SDL_Rect pixels =
        clip.size.width <= 0.f || clip.size.height <= 0.f
            ? SDL_Rect{-2, -2, 1, 1}
            : SDL_Rect{static_cast<int>(clip.origin.x), static_cast<int>(clip.origin.y),
                       static_cast<int>(clip.size.width), static_cast<int>(clip.size.height)};
    SDL_RenderSetClipRect(m_sdl, &pixels);
}

void Renderer::flush() {
    if (m_batchIndices.empty() || m_batchTexture == nullptr) {
        m_batchXY.clear();
        m_batchColor.clear();
        m_batchUV.clear();
        m_batchIndices.clear();
        return;
    }
    SDL_Texture* texture = m_batchTexture->getSdlTexture(m_sdl);
    if (texture != nullptr) {
        const bool additive = m_blendMode == BlendMode::ADDITIVE;
        if (additive) {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_ADD);
        }
        const int vertexCount = static_cast<int>(m_batchColor.size());
        SDL_RenderGeometryRaw(m_sdl, texture, m_batchXY.data(), 2 * sizeof(float),
                              reinterpret_cast<const SDL_Color*>(m_batchColor.data()), sizeof(int),
                              m_batchUV.data(), 2 * sizeof(float), vertexCount, m_batchIndices.data(),
                              static_cast<int>(m_batchIndices.size()), sizeof(int));
        if (additive) {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        }
        ++m_drawCalls;
    }
    m_batchXY.clear();
    m_batchColor.clear();
    m_batchUV.clear();
    m_batchIndices.clear();
}

bool Renderer::saveScreenshot(const std::string& path) {
    flush();
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, m_frameWidth, m_frameHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        logWarning("Renderer: screenshot %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    const SDL_Rect area{0, 0, m_frameWidth, m_frameHeight};
    bool ok =
        SDL_RenderReadPixels(m_sdl, &area, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) == 0;
    if (ok) {
        ok = IMG_SavePNG(surface, path.c_str()) == 0;
    }
    if (!ok) {
        logWarning("Renderer: cannot write screenshot %s: %s", path.c_str(), SDL_GetError());
    }
    SDL_FreeSurface(surface);
    return ok;
}

} // namespace engine
