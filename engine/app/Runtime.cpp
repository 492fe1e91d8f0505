#include "engine/app/Runtime.h"

#include "engine/app/Application.h"
#include "engine/app/Engine.h"
#include "engine/app/Gamepads.h"
#include "engine/app/ScriptRunner.h"
#include "engine/app/SdlView.h"
#include "engine/app/TouchRecorder.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Device.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/ui/TouchDispatcher.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#if defined(__SANITIZE_ADDRESS__)
#define KA_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KA_LEAK_CHECK 1
#endif
#endif
#ifdef KA_LEAK_CHECK
#include <sanitizer/lsan_interface.h>

// Leaks of libraries this process hosts, not ours: the Java VM (the bridge tests embed one)
// keeps its metadata until the process ends, and D-Bus, which SDL's X11 backend opens, keeps a
// buffer of its own.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libdbus-1.so\n";
}

// The leak checker's tracer must not die (signal 11) at the end of a run. The sanitizer runtime
// of GCC 12 (Debian 12's) intercepts __tls_get_addr to learn where each thread's
// dynamic TLS blocks lie, and takes a block whose address sits 16 bytes past a page boundary
// for one with the header glibc dropped in 2.25: it reads the two words before the block as its
// start and size. The GL driver's threads get such blocks from malloc, so whether one lands on
// that offset depends on everything allocated before, and changes with the environment and the
// tests a process runs (CTest runs each test in a process of its own). A wrong guess gives the
// tracer a range of wild addresses to scan. Without the interception the checker no longer
// scans dynamic TLS; nothing of ours keeps its only pointer there.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
#endif

namespace engine {

namespace fs = std::filesystem;

namespace {

// Set by the SIGTERM and SIGINT handler; the run ends at the next turn.
volatile std::sig_atomic_t s_stopRequested = 0;
// Room left on the display for the window's title bar and borders.
constexpr int kWindowDecorationMargin = 80;

fs::path executableDir() {
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path(error) : exe.parent_path();
}

std::string defaultResourceRoot() {
    const fs::path dir = executableDir();
    std::error_code error;
    for (const fs::path& candidate : {dir / "res", dir.parent_path() / "share" / "ka2048" / "res"}) {
        if (fs::is_directory(candidate, error)) {
            return candidate.string();
        }
    }
    log("Runtime: no res/ beside %s nor in the share folder; use --res DIR", dir.c_str());
    return (dir / "res").string();
}

bool startSdl(bool headless) {
    if (headless) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        if (!headless) {
            logError("Runtime: cannot start video: %s", SDL_GetError());
            return false;
        }
        logWarning("Runtime: offscreen video unavailable (%s); trying the dummy driver", SDL_GetError());
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
            logError("Runtime: cannot start video: %s", SDL_GetError());
            return false;
        }
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logWarning("Runtime: no audio (%s); the game runs silent", SDL_GetError());
    }
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        logWarning("Runtime: PNG support missing: %s", IMG_GetError());
    }
    return true;
}

float fitZoom(int frameWidth, int frameHeight, float wanted) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        return wanted;
    }
    const float fitWidth =
        static_cast<float>(usable.w - kWindowDecorationMargin) / static_cast<float>(frameWidth);
    const float fitHeight =
        static_cast<float>(usable.h - kWindowDecorationMargin) / static_cast<float>(frameHeight);
    return std::max(0.1f, std::min({wanted, fitWidth, fitHeight}));
}

