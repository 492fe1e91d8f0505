/*
 * Prepares the process the fuzz targets run in: resource paths, long-lived contexts, scratch
 * directories and a headless engine with a view and a scene. startHeadless builds on the rest,
 * taking its data directory from makeScratchDir and its search paths from useGameResources. Set-up
 * steps that fail go through dieIf, which aborts, so a broken environment stops the run at once.
 */
#include "FuzzSupport.h"

#include "GameContext.h"

#include "engine/app/Engine.h"
#include "engine/app/Runtime.h"
#include "engine/base/FileUtils.h"
#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace kafuzz {

namespace {

// Never destroyed: read by the atexit handler after static destructors may have run.
std::vector<std::string>& scratchDirs() {
    static auto* dirs = new std::vector<std::string>();
    return *dirs;
}

// The error_code overload keeps remove_all from throwing inside an exit handler, and a directory
// that fails does not stop the next.
void removeScratchDirs() {
    std::error_code error;
    for (const std::string& dir : scratchDirs()) {
        std::filesystem::remove_all(dir, error);
    }
}

void dieIf(bool failed, const char* what) {
    if (failed) {
        std::fprintf(stderr, "fuzz harness: %s\n", what);
        std::abort();
    }
}

} // namespace

void useGameResources() {
    if (engine::Engine::current() == nullptr) {
        // Kept for the whole run, like the program's own (reachable, so not a leak).
        static auto* const own = new engine::Engine();
        (void)own;
    }
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setResourceRoot(KA_FUZZ_RES_DIR);
    files.setSearchPaths({"res", "res/effect", "res/ui/Sprite", "res/ui/skin", "res/card", "res/sound"});
}

void useGameContext() {
    static auto* const game = new GameContext();
    (void)game;
}

std::string makeScratchDir() {
    std::error_code error;
    const bool shm = std::filesystem::is_directory("/dev/shm", error);
    std::string pattern = std::string(shm ? "/dev/shm" : "/tmp") + "/ka2048-fuzz-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so pattern must be a writable buffer and holds the
    // real path afterwards.
    dieIf(mkdtemp(pattern.data()) == nullptr, "cannot create a scratch directory");
    // Tested before the push below, so only the first directory registers the handler, which then
    // covers later ones too.
    if (scratchDirs().empty()) {
        std::atexit(removeScratchDirs);
    }
    scratchDirs().push_back(pattern);
    return pattern;
}

void startHeadless() {
    engine::Runtime& runtime = engine::Runtime::getInstance();
    // An existing view marks the engine as started, which makes repeated calls harmless.
    if (runtime.getView() != nullptr) {
        return;
    }
    // The last argument 0 keeps a value already set in the environment. These must precede
    // runtime.init, since SDL reads them when it starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The software renderer: the GL driver's worker threads make LeakSanitizer's check at exit
    // fail. A small frame keeps its pixel fills cheap; the design resolution stays the game's.
    setenv("SDL_RENDER_DRIVER", "software", 0);
    engine::RunOptions options;
    options.headless = true;
    options.resDir = KA_FUZZ_RES_DIR;
    options.dataDir = makeScratchDir();
    dieIf(!runtime.init(options), "the headless platform did not start");
    useGameResources();
    engine::View* view = engine::View::createWithRect("Ka2048 fuzz", engine::Rect(0, 0, 150, 267), 1.f);
    dieIf(view == nullptr, "no headless view");
    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(view);
    director->setDesignResolutionSize(750, 1334, engine::ResolutionPolicy::FIXED_HEIGHT);
    director->runWithScene(engine::Scene::create());
    runtime.stepFrame(1.f / 60.f);
}

// An empty input may come with a null pointer, so data is not touched when size is 0.
std::string bytesToString(const std::uint8_t* data, std::size_t size) {
    return size == 0 ? std::string() : std::string(reinterpret_cast<const char*>(data), size);
}

void writeFileOrDie(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the check after it catches a failed open, write or flush
    // alike.
    out.close();
    dieIf(!out, "cannot write a scratch file");
}

} // namespace kafuzz
