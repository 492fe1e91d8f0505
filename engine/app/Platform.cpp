/*
 * Runs the game from frame to frame on the desktop and tells whether a Java VM is present. The
 * loop hands each step's length to turn() until that returns an exit code. Headless runs take
 * fixed steps with no waiting, while windowed runs measure real time and sleep between frames.
 */
#include "engine/app/JavaSide.h"
#include "engine/app/Runtime.h"
#if KA_HAS_JNI
#include "engine/jni/JniEnv.h"
#endif
#include "engine/scene/Director.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

bool javaSideRuns() {
#if KA_HAS_JNI
    return jni::getJavaVM() != nullptr;
#else
    return false; // built without the bridge
#endif
}

// The desktop needs nothing before SDL starts.
void Runtime::startPlatform() {}

int Runtime::loop() {
    Director* director = Director::getInstance();
    const bool headless = getOptions().headless;
    Uint64 last = SDL_GetPerformanceCounter();
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    if (!headless) {
        startIdleWaits();
    }
    while (true) {
        if (!headless && !isScriptRunning()) {
            // This also moves last up to now, so the time slept is not counted again in dt.
            waitWhileIdle(last);
        }
        double dt = kFixedStep;
        if (!headless) {
            const Uint64 now = SDL_GetPerformanceCounter();
            // A stall longer than kLongestStep advances the game by that much only.
            dt = std::clamp(static_cast<double>(now - last) / ticksPerSecond, 0.0, kLongestStep);
            last = now;
        }
        if (const std::optional<int> code = turn(dt)) {
            return *code;
        }
        if (!headless) {
            // Without vsync (some X servers) keep to the frame interval instead of spinning.
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - last) / ticksPerSecond;
            const double interval = director->getAnimationInterval();
            if (spent < interval) {
                // The cast drops the fraction: 5.4 ms left sleeps 5.
                SDL_Delay(static_cast<Uint32>((interval - spent) * 1000.0));
            }
        }
    }
}

} // namespace engine