std::string lowerKeyName(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

// The modifiers a key name may carry, in the order they are written.
struct Modifier {
    const char* name;
    Uint16 mask;
    Uint16 left;
};
constexpr Modifier kModifiers[] = {
    {"ctrl", KMOD_CTRL, KMOD_LCTRL}, {"alt", KMOD_ALT, KMOD_LALT}, {"shift", KMOD_SHIFT, KMOD_LSHIFT}};

// "ctrl+shift+z" -> the key and the modifier mask; false for an unknown key or modifier.
bool parseKeyName(const std::string& text, SDL_Keycode& key, Uint16& mods) {
    mods = 0;
    std::string rest = text;
    // A trailing '+' is the plus key itself ("ctrl++").
    for (std::size_t plus = rest.find('+'); plus != std::string::npos && plus + 1 < rest.size();
         plus = rest.find('+')) {
        const std::string modifier = rest.substr(0, plus);
        const Modifier* found = nullptr;
        for (const Modifier& candidate : kModifiers) {
            if (modifier == candidate.name) {
                found = &candidate;
            }
        }
        if (found == nullptr) {
            return false;
        }
        mods = static_cast<Uint16>(mods | found->left);
        rest = rest.substr(plus + 1);
    }
    if (rest.empty() || rest != lowerKeyName(SDL_GetKeyFromName(rest.c_str()))) {
        return false; // only names written the way key presses are reported
    }
    key = SDL_GetKeyFromName(rest.c_str());
    return key != SDLK_UNKNOWN;
}

// The name a key press is reported with: modifiers first ("ctrl+z").
std::string keyPressName(SDL_Keycode key, Uint16 mods) {
    std::string name;
    for (const Modifier& modifier : kModifiers) {
        if ((mods & modifier.mask) != 0) {
            name += modifier.name;
            name += '+';
        }
    }
    return name + lowerKeyName(key);
}

// A wheel's turn in notches away from the player and where the pointer was, in window pixels.
// A touchpad's two-finger push arrives as fractions of a notch, which only the precise field
// carries (the whole-notch one rounds them away). A system set to scroll "naturally" already
// turns the values round itself and marks the event flipped: they are taken as they come, so
// the list moves the way the player set the system to move it, as the browser's page would.
struct WheelTurn {
    float notches = 0.f;
    int x = 0;
    int y = 0;
};
WheelTurn wheelTurn(const SDL_MouseWheelEvent& wheel) {
    WheelTurn turn;
#if SDL_VERSION_ATLEAST(2, 0, 18)
    turn.notches = wheel.preciseY;
#else
    turn.notches = static_cast<float>(wheel.y);
#endif
#if SDL_VERSION_ATLEAST(2, 26, 0)
    turn.x = wheel.mouseX;
    turn.y = wheel.mouseY;
#else
    SDL_GetMouseState(&turn.x, &turn.y);
#endif
    return turn;
}

// A mouse event that SDL makes up from a finger counts as a finger.
TouchKind mouseEventKind(Uint32 which) {
    return which == SDL_TOUCH_MOUSEID ? TouchKind::FINGER : TouchKind::MOUSE;
}

} // namespace

struct Runtime::Impl {
    // The program's engine context, made when the platform starts (or a touch first arrives),
    // not with the Runtime: code that only asks for the Runtime must not switch contexts under
    // the caller. Never dropped: the Runtime lives until the process ends.
    std::unique_ptr<Engine> engine;
    Engine& context() {
        if (!engine) {
            engine = std::make_unique<Engine>();
        }
        return *engine;
    }
    // The context touches and frames go to: a test's own while it lives, else the program's.
    Engine& current() {
        Engine* innermost = Engine::current();
        return innermost != nullptr ? *innermost : context();
    }
    RunOptions options;
    bool sdlStarted = false;
    std::unique_ptr<SdlView> view;
    Application* app = nullptr;
    ScriptRunner script;
    bool scriptRunning = false;
    bool drawEveryFrame = false;
    // The window must show the frame again although the scene drew nothing new (exposed,
    // resized, its target lost).
    bool presentOwed = true;
    Uint32 wakeEvent = 0;
    std::unique_ptr<TouchRecorder> recorder;
    bool background = false;
    bool quit = false;
    bool mouseDown = false;
    TouchKind mouseKind = TouchKind::MOUSE;
    Gamepads gamepads;
    // Asked for before the window exists (--fullscreen, the stored setting) or kept headless.
    bool fullscreen = false;
};

Runtime::Runtime() : m_impl(std::make_unique<Impl>()) {
    View::setFactory([this](const std::string& title, const Rect& rect, float zoom) {
        return createView(title, rect, zoom);
    });
}

Runtime::~Runtime() = default;

Runtime& Runtime::getInstance() {
    // Never destroyed: shutdown() is the orderly end; static destruction order is not.
    static auto* runtime = new Runtime();
    return *runtime;
}

