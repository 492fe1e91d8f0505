#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

#include <functional>
#include <string>

namespace engine {

// The drawing surface: a desktop window, or an offscreen frame with --headless. Owned by the
// Runtime; the Director only points at it.
class View {
public:
    // The platform's answer to "make a window": title and rect in design-sized pixels and a
    // zoom; the platform (the Runtime) applies --frame-size / --zoom / headless overrides and
    // owns the view it makes.
    static View* createWithRect(const std::string& title, const Rect& rect, float zoom);
    // The platform layer installs what createWithRect calls; without one it returns null.
    using Factory = std::function<View*(const std::string& title, const Rect& rect, float zoom)>;
    static void setFactory(Factory make);

    virtual ~View() = default;
    // Frame size in pixels (the logical size the game lays out for, not the window's zoom).
    virtual Size getFrameSize() const = 0;
    virtual bool isHeadless() const = 0;
    virtual const std::string& getTitle() const = 0;
    // The window's icon (a full path to a picture); views without a window, and headless
    // ones (never shown), ignore it.
    [[nodiscard]] virtual bool setIcon(const std::string& /*pictureFile*/) { return true; }
    // The colour of the bars round the frame where the window's shape is not the frame's (black
    // until set). In the browser the page round the canvas takes it too.
    virtual void setBarColor(const Color3B& /*colour*/) {}
};

} // namespace engine
