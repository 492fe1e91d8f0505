/*
 * Turns triangles given in design units into a list of batches over shared vertex arrays and
 * replays that list through SDL when the frame ends. Draw calls append mapped vertices and indices
 * to an open batch, and flush closes it whenever the texture, blend mode or clip is about to
 * change, so the flush has to come before the change. At the end of a frame the recorded data is
 * hashed, then submitted unless skipping is on and the hash equals the previous one. The hash must
 * be taken first, because submitting rescales some of the texture coordinates in place.
 */
#include "engine/render/Renderer.h"

#include "engine/base/Log.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// m_frameColor holds one int per vertex whose bytes are an SDL_Color (r, g, b, a in memory
// order), so the array can be handed to SDL_RenderGeometryRaw as it is.
int packColor(const Color4B& c) {
    const SDL_Color color{c.r, c.g, c.b, c.a};
    int packed = 0;
    // The array is later read back through an SDL_Color pointer with a stride of sizeof(int), so
    // the two sizes have to match.
    static_assert(sizeof(packed) == sizeof(color));
    std::memcpy(&packed, &color, sizeof(packed));
    return packed;
}

// Overlap of two pixel rectangles. When they share no pixel the result has zero width and height
// at a's corner, and submit recognises that zero size as "draw nothing visible".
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

// Defined here because the header only forward-declares Texture, while destroying the batches
// releases their RefPtr<Texture> members.
Renderer::~Renderer() = default;

void Renderer::setFrameSize(int frameWidth, int frameHeight) {
    m_frameWidth = frameWidth;
    m_frameHeight = frameHeight;
    // The old target contents no longer count, so the next endFrame submits even if skipping is
    // on.
    m_haveLastFrame = false;
}

// Derives offset and scale from the two landing points. With (0, 0) at pixel (0, 720) and (1, 1)
// at (2, 718), the offset is (0, 720) and the scale (2, -2), so design (10, 10) lands on (20,
// 700). The map is applied as vertices and clips are recorded; those already recorded keep the old
// one.
void Renderer::setDesignMapping(const Vec2& originPixel, const Vec2& unitPixel) {
    m_offsetX = originPixel.x;
    m_offsetY = originPixel.y;
    m_scaleX = unitPixel.x - originPixel.x;
    m_scaleY = unitPixel.y - originPixel.y;
}

void Renderer::beginFrame(const Color3B& clearColor) {
    m_frameXY.clear();
    m_frameColor.clear();
    m_frameUV.clear();
    m_frameIndices.clear();
    m_batches.clear();
    m_batchTexture.reset();
    m_batchFirstVertex = 0;
    m_batchFirstIndex = 0;
    // Clips left on the stack by an unbalanced pushClip do not carry over into the new frame.
    m_clips.clear();
    m_blendMode = BlendMode::ALPHA;
    m_clearColor = clearColor;
    // Marks the frame as having something to do even if nothing is drawn, so endFrame still
    // processes a frame that is only a clear.
    m_clearPending = true;
    m_drawCalls = 0;
    m_triangles = 0;
}

void Renderer::endFrame() {
    // The last batch is still open here; without this its triangles would be missing from both the
    // hash and the submitted list.
    flush();
    if (!m_clearPending && m_batches.empty()) {
        return; // nothing recorded since the last endFrame
    }
    // Has to precede submit, which divides the atlas texture coordinates in place; hashing
    // afterwards would give values that depend on whether the frame was drawn.
    const std::uint64_t hash = frameHash();
    if (!(m_skipUnchanged && m_haveLastFrame && hash == m_lastFrameHash)) {
        submit();
        ++m_framesDrawn;
    }
    m_lastFrameHash = hash;
    m_haveLastFrame = true;
    // What is drawn is done with; a later draw outside beginFrame adds to the target.
    m_clearPending = false;
    // Dropping the batches also releases their hold on the textures. The draw call and triangle
    // counts are left alone so they can be read after the frame.
    m_batches.clear();
    m_batchTexture.reset();
    m_frameXY.clear();
    m_frameColor.clear();
    m_frameUV.clear();
    m_frameIndices.clear();
    m_batchFirstVertex = 0;
    m_batchFirstIndex = 0;
}

// Adds one vertex to the three parallel arrays: two floats of position, one packed colour, two
// floats of texture coordinates. As colour has one entry per vertex, m_frameColor.size() serves as
// the vertex count elsewhere.
void Renderer::appendVertex(float designX, float designY, const Color4B& color, float u, float v) {
    m_frameXY.push_back(m_offsetX + designX * m_scaleX);
    m_frameXY.push_back(m_offsetY + designY * m_scaleY);
    m_frameColor.push_back(packColor(color));
    m_frameUV.push_back(u);
    m_frameUV.push_back(v);
}