bool Runtime::init(const RunOptions& options) {
    Impl& m = *m_impl;
    m.context();
    m.options = options;
    setLogVerbose(options.verbose);
    m.drawEveryFrame = options.drawEveryFrame;
    startPlatform();
    if (!options.logFile.empty()) {
        // A file that cannot be opened is reported; the log still reaches the terminal.
        (void)setLogFile(options.logFile);
    }
    m.options.resDir = options.resDir.empty() ? defaultResourceRoot() : options.resDir;
    m.options.dataDir = options.dataDir.empty() ? FileUtils::defaultDataDirectory() : options.dataDir;
    if (std::error_code error;
        !options.requiredResource.empty() &&
        !fs::is_regular_file(fs::path(m.options.resDir) / options.requiredResource, error)) {
        std::cerr << "ka2048: no game resources in " << m.options.resDir << " (" << options.requiredResource
                  << " is missing); give the folder that holds them with --res DIR\n";
        return false;
    }
    if (!m.sdlStarted) {
        if (!startSdl(options.headless)) {
            return false;
        }
        m.sdlStarted = true;
        static_cast<void>(m.gamepads.start()); // logged: the game plays without pads
    }
    m.fullscreen = m.fullscreen || options.fullscreen;
    std::error_code error;
    fs::create_directories(m.options.dataDir, error);
    // A data directory that cannot be made is not fatal: the settings store then plays on in
    // memory and the menu says so.
    FileUtils& files = FileUtils::getInstance();
    files.setResourceRoot(m.options.resDir);
    files.setWritablePath(m.options.dataDir);
#ifdef __EMSCRIPTEN__
    // The page keeps everything in its one stored folder.
    files.setCachePath("");
#else
    // Files that can be fetched again go to the cache folder; a data folder given on the command
    // line keeps its own below it, so parallel runs never share one.
    files.setCachePath(options.dataDir.empty() ? FileUtils::defaultCacheDirectory()
                                               : (fs::path(options.dataDir) / "cache").string());
#endif
    currentRunOptions() = m.options;
    setDeviceLanguageOverride(m.options.language);
    return true;
}

const RunOptions& Runtime::getOptions() const {
    return m_impl->options;
}

View* Runtime::createView(const std::string& title, const Rect& rect, float zoom) {
    Impl& m = *m_impl;
    const RunOptions& options = m.options;
    const int width = options.frameSizeGiven ? options.frameWidth : static_cast<int>(rect.size.width);
    const int height = options.frameSizeGiven ? options.frameHeight : static_cast<int>(rect.size.height);
    if (width <= 0 || height <= 0) {
        logError("Runtime: bad frame size %dx%d", width, height);
        return nullptr;
    }
    if (m.view) {
        if (!m.view->setFrameSize(width, height)) {
            logError("Runtime: cannot make a %dx%d frame", width, height);
            return nullptr;
        }
        return m.view.get();
    }
    const float windowZoom = options.zoom ? *options.zoom : fitZoom(width, height, zoom > 0.f ? zoom : 1.f);
    m.view = SdlView::create(title, width, height, windowZoom, options.headless);
    if (m.view && m.fullscreen) {
        static_cast<void>(m.view->setFullscreen(true)); // logged: it stays a window
    }
    return m.view.get();
}

View* Runtime::getView() const {
    return m_impl->view.get();
}

Renderer* Runtime::getRenderer() const {
    return m_impl->view ? &m_impl->view->getRenderer() : nullptr;
}

void Runtime::setApplication(Application* app) {
    m_impl->app = app;
}

int Runtime::run(Application& app) {
    Impl& m = *m_impl;
    if (!m.options.scriptFile.empty()) {
        if (!m.script.loadFile(m.options.scriptFile)) {
            std::cerr << m.script.getError() << "\n";
            if (onScriptEnd) {
                onScriptEnd(m.script.getError());
            }
            return 2;
        }
        m.scriptRunning = true;
    } else if (m.options.headless) {
        std::cerr << "ka2048: --headless needs --script FILE: nothing else would end the run "
                     "(e.g. ka2048 --headless --script play.txt)\n";
        return 2;
    }
    if (!m.options.recordFile.empty()) {
        m.recorder = std::make_unique<TouchRecorder>(m.options.recordFile);
    }
    m.app = &app;
    // SIGTERM (a session ending, a service manager) and SIGINT end the run like a closed window,
    // so the game stores itself on the way out.
    struct sigaction stop {};
    stop.sa_handler = [](int) { s_stopRequested = 1; };
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGINT, &stop, nullptr);
    if (!app.applicationDidFinishLaunching()) {
        logError("Runtime: the application did not start");
        return 1;
    }
    if (!m.view) {
        std::cerr << "ka2048: no view could be made (see the log above)\n";
        return 1;
    }
    return loop();
}

