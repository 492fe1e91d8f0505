// The browser under the Runtime: frames from the page's frame callback, the settings store on
// the page's lasting storage (IndexedDB, mounted and loaded by web/page.js before main runs),
// page visibility as background and foreground.
#include "engine/app/JavaSide.h"
#include "engine/app/Runtime.h"
#include "engine/io/SettingsStore.h"

#include <emscripten.h>

#include <algorithm>
#include <string>

namespace engine {

namespace {

Runtime* g_runtime = nullptr;
double g_lastFrame = 0.0;
bool g_onTimer = false;

// The page's side (web/page.js). syncFiles copies the data directory to IndexedDB (the page
// queues overlapping calls).
EM_JS(void, syncFiles, (), { Module.kaSyncFiles(null); });
EM_JS(void, pageScriptEnded, (const char* error), { Module.kaScriptEnded(UTF8ToString(error)); });
EM_JS(void, pageFirstFrame, (), { Module.kaFirstFrame(); });
EM_JS(void, pageStopped, (int code), { Module.kaStopped(code); });

void frame() {
    static bool first = true;
    Runtime& runtime = *g_runtime;
    const double now = emscripten_get_now() / 1000.0;
    // A script runs on engine time, one fixed step per turn, so a run is the same whether the
    // page gets animation frames or (in a headless browser's virtual time) only timers.
    const bool scripted = runtime.isScriptRunning();
    const double dt =
        scripted ? Runtime::kFixedStep : std::clamp(now - g_lastFrame, 0.0, Runtime::kLongestStep);
    g_lastFrame = now;
    if (const std::optional<int> code = runtime.turn(dt)) {
        emscripten_cancel_main_loop();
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
}

} // namespace

// A page has no Java side.
bool javaSideRuns() {
    return false;
}

void Runtime::startPlatform() {
    SettingsStore::setDurability({false, syncFiles});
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
    g_lastFrame = emscripten_get_now() / 1000.0;
    g_onTimer = isScriptRunning();
    // 60 turns a second on a timer while a script runs, else the page's animation frames.
    // Never returns: the C++ stack of main (and the application object on it) stays.
    emscripten_set_main_loop(frame, g_onTimer ? 60 : 0, 1);
    return 0;
}

} // namespace engine

extern "C" {

// Called by web/page.js when the page is hidden (another tab, a closed window, a locked phone)
// and shown again.
EMSCRIPTEN_KEEPALIVE void kaPageHidden() {
    if (engine::g_runtime != nullptr) {
        engine::g_runtime->enterBackground();
        engine::SettingsStore::getInstance()->flush();
    }
}

EMSCRIPTEN_KEEPALIVE void kaPageShown() {
    if (engine::g_runtime != nullptr) {
        engine::g_runtime->enterForeground();
    }
}

} // extern "C"