void Renderer::drawTriangles(Texture* texture, const Vertex* vertices, std::size_t vertexCount,
                             const std::uint16_t* indices, std::size_t indexCount) {
    if (vertexCount == 0 || indexCount < 3) {
        return;
    }
    if (texture == nullptr) {
        texture = Texture::getWhite();
    }
    // A picture packed into an atlas page is drawn from the page, so that the pictures of one
    // page batch together whatever they are.
    Rect region(0.f, 0.f, 1.f, 1.f);
    // For a packed picture, u and v become page pixels: u = 0.5 in a region starting at x = 100
    // and 64 wide gives 132, which submit divides by the page width. Other textures keep the unit
    // region, which leaves their coordinates unchanged.
    if (Texture* page = texture->getAtlasPage()) {
        // In page pixels: a page may still grow before the frame is drawn (a text packed while
        // the frame is recorded), so the coordinates are scaled to it only then.
        region = texture->getAtlasRect();
        texture = page;
    }
    if (texture != m_batchTexture.get()) {
        // Must run before the texture is replaced, since flush stores the current m_batchTexture
        // in the batch it closes.
        flush();
        // Held until the frame is drawn: the release pool may drain before that.
        m_batchTexture.reset(texture);
    }
    // Leftover indices that do not make a full triangle are ignored: 8 indices are treated as 6.
    const std::size_t whole = indexCount - indexCount % 3;
    // All indices are checked before anything is appended, so a rejected call leaves no stray
    // vertices in the batch.
    for (std::size_t i = 0; i < whole; ++i) {
        if (indices[i] >= vertexCount) {
            // A bad index would read past the batch: drop the whole call instead.
            logWarning("Renderer: index %u out of range (%zu vertices)", unsigned(indices[i]), vertexCount);
            return;
        }
    }
    // Indices count from the batch's first vertex, not the frame's. If the batch began at vertex
    // 100 and 108 are recorded, base is 8 and the caller's index 2 is stored as 10.
    const int base = static_cast<int>(m_frameColor.size() - m_batchFirstVertex);
    for (std::size_t i = 0; i < vertexCount; ++i) {
        const Vertex& vertex = vertices[i];
        appendVertex(vertex.position.x, vertex.position.y, vertex.color,
                     region.origin.x + vertex.u * region.size.width,
                     region.origin.y + vertex.v * region.size.height);
    }
    for (std::size_t i = 0; i < whole; ++i) {
        m_frameIndices.push_back(base + indices[i]);
    }
    m_triangles += whole / 3;
}

void Renderer::drawQuad(Texture* texture, const AffineTransform& transform, const Rect& rect, const Rect& uv,
                        const Color4B& color) {
    // Corners go bottom-left, bottom-right, top-right, top-left in the node's space. Each is
    // transformed separately, so rotation and skew work without special handling.
    const Vec2 corners[4] = {
        transform.apply({rect.getMinX(), rect.getMinY()}), transform.apply({rect.getMaxX(), rect.getMinY()}),
        transform.apply({rect.getMaxX(), rect.getMaxY()}), transform.apply({rect.getMinX(), rect.getMaxY()})};
    // v runs down the picture, y up the screen: the bottom corners take the larger v.
    const Vertex vertices[4] = {{corners[0], color, uv.getMinX(), uv.getMaxY()},
                                {corners[1], color, uv.getMaxX(), uv.getMaxY()},
                                {corners[2], color, uv.getMaxX(), uv.getMinY()},
                                {corners[3], color, uv.getMinX(), uv.getMinY()}};
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    static constexpr std::uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    drawTriangles(texture, vertices, 4, indices, 6);
}

void Renderer::setBlendMode(BlendMode mode) {
    if (mode != m_blendMode) {
        // The open batch takes its mode from m_blendMode when it is closed, so it is closed while
        // the old mode is still set.
        flush();
        m_blendMode = mode;
    }
}