std::optional<int> Runtime::turn(double dt) {
    Impl& m = *m_impl;
    if (s_stopRequested != 0) {
        log("Runtime: asked to stop");
        return 0;
    }
    if (m.quit || Director::getInstance()->isEnded()) {
        return 0;
    }
    if (m.scriptRunning && m.script.step(dt).done) {
        m.scriptRunning = false;
        if (onScriptEnd) {
            onScriptEnd(m.script.failed() ? m.script.getError() : std::string());
        }
        if (m.script.failed()) {
            std::cerr << m.script.getError() << "\n";
            return 2;
        }
        if (m.script.quitRequested() || m.options.headless) {
            return 0;
        }
    }
    stepFrame(dt);
    return std::nullopt;
}

bool Runtime::isScriptRunning() const {
    return m_impl->scriptRunning;
}

void Runtime::startIdleWaits() {
    Impl& m = *m_impl;
    if (m.wakeEvent == 0) {
        m.wakeEvent = SDL_RegisterEvents(1);
    }
    // Work queued from another thread (a server's reply) wakes a sleeping loop.
    Director::getInstance()->setWakeUpHandler([type = m.wakeEvent] {
        SDL_Event event{};
        event.type = type;
        SDL_PushEvent(&event);
    });
    if (m.view) {
        m.view->getRenderer().setSkipUnchangedFrames(true);
    }
}

double Runtime::getTimeUntilBusy() const {
    if (m_impl->presentOwed || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) {
        return 0.0;
    }
    return Director::getInstance()->getTimeUntilBusy();
}

void Runtime::waitWhileIdle(std::uint64_t& last) {
    Director* director = Director::getInstance();
    const double quiet = getTimeUntilBusy();
    if (!(quiet > 0.0)) {
        return;
    }
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    const double sinceLastFrame = static_cast<double>(SDL_GetPerformanceCounter() - last) / ticksPerSecond;
    // At most a second at a time, so a wake-up that never comes costs one frame a second.
    const double wait = std::min(quiet - sinceLastFrame, 1.0);
    if (wait > 0.0) {
        SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(wait * 1000.0)));
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    // The time slept is the Director's too: a timed callback fires when it is due, and the
    // frame that follows starts its actions from now, not from the last frame.
    director->idle(static_cast<double>(now - last) / ticksPerSecond);
    last = now;
}

void Runtime::stepFrame(double dt) {
    Impl& m = *m_impl;
    pollEvents();
    Director* director = Director::getInstance();
    if (!m.view || (m.view->isHeadless() && !m.drawEveryFrame)) {
        director->mainLoop(dt, nullptr);
        return;
    }
    // The Director clears and draws the frame; while it is stopped the last frame stays. A
    // window shows it only when it changed (the renderer leaves out a frame like the last).
    Renderer& renderer = m.view->getRenderer();
    const std::uint64_t drawnBefore = renderer.getFramesDrawn();
    m.view->beginDraw();
    director->mainLoop(dt, &renderer);
    renderer.endFrame();
    if (m.view->isHeadless() || renderer.getFramesDrawn() != drawnBefore || m.presentOwed) {
        m.presentOwed = false;
        m.view->present();
    }
}

void Runtime::drawFrame() {
    Impl& m = *m_impl;
    if (!m.view) {
        return;
    }
    m.view->beginDraw();
    Director::getInstance()->drawScene(m.view->getRenderer());
    m.view->present();
}

void Runtime::setDrawEveryFrame(bool drawEveryFrame) {
    m_impl->drawEveryFrame = drawEveryFrame;
}

bool Runtime::isDrawingEveryFrame() const {
    return m_impl->drawEveryFrame;
}

bool Runtime::screenshot(const std::string& path) {
    Impl& m = *m_impl;
    if (!m.view) {
        logWarning("Runtime: screenshot %s: no view", path.c_str());
        return false;
    }
    Renderer& renderer = m.view->getRenderer();
    m.view->beginDraw();
    Director::getInstance()->drawScene(renderer);
    const bool ok = renderer.saveScreenshot(path);
    if (ok) {
        log("Runtime: screenshot %s (%dx%d)", path.c_str(), renderer.getFrameWidth(),
            renderer.getFrameHeight());
    }
    return ok;
}

void Runtime::pollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        handleEvent(&event);
    }
}

