#pragma once

#include "engine/render/View.h"

#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

class Renderer;

// The View the Runtime makes: an SDL window (shown, or hidden on the offscreen driver when
// headless) or, where no window renderer can be had, a software renderer on a surface.
// Every frame is drawn into a render-target texture of exactly the frame size, so
// screenshots are frame-size pictures whatever the window's size. The window is resizable and
// shows that texture as large as it fits with its aspect kept, centred, with black bars on the
// two other sides (letterbox); mouse positions are mapped back through the same rectangle.
class SdlView : public View {
public:
    // Null (logged) when no renderer at all can be made.
    static std::unique_ptr<SdlView> create(const std::string& title, int frameWidth, int frameHeight,
                                           float zoom, bool headless);
    ~SdlView() override;
    SdlView(const SdlView&) = delete;
    SdlView& operator=(const SdlView&) = delete;

    Size getFrameSize() const override;
    bool isHeadless() const override { return m_headless; }
    const std::string& getTitle() const override { return m_title; }

    // Drawing goes to the frame texture between these two calls; present() shows it.
    void beginDraw();
    void present();
    // A new frame size (tests); the window keeps its zoom.
    [[nodiscard]] bool setFrameSize(int frameWidth, int frameHeight);
    float getZoom() const { return m_zoom; }
    Renderer& getRenderer() const { return *m_renderer; }
    SDL_Window* getWindow() const { return m_window; }
    // Window pixel (mouse) -> frame pixel, through the letterbox; a point on a bar maps
    // outside the frame.
    Vec2 windowToFrame(int x, int y) const;
    // Where a frame of frameWidth x frameHeight is shown in a window of windowWidth x
    // windowHeight: the largest rectangle of the frame's aspect that fits, centred.
    static Rect letterbox(int windowWidth, int windowHeight, int frameWidth, int frameHeight);
    // The window's icon, from a picture file (PNG); false (logged) when it cannot be read.
    [[nodiscard]] bool setIcon(const std::string& pictureFile) override;
    void setBarColor(const Color3B& colour) override;
    // Fills the screen (the desktop's mode, letterboxed as any window) or goes back to the window
    // it was; false (logged) when the window cannot. A headless view has no screen to fill.
    [[nodiscard]] bool setFullscreen(bool fullscreen);
    bool isFullscreen() const;
    // "opengl", "opengles2", "software", … for the log and the benchmarks.
    std::string getRendererName() const;

private:
    SdlView() = default;
    [[nodiscard]] bool makeRenderer();
    [[nodiscard]] bool makeFrameTexture();

    std::string m_title;
    bool m_headless = false;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    Color3B m_barColor = Color3B::BLACK;
    float m_zoom = 1.f;
    SDL_Window* m_window = nullptr;
    SDL_Surface* m_surface = nullptr; // the software fallback's target
    SDL_Renderer* m_sdlRenderer = nullptr;
    void (*m_glFinish)() = nullptr; // headless GL renderers only: waits for the frame's drawing
    SDL_Texture* m_frame = nullptr;
    std::unique_ptr<Renderer> m_renderer;
};

} // namespace engine