void Renderer::pushClip(const Rect& worldRect) {
    // Triangles already recorded belong to the enclosing clip and are closed under it before the
    // stack changes.
    flush();
    const float x0 = m_offsetX + worldRect.getMinX() * m_scaleX;
    const float x1 = m_offsetX + worldRect.getMaxX() * m_scaleX;
    const float y0 = m_offsetY + worldRect.getMinY() * m_scaleY;
    const float y1 = m_offsetY + worldRect.getMaxY() * m_scaleY;
    // The edges are sorted first because a negative scale swaps them, then rounded outwards so
    // that partly covered pixels stay visible: 10.3 to 20.2 becomes 10 to 21, a width of 11.
    const int left = static_cast<int>(std::floor(std::min(x0, x1)));
    const int top = static_cast<int>(std::floor(std::min(y0, y1)));
    const int right = static_cast<int>(std::ceil(std::max(x0, x1)));
    const int bottom = static_cast<int>(std::ceil(std::max(y0, y1)));
    SDL_Rect pixels{left, top, right - left, bottom - top};
    if (!m_clips.empty()) {
        // Intersecting with the innermost clip is enough, because it was itself cut to the ones
        // around it when pushed.
        const Rect& outer = m_clips.back();
        pixels = intersect(pixels,
                           SDL_Rect{static_cast<int>(outer.origin.x), static_cast<int>(outer.origin.y),
                                    static_cast<int>(outer.size.width), static_cast<int>(outer.size.height)});
    }
    m_clips.emplace_back(static_cast<float>(pixels.x), static_cast<float>(pixels.y),
                         static_cast<float>(pixels.w), static_cast<float>(pixels.h));
}

// Closes the batch while its clip is still on the stack, then removes it. With an empty stack
// nothing is popped.
void Renderer::popClip() {
    flush();
    if (!m_clips.empty()) {
        m_clips.pop_back();
    }
}

// Closes the open batch, capturing the blend mode and clip in force now. With no new indices no
// batch is added, so repeated calls are harmless.
void Renderer::flush() {
    const std::size_t indexCount = m_frameIndices.size() - m_batchFirstIndex;
    if (indexCount > 0 && m_batchTexture) {
        Batch batch;
        batch.texture = m_batchTexture;
        batch.blend = m_blendMode;
        batch.clipped = !m_clips.empty();
        batch.clip = batch.clipped ? m_clips.back() : Rect();
        batch.firstVertex = m_batchFirstVertex;
        batch.firstIndex = m_batchFirstIndex;
        batch.indexCount = indexCount;
        m_batches.push_back(std::move(batch));
        ++m_drawCalls;
    }
    // The next batch starts where this one ended. Batches therefore lie back to back in the
    // arrays, which lets submit find a batch's last vertex from the start of the following one.
    m_batchFirstVertex = m_frameColor.size();
    m_batchFirstIndex = m_frameIndices.size();
}

std::uint64_t Renderer::frameHash() const {
    // FNV-1a over 64-bit words: every byte that reaches SDL (the picture by its serial, not
    // its address, which a new picture may reuse, and the version of its pixels).
    std::uint64_t hash = 0xcbf29ce484222325ull;
    auto mix = [&hash](std::uint64_t word) { hash = (hash ^ word) * 0x100000001b3ull; };
    auto mixBytes = [&mix](const void* data, std::size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        std::size_t i = 0;
        for (; i + 8 <= bytes; i += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, p + i, 8);
            mix(word);
        }
        std::uint64_t tail = 0;
        if (bytes > i) { // an empty list may come with a null pointer, which memcpy must not get
            std::memcpy(&tail, p + i, bytes - i);
        }
        // Mixing in the length separates data that differs only by trailing zero bytes. For 12
        // bytes, one whole word is mixed, then the last 4 bytes XORed with 12.
        mix(tail ^ bytes);
    };
    // The colour fills the low 24 bits and bit 32 tells a clearing frame from one that adds to the
    // target.
    mix((static_cast<std::uint64_t>(m_clearColor.r) << 16) |
        (static_cast<std::uint64_t>(m_clearColor.g) << 8) | m_clearColor.b |
        (m_clearPending ? 1ull << 32 : 0));
    mix((static_cast<std::uint64_t>(m_frameWidth) << 32) | static_cast<std::uint32_t>(m_frameHeight));
    for (const Batch& batch : m_batches) {
        mix(batch.texture->getSerial());
        // An atlas page changes under the same coordinates when a text takes a dropped one's place.
        mix(batch.texture->getPixelsVersion());
        mix((static_cast<std::uint64_t>(batch.blend) << 1) | (batch.clipped ? 1u : 0u));
        if (batch.clipped) {
            mixBytes(&batch.clip, sizeof(batch.clip));
        }
        // firstIndex needs no mixing: it is the sum of the index counts of the batches before it.
        mix((static_cast<std::uint64_t>(batch.firstVertex) << 32) ^ batch.indexCount);
    }
    mixBytes(m_frameXY.data(), m_frameXY.size() * sizeof(float));
    mixBytes(m_frameColor.data(), m_frameColor.size() * sizeof(int));
    mixBytes(m_frameUV.data(), m_frameUV.size() * sizeof(float));
    mixBytes(m_frameIndices.data(), m_frameIndices.size() * sizeof(int));
    return hash;
}