// Minimising is going to the background; a window shown again needs its frame presented anew.
void Runtime::windowEvent(int windowEventId) {
    if (windowEventId == SDL_WINDOWEVENT_MINIMIZED) {
        enterBackground();
    } else if (windowEventId == SDL_WINDOWEVENT_RESTORED) {
        enterForeground();
    }
    if (windowEventId == SDL_WINDOWEVENT_EXPOSED || windowEventId == SDL_WINDOWEVENT_SIZE_CHANGED ||
        windowEventId == SDL_WINDOWEVENT_SHOWN || windowEventId == SDL_WINDOWEVENT_RESTORED) {
        m_impl->presentOwed = true;
    }
}

// F11 and Alt+Return are the window's. Any other key goes to onKey first; a plain Escape (the
// phone's back key) nobody took is the back key.
void Runtime::keyDown(int keyCode, unsigned modifiers) {
    const SDL_Keycode key = keyCode;
    const auto mods = static_cast<Uint16>(modifiers);
    const Uint16 held = mods & (KMOD_CTRL | KMOD_ALT | KMOD_SHIFT | KMOD_GUI);
    if ((key == SDLK_F11 && held == 0) ||
        (key == SDLK_RETURN && (held & KMOD_ALT) != 0 && (held & ~KMOD_ALT) == 0)) {
        setFullscreen(!isFullscreen());
        if (onFullscreenChanged) {
            onFullscreenChanged(isFullscreen());
        }
        return;
    }
    const bool taken = onKey && onKey(keyPressName(key == SDLK_AC_BACK ? SDLK_ESCAPE : key, mods));
    const bool plain = (mods & (KMOD_CTRL | KMOD_ALT | KMOD_SHIFT)) == 0;
    if (!taken && plain && (key == SDLK_ESCAPE || key == SDLK_AC_BACK) && onBackKey) {
        onBackKey();
    }
}

// The left button as a finger (one made up from a finger stays one), the wheel over a list.
void Runtime::mouseEvent(const void* sdlEvent) {
    Impl& m = *m_impl;
    const SDL_Event& event = *static_cast<const SDL_Event*>(sdlEvent);
    auto designPoint = [&m](int x, int y) {
        return Director::getInstance()->convertToDesign(
            m.view ? m.view->windowToFrame(x, y) : Vec2(static_cast<float>(x), static_cast<float>(y)));
    };
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT && !m.mouseDown) {
            m.mouseDown = true;
            m.mouseKind = mouseEventKind(event.button.which);
            touchDown(designPoint(event.button.x, event.button.y), m.mouseKind);
        }
        break;
    case SDL_MOUSEMOTION:
        if (m.mouseDown) {
            touchMove(designPoint(event.motion.x, event.motion.y), m.mouseKind);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && m.mouseDown) {
            m.mouseDown = false;
            touchUp(designPoint(event.button.x, event.button.y), m.mouseKind);
        }
        break;
    case SDL_MOUSEWHEEL:
        if (event.wheel.which != SDL_TOUCH_MOUSEID) {
            const WheelTurn turn = wheelTurn(event.wheel);
            if (turn.notches != 0.f) {
                wheel(designPoint(turn.x, turn.y), turn.notches);
            }
        }
        break;
    default:
        break;
    }
}

void Runtime::handleEvent(const void* sdlEvent) {
    Impl& m = *m_impl;
    const SDL_Event& event = *static_cast<const SDL_Event*>(sdlEvent);
    switch (event.type) {
    case SDL_QUIT:
        m.quit = true;
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            log("Runtime: window %dx%d", event.window.data1, event.window.data2);
        }
        windowEvent(event.window.event);
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        // The frame texture's pixels are gone: draw it anew.
        if (m.view) {
            m.view->getRenderer().forgetLastFrame();
        }
        m.presentOwed = true;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
        mouseEvent(sdlEvent);
        break;
    case SDL_KEYDOWN:
        if (event.key.repeat == 0) {
            keyDown(event.key.keysym.sym, event.key.keysym.mod);
        }
        break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERAXISMOTION:
        if (const std::string button = m.gamepads.handleEvent(&event); !button.empty()) {
            padPressed(button);
        }
        break;
    default:
        break;
    }
}

bool Runtime::isKeyName(const std::string& keyName) {
    SDL_Keycode key = SDLK_UNKNOWN;
    Uint16 mods = 0;
    return parseKeyName(keyName, key, mods);
}

bool Runtime::sendKey(const std::string& keyName) {
    SDL_Keycode key = SDLK_UNKNOWN;
    Uint16 mods = 0;
    if (!parseKeyName(keyName, key, mods)) {
        logWarning("Runtime: unknown key %s", keyName.c_str());
        return false;
    }
    for (const Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
        SDL_Event event{};
        event.type = type;
        event.key.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        event.key.keysym.mod = mods;
        SDL_PushEvent(&event);
    }
    return true;
}

