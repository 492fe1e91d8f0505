#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Vertex.h"

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

class Texture;

// How drawn pixels combine with the frame: straight alpha, or added light (particles).
enum class BlendMode { ALPHA, ADDITIVE };

// Draws textured triangles with per-vertex colour in world design units; maps them to frame
// pixels through the design mapping its owner sets (the Director's design resolution). Everything visible
// goes through drawTriangles, which batches consecutive calls with the same texture into one
// SDL_RenderGeometry call. A frame is recorded between beginFrame and endFrame and handed to
// SDL at endFrame; with setSkipUnchangedFrames a frame that would draw exactly what the last
// one drew is not handed over at all (the target still holds it).
class Renderer {
public:
    // Wraps an existing SDL renderer (not owned) whose output is frameWidth × frameHeight pixels.
    Renderer(SDL_Renderer* sdlRenderer, int frameWidth, int frameHeight);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* getSdlRenderer() const { return m_sdl; }
    int getFrameWidth() const { return m_frameWidth; }
    int getFrameHeight() const { return m_frameHeight; }

    // Changes the output size (the frame was resized); takes effect with the next beginFrame.
    void setFrameSize(int frameWidth, int frameHeight);

    // The affine map from design units to frame pixels, given by where the design points (0, 0)
    // and (1, 1) land; set before beginFrame.
    void setDesignMapping(const Vec2& originPixel, const Vec2& unitPixel);

    // Starts recording a frame that clears to clearColor; counts start afresh.
    void beginFrame(const Color3B& clearColor);
    // Hands the recorded frame to SDL (or not, see setSkipUnchangedFrames); does not present.
    void endFrame();
    // On: endFrame leaves out a frame identical to the last one drawn (a window's target keeps
    // its pixels, so an unchanged picture costs the GPU nothing). Off by default.
    void setSkipUnchangedFrames(bool skip) { m_skipUnchanged = skip; }
    // Frames handed to SDL so far (a frame skipped as unchanged does not count).
    std::uint64_t getFramesDrawn() const { return m_framesDrawn; }
    // The target lost what the last frame drew (made anew, resized, reset): the next frame
    // draws whatever it holds.
    void forgetLastFrame() { m_haveLastFrame = false; }

    // Vertices already in world design units (positions) with final colours. texture may be
    // null for untextured (white) fills.
    void drawTriangles(Texture* texture, const Vertex* vertices, std::size_t vertexCount,
                       const std::uint16_t* indices, std::size_t indexCount);
    // A textured quad: `rect` in the node's own space, transformed by `transform`; the
    // texture's sub-rectangle `uv` (0…1, v down).
    void drawQuad(Texture* texture, const AffineTransform& transform, const Rect& rect, const Rect& uv,
                  const Color4B& color);
    // Blend mode of the following draws (flushes the batch when it changes); ALPHA by default
    // and again at every beginFrame.
    void setBlendMode(BlendMode mode);
    BlendMode getBlendMode() const { return m_blendMode; }
    // Clipping in world design units; nested clips intersect.
    void pushClip(const Rect& worldRect);
    void popClip();

    // Reads back the current frame as RGBA pixels and writes a PNG; false on failure (logged).
    [[nodiscard]] bool saveScreenshot(const std::string& path);

    // Counters of the last recorded frame, for benchmarks and tests: SDL_RenderGeometry calls
    // it needs (whether or not it was skipped as unchanged) and triangles.
    std::size_t getDrawCallCount() const { return m_drawCalls; }
    std::size_t getTriangleCount() const { return m_triangles; }

private:
    // One SDL_RenderGeometry call of the recorded frame: a run of vertices and indices (relative
    // to its first vertex) with one texture, blend mode and clip.
    struct Batch {
        RefPtr<Texture> texture;
        BlendMode blend = BlendMode::ALPHA;
        bool clipped = false;
        Rect clip; // frame pixels, as m_clips holds them
        std::size_t firstVertex = 0;
        std::size_t firstIndex = 0;
        std::size_t indexCount = 0;
    };

    void flush();
    void submit();
    std::uint64_t frameHash() const;
    void appendVertex(float designX, float designY, const Color4B& color, float u, float v);

    SDL_Renderer* m_sdl = nullptr;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    std::vector<Rect> m_clips; // frame pixels (x, y top-left, w, h), already intersected
    // The frame being recorded: its vertices (frame pixels), indices and batches; the open
    // batch is the indices from m_batchStart on.
    Color3B m_clearColor;
    std::vector<float> m_frameXY;
    std::vector<int> m_frameColor; // packed per vertex, see Renderer.cpp
    std::vector<float> m_frameUV;
    std::vector<int> m_frameIndices;
    std::vector<Batch> m_batches;
    RefPtr<Texture> m_batchTexture;
    std::size_t m_batchFirstVertex = 0;
    std::size_t m_batchFirstIndex = 0;
    bool m_clearPending = false;
    BlendMode m_blendMode = BlendMode::ALPHA;
    bool m_skipUnchanged = false;
    bool m_haveLastFrame = false;
    std::uint64_t m_framesDrawn = 0;
    std::uint64_t m_lastFrameHash = 0;
    // Design unit -> frame pixel: pixel = offset + design * scale (scale y negative: y flips).
    float m_scaleX = 1.f, m_scaleY = -1.f, m_offsetX = 0.f, m_offsetY = 0.f;
    std::size_t m_drawCalls = 0;
    std::size_t m_triangles = 0;
};

} // namespace engine
