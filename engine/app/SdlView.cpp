#include "engine/app/SdlView.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cmath>

namespace engine {

std::unique_ptr<SdlView> SdlView::create(const std::string& title, int frameWidth, int frameHeight,
                                         float zoom, bool headless) {
    std::unique_ptr<SdlView> view(new SdlView());
    view->m_title = title;
    view->m_headless = headless;
    view->m_frameWidth = frameWidth;
    view->m_frameHeight = frameHeight;
    view->m_zoom = headless ? 1.f : zoom;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // Mouse presses on an unfocused window should act at once, like a touch.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // On failure the partly built view is destroyed on return; the destructor copes with members
    // that are still null.
    if (!view->makeRenderer() || !view->makeFrameTexture()) {
        return nullptr;
    }
    view->m_renderer = std::make_unique<Renderer>(view->m_sdlRenderer, frameWidth, frameHeight);
    std::string where = "headless";
    if (!headless && view->m_window != nullptr) {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(view->m_window, &width, &height);
        where = "window " + std::to_string(width) + "x" + std::to_string(height);
    }
    log("View: %dx%d frame, %s, renderer %s", frameWidth, frameHeight, where.c_str(),
        view->getRendererName().c_str());
    return view;
}

bool SdlView::makeRenderer() {
    const int windowWidth =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(m_frameWidth) * m_zoom)));
    const int windowHeight =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(m_frameHeight) * m_zoom)));
    const Uint32 flags = m_headless ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    const auto open = [&](Uint32 with) {
        return SDL_CreateWindow(m_title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWidth,
                                windowHeight, with);
    };
#ifdef __EMSCRIPTEN__
    // The page's renderer is WebGL: a window made for it at once is not made again by the
    // renderer, with every event handler of the page. Without WebGL the plain window follows,
    // for the software renderer.
    m_window = open(flags | SDL_WINDOW_OPENGL);
#endif
    if (m_window == nullptr) {
        m_window = open(flags);
    }
    if (m_window != nullptr) {
        const Uint32 vsync = m_headless ? 0 : SDL_RENDERER_PRESENTVSYNC;
        m_sdlRenderer =
            SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | vsync);
        if (m_sdlRenderer == nullptr && !m_headless) {
            m_sdlRenderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
        }
    }
    if (m_sdlRenderer != nullptr) {
        if (m_headless && getRendererName().rfind("opengl", 0) == 0) {
            m_glFinish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
        }
        return true;
    }
    if (!m_headless) {
        logError("View: cannot open a window: %s", SDL_GetError());
        return false;
    }
    // No usable window renderer (no GL here): draw in software into a plain surface.
    logWarning("View: no accelerated offscreen renderer (%s); using the software renderer", SDL_GetError());
    if (m_window != nullptr) {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
    m_surface = SDL_CreateRGBSurfaceWithFormat(0, m_frameWidth, m_frameHeight, 32, SDL_PIXELFORMAT_RGBA32);
    m_sdlRenderer = m_surface != nullptr ? SDL_CreateSoftwareRenderer(m_surface) : nullptr;
    if (m_sdlRenderer == nullptr) {
        logError("View: cannot make a software renderer: %s", SDL_GetError());
        return false;
    }
    return true;
}

// Also called by setFrameSize() to replace the texture. m_frame takes the result even when that is
// null, so it does not keep pointing at the destroyed one.
bool SdlView::makeFrameTexture() {
    if (m_frame != nullptr) {
        SDL_DestroyTexture(m_frame);
    }
    m_frame = SDL_CreateTexture(m_sdlRenderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, m_frameWidth,
                                m_frameHeight);
    if (m_frame == nullptr) {
        logError("View: cannot make a %dx%d frame: %s", m_frameWidth, m_frameHeight, SDL_GetError());
        return false;
    }
    SDL_SetTextureScaleMode(m_frame, SDL_ScaleModeLinear);
    return true;
}

SdlView::~SdlView() {
    // The Renderer was given m_sdlRenderer, so it goes first; the surface and the window go last
    // because the SDL renderer draws into them.
    m_renderer.reset();
    // Textures die with their renderer; drop our pointers to them first.
    Texture::releaseAllGpuTextures();
    if (m_frame != nullptr) {
        SDL_DestroyTexture(m_frame);
    }
    if (m_sdlRenderer != nullptr) {
        SDL_DestroyRenderer(m_sdlRenderer);
    }
    if (m_surface != nullptr) {
        SDL_FreeSurface(m_surface);
    }
    if (m_window != nullptr) {
        SDL_DestroyWindow(m_window);
    }
}

Size SdlView::getFrameSize() const {
    return {static_cast<float>(m_frameWidth), static_cast<float>(m_frameHeight)};
}

void SdlView::beginDraw() {
    SDL_SetRenderTarget(m_sdlRenderer, m_frame);
}

