#pragma once

// The headless runtime the frame benchmarks share: an offscreen 750x1334 view on the built
// resources, a scratch data folder, and a way to make sure a frame is really drawn.
#include "engine/app/Runtime.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/View.h"
#include "engine/scene/Director.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

inline engine::Runtime& runtime() {
    return engine::Runtime::getInstance();
}

// Starts the runtime once per program; later calls do nothing. `name` prefixes the error line
// and `searchPaths` are the resource folders the benchmark loads from. Exits when the platform
// does not start.
inline void startEngine(const char* name, const std::vector<std::string>& searchPaths) {
    static bool started = false;
    if (started) {
        return;
    }
    started = true;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char pattern[] = "/tmp/ka2048-bench-XXXXXX";
    engine::RunOptions options;
    options.headless = true;
    options.resDir = KA_TEST_RES_DIR;
    options.dataDir = mkdtemp(pattern);
    if (!runtime().init(options)) {
        std::fprintf(stderr, "%s: the headless platform did not start\n", name);
        std::exit(1);
    }
    engine::FileUtils::getInstance().setSearchPaths(searchPaths);
    // These benchmarks measure the drawing, which a headless run otherwise leaves out.
    runtime().setDrawEveryFrame(true);
    engine::View* view = engine::View::createWithRect("bench", engine::Rect(0, 0, 750, 1334), 1.f);
    engine::Director::getInstance()->setOpenGLView(view);
    engine::Director::getInstance()->setDesignResolutionSize(750, 1334,
                                                             engine::ResolutionPolicy::FIXED_HEIGHT);
}

// Waits for the frame to be really drawn: reads one pixel back, so the GPU work (llvmpipe or
// software) is inside the measured time.
inline void finishFrame() {
    Uint32 pixel = 0;
    const SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(runtime().getRenderer()->getSdlRenderer(), &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    benchmark::DoNotOptimize(pixel);
}

} // namespace bench
