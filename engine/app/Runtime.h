#pragma once

#include "engine/app/RunOptions.h"
#include "engine/base/Geometry.h"
#include "engine/ui/Widget.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class Application;
class Renderer;
class View;

// The platform under the engine: SDL set-up (window or offscreen renderer, dummy audio when
// headless), the frame loop, input, the script runner and recorder, screenshots.
//
// Headless uses SDL's "offscreen" video driver with its OpenGL renderer when one can be made,
// else a software renderer on a surface; either way frames are stepped by a fixed 1/60 s, and
// the scene is drawn only when something reads the pixels (a screenshot, drawFrame()), since
// drawing never changes what the next frame does.
class Runtime {
public:
    static Runtime& getInstance();

    // SDL, fonts, audio, FileUtils (resource root, writable dir), the log file. False when the
    // platform cannot start (logged).
    [[nodiscard]] bool init(const RunOptions& options);
    // Creates the view (called through View::createWithRect); the Runtime owns it.
    View* createView(const std::string& title, const Rect& rect, float zoom);
    View* getView() const;
    Renderer* getRenderer() const;

    // Launches `app` and runs frames until the Director ends, the window closes or the script
    // finishes (headless). Returns the process exit code.
    int run(Application& app);
    // One turn of the run loop: the script's next step, then one frame. The exit code once the
    // run is over (the Director ended, the window closed, the script failed or quit).
    std::optional<int> turn(double dt);
    // Whether a --script is still being played.
    bool isScriptRunning() const;
    // Seconds the loop may go without a turn: the Director's (see getTimeUntilBusy), or 0 while
    // a frame is owed to the window or input waits.
    double getTimeUntilBusy() const;
    // Called once when the script ends: "" when it ran to its end, else "script:LINE: message".
    std::function<void(const std::string& error)> onScriptEnd;
    // Fixed step of headless runs and of scripted runs where the clock is not real.
    static constexpr double kFixedStep = 1.0 / 60.0;
    // A long stall (a dragged window, a debugger, a hidden page) must not jump the game ahead.
    static constexpr double kLongestStep = 1.0 / 20.0;

    // One frame: events, Director::mainLoop(dt), and in a window (or with setDrawEveryFrame)
    // draw and present. Tests call this directly.
    void stepFrame(double dt);
    // Draws the current state into the frame (and shows it in a window) without advancing time.
    void drawFrame();
    // Headless only: draw every stepped frame too, as a window does (benchmarks of the drawing,
    // tests that compare both ways). Off by default.
    void setDrawEveryFrame(bool drawEveryFrame);
    bool isDrawingEveryFrame() const;
    // Renders the current frame and writes it as a PNG of the frame size.
    [[nodiscard]] bool screenshot(const std::string& path);

    // Pointer input in design units (what the script runner, the mouse and fingers use).
    void touchDown(const Vec2& designPoint, TouchKind kind = TouchKind::FINGER);
    void touchMove(const Vec2& designPoint, TouchKind kind = TouchKind::FINGER);
    void touchUp(const Vec2& designPoint, TouchKind kind = TouchKind::FINGER);
    // The mouse wheel turned `notches` away from the player over the point (a touchpad's push
    // sends fractions of one): the list under it scrolls (TouchDispatcher::wheel). Recorded.
    void wheel(const Vec2& designPoint, float notches);

    // A key press and release as from the keyboard: a lower-case key name ("escape", "return",
    // "space", "tab", "left", "f1", "a", "1"), optionally after modifiers joined with '+'
    // ("ctrl+z", "shift+tab"). Queued as SDL events and handled with the next frame's events.
    // False (logged) for a name SDL does not know.
    [[nodiscard]] bool sendKey(const std::string& keyName);
    // Whether sendKey() would accept the name.
    static bool isKeyName(const std::string& keyName);
    // Escape (or the Android back key) pressed without modifiers. Used when onKey is not set or
    // does not take the key.
    std::function<void()> onBackKey;
    // Every key press, by lower-case name with its modifiers ("return", "a", "ctrl+z",
    // "shift+tab"); returns true when it took the key (then onBackKey is not called).
    std::function<bool(const std::string& keyName)> onKey;

    // Game controllers, taken and released while the game runs (engine/app/Gamepads.h). A press
    // goes to onKey as "pad-" and the button's name ("pad-a", "pad-start", "pad-left"), the
    // same path as the keys.
    int getGamepadCount() const;
    // The scripts' virtual pad: holds (true) or lets go a button, plugging the pad in first when
    // it is not yet. False for a name that is not a button or when SDL gives no virtual pad.
    [[nodiscard]] bool setVirtualPadButton(const std::string& button, bool pressed);
    [[nodiscard]] bool connectVirtualPad();
    bool isVirtualPadConnected() const;
    void disconnectVirtualPad();

    // Fullscreen (a window only; a headless run keeps the flag and draws as before). F11 and
    // Alt+Return toggle it and then call onFullscreenChanged, which the game stores.
    void setFullscreen(bool fullscreen);
    bool isFullscreen() const;
    std::function<void(bool fullscreen)> onFullscreenChanged;

    // Minimise / restore of the window, as the app's background / foreground calls (each only
    // once per change; needs the app given to run() or setApplication()).
    void enterBackground();
    void enterForeground();
    // The app whose lifecycle calls the Runtime makes (run() sets it; tests may set it).
    void setApplication(Application* app);
    // The resource root and writable directory chosen by init().
    const RunOptions& getOptions() const;

    void shutdown();
    ~Runtime();

private:
    Runtime();
    void pollEvents();
    void handleEvent(const void* sdlEvent);
    // The mouse's buttons, motion and wheel.
    void mouseEvent(const void* sdlEvent);
    void windowEvent(int windowEventId);
    void keyDown(int keyCode, unsigned modifiers);
    // A pad's button (or stick direction) pressed: recorded, then given to onKey.
    void padPressed(const std::string& button);
    // What differs between the platforms, in Platform.cpp and web/Platform.cpp.
    // startPlatform runs first in init(). loop runs turns until the run is over: a blocking loop
    // on the desktop; in the browser one turn per animation frame, and it never returns.
    void startPlatform();
    int loop();
    // A window's loop may sleep: queued work wakes it, and unchanged frames are left out.
    void startIdleWaits();
    // In a window with nothing moving: sleeps until an event or the next timed callback and
    // lets the Director's time catch up; `last` is the frame clock's mark, moved to now.
    void waitWhileIdle(std::uint64_t& last);
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
