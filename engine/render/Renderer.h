#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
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
// SDL_RenderGeometry call.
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

    // Clears the frame and starts counting draw calls afresh.
    void beginFrame(const Color3B& clearColor);
    void endFrame(); // flushes; does not present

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
    bool saveScreenshot(const std::string& path);

    // Counters for benchmarks and tests.
    std::size_t getDrawCallCount() const { return m_drawCalls; }
    std::size_t getTriangleCount() const { return m_triangles; }

private:
    void flush();
    void applyClip();
    void appendVertex(float designX, float designY, const Color4B& color, float u, float v);

    SDL_Renderer* m_sdl = nullptr;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    std::vector<Rect> m_clips;         // frame pixels (x, y top-left, w, h), already intersected
    Texture* m_batchTexture = nullptr; // retained while it is the batch texture
    std::vector<float> m_batchXY;
    std::vector<int> m_batchColor; // packed per vertex, see Renderer.cpp
    std::vector<float> m_batchUV;
    std::vector<int> m_batchIndices;
    BlendMode m_blendMode = BlendMode::ALPHA;
    // Design unit -> frame pixel: pixel = offset + design * scale (scale y negative: y flips).
    float m_scaleX = 1.f, m_scaleY = -1.f, m_offsetX = 0.f, m_offsetY = 0.f;
    std::size_t m_drawCalls = 0;
    std::size_t m_triangles = 0;
};

} // namespace engine
