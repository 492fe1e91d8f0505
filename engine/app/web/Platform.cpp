// The browser under the Runtime: frames from the page's frame callback, the settings store on
// the page's lasting storage (IndexedDB, mounted and loaded by web/page.js before main runs),
// page visibility as background and foreground.
#include "engine/app/JavaSide.h"
#include "engine/app/Runtime.h"
#include "engine/base/Device.h"
#include "engine/io/SettingsStore.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

#include <emscripten.h>

#include <algorithm>
#include <string>

namespace engine {

namespace {

Runtime* g_runtime = nullptr;
double g_lastFrame = 0.0;
bool g_onTimer = false;
// The loop stops asking for animation frames while nothing moves; the page wakes it (input,
// a window change, a timer set for the next timed callback, queued work).
bool g_paused = false;

// The page's side (web/page.js). syncFiles copies the data directory to IndexedDB (the page
// queues overlapping calls); storeCommitted has the store file copied there soon.
EM_JS(void, syncFiles, (), { Module.kaSyncFiles(null); });
EM_JS(void, storeCommitted, (), { Module.kaStoreCommitted(); });
EM_JS(void, pageScriptEnded, (const char* error), { Module.kaScriptEnded(UTF8ToString(error)); });
EM_JS(void, pageFirstFrame, (), { Module.kaFirstFrame(); });
EM_JS(void, pageStopped, (int code), { Module.kaStopped(code); });
EM_JS(void, pageIdle, (double seconds), { Module.kaIdle(seconds); });
EM_JS(void, pageLanguage, (const char* code), { Module.kaTextLanguage(UTF8ToString(code)); });

double nowSeconds() {
    return emscripten_get_now() / 1000.0;
}

void frame() {
    static bool first = true;
    Runtime& runtime = *g_runtime;
    const double now = nowSeconds();
    // A script runs on engine time, one fixed step per turn, so a run is the same whether the
    // page gets animation frames or (in a headless browser's virtual time) only timers.
    const bool scripted = runtime.isScriptRunning();
    const double dt =
        scripted ? Runtime::kFixedStep : std::clamp(now - g_lastFrame, 0.0, Runtime::kLongestStep);
    g_lastFrame = now;
    if (const std::optional<int> code = runtime.turn(dt)) {
        emscripten_cancel_main_loop();
        // The game stores itself as when the page is hidden; the page then keeps the store
        // and shows its own goodbye in place of the last frame.
        runtime.enterBackground();
        pageStopped(*code);
        return;
    }
    if (first) {
        first = false;
        pageFirstFrame();
    }
    if (g_onTimer && !runtime.isScriptRunning()) {
        emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
        g_onTimer = false;
    }
    if (!g_onTimer) {
        const double quiet = runtime.getTimeUntilBusy();
        if (quiet > 0.0) {
            g_paused = true;
            emscripten_pause_main_loop();
            // At most a second at a time, as on the desktop: a wake-up that never comes costs
            // one turn a second.
            pageIdle(std::min(quiet, 1.0));
        }
    }
}

void wake() {
    if (!g_paused) {
        return;
    }
    g_paused = false;
    // The time slept is the Director's too (timed callbacks fire when due), and the next
    // frame's actions start from now.
    const double now = nowSeconds();
    Director::getInstance()->idle(std::max(now - g_lastFrame, 0.0));
    g_lastFrame = now;
    emscripten_resume_main_loop();
}

} // namespace

// A page has no Java side.
bool javaSideRuns() {
    return false;
}

void Runtime::startPlatform() {
    SettingsStore::setDurability({false, syncFiles, storeCommitted});
    setTextLanguageListener([](const std::string& code) { pageLanguage(code.c_str()); });
    onScriptEnd = [](const std::string& error) {
        // What the script did goes to lasting storage (the page's copy runs after this).
        if (g_runtime != nullptr) {
            SettingsStore::getInstance()->flush();
        }
        pageScriptEnded(error.c_str());
    };
}

int Runtime::loop() {
    g_runtime = this;
    g_lastFrame = nowSeconds();
    g_onTimer = isScriptRunning();
    // Unchanged frames are left out, as in a desktop window; queued work wakes a paused loop.
    startIdleWaits();
    Director::getInstance()->setWakeUpHandler([] { wake(); });
    // 60 turns a second on a timer while a script runs, else the page's animation frames.
    // Never returns: the C++ stack of main (and the application object on it) stays.
    emscripten_set_main_loop(frame, g_onTimer ? 60 : 0, 1);
    return 0;
}

} // namespace engine

extern "C" {

// Called by web/page.js when the page is hidden (another tab, a closed window, a locked phone)
// and shown again. What the background call stores, the page then writes to IndexedDB itself.
EMSCRIPTEN_KEEPALIVE void kaPageHidden() {
    if (engine::g_runtime != nullptr) {
        engine::g_runtime->enterBackground();
    }
}

EMSCRIPTEN_KEEPALIVE void kaPageShown() {
    if (engine::g_runtime != nullptr) {
        engine::g_runtime->enterForeground();
    }
}

// Input, a window change or the timer set by kaIdle: the paused loop runs again.
EMSCRIPTEN_KEEPALIVE void kaWake() {
    if (engine::g_runtime != nullptr) {
        engine::wake();
    }
}

// Whether a frame like the last is left out (on by default); the frame cost benchmark draws
// every one.
EMSCRIPTEN_KEEPALIVE void kaSkipUnchangedFrames(int skip) {
    engine::Renderer* renderer = engine::g_runtime != nullptr ? engine::g_runtime->getRenderer() : nullptr;
    if (renderer != nullptr) {
        renderer->setSkipUnchangedFrames(skip != 0);
    }
}

// Frames drawn so far (a frame left out as unchanged does not count), for the page's tests.
EMSCRIPTEN_KEEPALIVE double kaFramesDrawn() {
    engine::Renderer* renderer = engine::g_runtime != nullptr ? engine::g_runtime->getRenderer() : nullptr;
    return renderer != nullptr ? static_cast<double>(renderer->getFramesDrawn()) : 0.0;
}

} // extern "C"