void Renderer::submit() {
    if (m_clearPending) {
        SDL_RenderSetClipRect(m_sdl, nullptr);
        SDL_SetRenderDrawBlendMode(m_sdl, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(m_sdl, m_clearColor.r, m_clearColor.g, m_clearColor.b, 255);
        SDL_RenderClear(m_sdl);
    }
    bool clipped = false;
    Rect clip;
    // Puts SDL in the state that `clipped = false` describes; from here the clip is only set when
    // a batch's differs from the one before.
    SDL_RenderSetClipRect(m_sdl, nullptr);
    for (const Batch& batch : m_batches) {
        if (batch.clipped != clipped || (batch.clipped && !(batch.clip == clip))) {
            clipped = batch.clipped;
            clip = batch.clip;
            if (!clipped) {
                SDL_RenderSetClipRect(m_sdl, nullptr);
            } else {
                // SDL treats an empty clip rectangle as "no clipping": keep one pixel off-frame.
                const SDL_Rect pixels =
                    clip.size.width <= 0.f || clip.size.height <= 0.f
                        ? SDL_Rect{-2, -2, 1, 1}
                        : SDL_Rect{static_cast<int>(clip.origin.x), static_cast<int>(clip.origin.y),
                                   static_cast<int>(clip.size.width), static_cast<int>(clip.size.height)};
                SDL_RenderSetClipRect(m_sdl, &pixels);
            }
        }
        // May create the GPU copy on first use. A batch whose texture cannot be provided is left
        // out and the rest are still drawn.
        SDL_Texture* texture = batch.texture->getSdlTexture(m_sdl);
        if (texture == nullptr) {
            continue;
        }
        const bool additive = batch.blend == BlendMode::ADDITIVE;
        if (additive) {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_ADD);
        }
        // One past this batch's last vertex. Stepping to the following element is valid because
        // the batches sit contiguously in a vector.
        const std::size_t next =
            &batch == &m_batches.back() ? m_frameColor.size() : (&batch + 1)->firstVertex;
        const std::size_t v = batch.firstVertex;
        // Page pixels become 0…1 coordinates using the page's present size. Batches do not share
        // vertices, so each coordinate is divided once even when several batches use the same
        // page.
        if (batch.texture->isAtlasPage()) {
            const auto width = static_cast<float>(batch.texture->getPixelsWide());
            const auto height = static_cast<float>(batch.texture->getPixelsHigh());
            for (std::size_t i = 2 * v; i < 2 * next; i += 2) {
                m_frameUV[i] /= width;
                m_frameUV[i + 1] /= height;
            }
        }
        // The vertex pointers are moved to the batch's first vertex, which is what its indices
        // count from.
        SDL_RenderGeometryRaw(m_sdl, texture, m_frameXY.data() + 2 * v, 2 * sizeof(float),
                              reinterpret_cast<const SDL_Color*>(m_frameColor.data() + v), sizeof(int),
                              m_frameUV.data() + 2 * v, 2 * sizeof(float), static_cast<int>(next - v),
                              m_frameIndices.data() + batch.firstIndex, static_cast<int>(batch.indexCount),
                              sizeof(int));
        if (additive) {
            // SDL keeps the blend mode on the texture, so it is put back for later batches that
            // use the same texture with ordinary alpha.
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        }
    }
    SDL_RenderSetClipRect(m_sdl, nullptr);
}

bool Renderer::saveScreenshot(const std::string& path) {
    // Submits whatever is still being recorded so that it shows in the picture; if the frame has
    // already ended this does nothing.
    endFrame();
    const int pitch = m_frameWidth * 4;
    // Both factors are widened before multiplying, so the byte count is computed in size_t rather
    // than int.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(pitch) *
                                     static_cast<std::size_t>(m_frameHeight));
    const SDL_Rect area{0, 0, m_frameWidth, m_frameHeight};
    // RGBA32 means R, G, B, A in memory order on either endianness, the layout writePng expects.
    if (SDL_RenderReadPixels(m_sdl, &area, SDL_PIXELFORMAT_RGBA32, pixels.data(), pitch) != 0) {
        logWarning("Renderer: cannot read back screenshot %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    std::string error;
    if (!writePng(path, pixels.data(), m_frameWidth, m_frameHeight, pitch, error)) {
        logWarning("Renderer: cannot write screenshot %s: %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

} // namespace engine