void Runtime::padPressed(const std::string& button) {
    Impl& m = *m_impl;
    if (m.recorder) {
        m.recorder->pad(button, Director::getInstance()->getTotalTime());
    }
    if (onKey) {
        onKey("pad-" + button);
    }
}

int Runtime::getGamepadCount() const {
    return m_impl->gamepads.count();
}

bool Runtime::setVirtualPadButton(const std::string& button, bool pressed) {
    return Gamepads::isButtonName(button) && connectVirtualPad() &&
           m_impl->gamepads.setVirtualButton(button, pressed);
}

bool Runtime::connectVirtualPad() {
    return m_impl->gamepads.connectVirtual();
}

bool Runtime::isVirtualPadConnected() const {
    return m_impl->gamepads.isVirtualConnected();
}

void Runtime::disconnectVirtualPad() {
    m_impl->gamepads.disconnectVirtual();
}

void Runtime::setFullscreen(bool fullscreen) {
    Impl& m = *m_impl;
    m.fullscreen = fullscreen;
    if (m.view && !m.view->isHeadless() && !m.view->setFullscreen(fullscreen)) {
        m.fullscreen = m.view->isFullscreen();
    }
    m.presentOwed = true;
}

bool Runtime::isFullscreen() const {
    const Impl& m = *m_impl;
    return m.view && !m.view->isHeadless() ? m.view->isFullscreen() : m.fullscreen;
}

void Runtime::touchDown(const Vec2& designPoint, TouchKind kind) {
    Director* director = Director::getInstance();
    if (m_impl->recorder) {
        m_impl->recorder->down(designPoint, director->getTotalTime(), kind);
    }
    m_impl->current().touches().touchBegan(designPoint, kind);
}

void Runtime::touchMove(const Vec2& designPoint, TouchKind kind) {
    Director* director = Director::getInstance();
    if (m_impl->recorder) {
        m_impl->recorder->move(designPoint, director->getTotalTime(), kind);
    }
    m_impl->current().touches().touchMoved(designPoint);
}

void Runtime::touchUp(const Vec2& designPoint, TouchKind kind) {
    Director* director = Director::getInstance();
    if (m_impl->recorder) {
        m_impl->recorder->up(designPoint, director->getTotalTime(), kind);
    }
    m_impl->current().touches().touchEnded(designPoint);
}

void Runtime::wheel(const Vec2& designPoint, float notches) {
    if (m_impl->recorder) {
        m_impl->recorder->wheel(designPoint, notches, Director::getInstance()->getTotalTime());
    }
    static_cast<void>(m_impl->current().touches().wheel(designPoint, notches));
}

void Runtime::enterBackground() {
    Impl& m = *m_impl;
    if (m.background) {
        return;
    }
    m.background = true;
    if (m.app != nullptr) {
        m.app->applicationDidEnterBackground();
    }
}

void Runtime::enterForeground() {
    Impl& m = *m_impl;
    if (!m.background) {
        return;
    }
    m.background = false;
    if (m.app != nullptr) {
        m.app->applicationWillEnterForeground();
    }
}

void Runtime::shutdown() {
    Impl& m = *m_impl;
    if (Director* director = Director::peekInstance()) {
        director->setWakeUpHandler(nullptr); // SDL goes away below
    }
    if (m.app != nullptr) {
        m.app->applicationWillTerminate();
    }
    if (m.recorder) {
        static_cast<void>(m.recorder->save()); // logged
        m.recorder.reset();
    }
    SettingsStore::destroyInstance();
    AudioEngine::destroyInstance();
#ifdef KA_LEAK_CHECK
    // Leak-check now, while the GL driver is still loaded: closing the window unloads it, and
    // what the driver keeps in its own globals would then be reported as leaks of an unknown
    // module that no suppression can name. The process ends soon after; nothing is checked
    // again at exit.
    __lsan_do_leak_check();
#endif
    m.gamepads.closeAll();
    m.view.reset(); // drops every GPU texture first
    Texture::releaseAllGpuTextures();
    font::clearCache();
    if (TTF_WasInit() != 0) {
        TTF_Quit();
    }
    if (m.sdlStarted) {
        IMG_Quit();
        SDL_Quit();
        m.sdlStarted = false;
    }
    m.app = nullptr;
}

} // namespace engine