void SdlView::present() {
    m_renderer->endFrame();
    if (m_window == nullptr || m_headless) {
        // Nothing to show; hand the queued commands to the driver and wait for them. Without a
        // present nothing paces the frames, and a software GL driver queues the work of every
        // frame drawn faster than its threads can rasterise it: a long run grew by gigabytes.
        SDL_RenderFlush(m_sdlRenderer);
        if (m_glFinish != nullptr) {
            m_glFinish();
        }
        return;
    }
    SDL_SetRenderTarget(m_sdlRenderer, nullptr);
    SDL_RenderSetClipRect(m_sdlRenderer, nullptr);
    SDL_SetRenderDrawColor(m_sdlRenderer, m_barColor.r, m_barColor.g, m_barColor.b, 255);
    SDL_RenderClear(m_sdlRenderer);
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(m_sdlRenderer, &outputWidth, &outputHeight);
    const Rect shown = letterbox(outputWidth, outputHeight, m_frameWidth, m_frameHeight);
    const SDL_Rect target{static_cast<int>(shown.origin.x), static_cast<int>(shown.origin.y),
                          static_cast<int>(shown.size.width), static_cast<int>(shown.size.height)};
    SDL_RenderCopy(m_sdlRenderer, m_frame, nullptr, &target);
    SDL_RenderPresent(m_sdlRenderer);
}

bool SdlView::setFrameSize(int frameWidth, int frameHeight) {
    if (frameWidth == m_frameWidth && frameHeight == m_frameHeight) {
        return true;
    }
    // The fields change first, since makeFrameTexture() reads them. The window is set to the frame
    // size times the zoom, whatever size the user had given it. If the texture cannot be made, the
    // new size stays in place and the result is false.
    m_frameWidth = frameWidth;
    m_frameHeight = frameHeight;
    if (m_window != nullptr) {
        SDL_SetWindowSize(m_window, static_cast<int>(std::lround(static_cast<float>(frameWidth) * m_zoom)),
                          static_cast<int>(std::lround(static_cast<float>(frameHeight) * m_zoom)));
    }
    m_renderer->setFrameSize(frameWidth, frameHeight);
    return makeFrameTexture();
}

bool SdlView::setFullscreen(bool fullscreen) {
    if (m_headless || m_window == nullptr) {
        return false;
    }
    if (SDL_SetWindowFullscreen(m_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        logWarning("View: cannot %s fullscreen: %s", fullscreen ? "go" : "leave", SDL_GetError());
        return false;
    }
    return true;
}

bool SdlView::isFullscreen() const {
    return m_window != nullptr && !m_headless &&
           (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

// For a 480 x 320 frame in a 1000 x 600 window the scale is min(2.083, 1.875) = 1.875, which gives
// 900 x 600 at (50, 0). Sizes below 1 count as 1, so an empty window or frame leads to no division
// by zero, here or in windowToFrame().
Rect SdlView::letterbox(int windowWidth, int windowHeight, int frameWidth, int frameHeight) {
    const auto ww = static_cast<float>(std::max(1, windowWidth));
    const auto wh = static_cast<float>(std::max(1, windowHeight));
    const auto fw = static_cast<float>(std::max(1, frameWidth));
    const auto fh = static_cast<float>(std::max(1, frameHeight));
    const float scale = std::min(ww / fw, wh / fh);
    // Whole pixels, so the picture and the mouse mapping agree to the pixel.
    const float width = std::max(1.f, std::round(fw * scale));
    const float height = std::max(1.f, std::round(fh * scale));
    // An odd spare pixel goes to the right or bottom bar: with 101 to share, the picture starts at
    // 50.
    return {std::floor((ww - width) / 2.f), std::floor((wh - height) / 2.f), width, height};
}

// Uses the window's size, not the renderer's output size, because SDL gives mouse positions in
// window coordinates. With a 480-wide frame shown 900 wide at x = 50, a mouse x of 500 becomes 450
// * 480 / 900 = 240, and 20, on the left bar, becomes -16.
Vec2 SdlView::windowToFrame(int x, int y) const {
    int width = m_frameWidth;
    int height = m_frameHeight;
    if (m_window != nullptr) {
        SDL_GetWindowSize(m_window, &width, &height);
    }
    const Rect shown = letterbox(width, height, m_frameWidth, m_frameHeight);
    return {(static_cast<float>(x) - shown.origin.x) * static_cast<float>(m_frameWidth) / shown.size.width,
            (static_cast<float>(y) - shown.origin.y) * static_cast<float>(m_frameHeight) / shown.size.height};
}

void SdlView::setBarColor(const Color3B& colour) {
    m_barColor = colour;
#ifdef __EMSCRIPTEN__
    // The page shows round the canvas too (in a phone's safe areas, for a moment of a resize):
    // one colour beside the frame, not two.
    // clang-format off
    EM_ASM({
        const colour = 'rgb(' + $0 + ', ' + $1 + ', ' + $2 + ')';
        document.documentElement.style.background = colour;
        document.body.style.background = colour;
    }, colour.r, colour.g, colour.b);
    // clang-format on
#endif
}

bool SdlView::setIcon(const std::string& pictureFile) {
#ifdef __EMSCRIPTEN__
    // A page's icons are its own files (the favicon, the manifest's): the picture is not read.
    static_cast<void>(pictureFile);
    return true;
#else
    // A headless window is never shown, so its icon is not worth reading the picture for.
    if (m_window == nullptr || m_headless) {
        return true;
    }
    SDL_Surface* picture = IMG_Load(pictureFile.c_str());
    if (picture == nullptr) {
        logWarning("View: cannot read the window icon %s: %s", pictureFile.c_str(), IMG_GetError());
        return false;
    }
    SDL_SetWindowIcon(m_window, picture);
    SDL_FreeSurface(picture);
    return true;
#endif
}

std::string SdlView::getRendererName() const {
    SDL_RendererInfo info{};
    if (m_sdlRenderer == nullptr || SDL_GetRendererInfo(m_sdlRenderer, &info) != 0 || info.name == nullptr) {
        return "none";
    }
    return info.name;
}

} // namespace engine
