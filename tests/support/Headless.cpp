/*
 * Runs the engine without a window or sound device for tests, and gives them helpers to step time,
 * draw and switch scenes. The platform is started once per process by startHeadless; a
 * HeadlessEngine then puts a context of its own on top, with its own files, director and data
 * directory. Both end by choosing the design resolution from the frame's shape. Temporary
 * directories are gathered in one list and removed by a single exit handler. Scene changes take
 * effect on a later frame, so a test has to step after asking for one.
 */
#include "support/Headless.h"

#include "GameUtils.h"

#include "engine/app/Engine.h"
#include "engine/app/Runtime.h"
#include "engine/base/ContextSlot.h"
#include "engine/base/FileUtils.h"
#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

namespace katest {

namespace {

// The search paths the headless start gives every context.
const std::vector<std::string> kSearchPaths = {"res", "res/effect", "res/ui/Sprite", "res/ui/skin",
                                               "res/card"};

// Never destroyed: it is read by the atexit handler, after static destructors may have run.
std::vector<std::string>& tempDirs() {
    static auto* dirs = new std::vector<std::string>();
    return *dirs;
}

// The error_code form does not throw on a failed removal, so one stubborn directory neither ends
// the process nor keeps the others from being tried.
void removeTempDirs() {
    std::error_code error;
    for (const std::string& dir : tempDirs()) {
        std::filesystem::remove_all(dir, error);
    }
}

// The layout the game picks at launch for this frame (see AppDelegate), so screens built by
// tests without the launch look as they would in the game. The hub gets the tall-screen flag
// only when a game context is current (relaunchGame gives a new one its flag).
void applyGameResolution(int frameWidth, int frameHeight) {
    // The default 750 by 1334 frame gives 0.562 and is not tall; 750 by 1624 gives 0.462 and is.
    const bool tall = static_cast<float>(frameWidth * 1.0 / frameHeight) < 0.52f;
    if (engine::ContextSlot<std::unique_ptr<GameUtils>>::installed() != nullptr) {
        GameUtils::getInstance()->setIsIphoneX(tall);
    }
    engine::Director::getInstance()->setDesignResolutionSize(750, tall ? 1564.f : 1334.f,
                                                             tall ? engine::ResolutionPolicy::EXACT_FIT
                                                                  : engine::ResolutionPolicy::FIXED_HEIGHT);
}

} // namespace

std::string makeTempDir() {
    std::string pattern = "/tmp/ka2048-test-XXXXXX";
    // mkdtemp replaces the X's in place, so from here on the pattern holds the real path. The
    // fallback "/tmp" is returned before anything is listed, which keeps the exit handler from
    // deleting it.
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot create a temporary directory";
        return "/tmp";
    }
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(removeTempDirs); });
    tempDirs().push_back(pattern);
    return pattern;
}

void startHeadless(int frameWidth, int frameHeight) {
    engine::Runtime& runtime = engine::Runtime::getInstance();
    if (runtime.getView() == nullptr) {
        // Has to precede init, when SDL picks its drivers. The final 0 keeps a value already in
        // the environment, so a run can choose another driver.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::RunOptions options;
        options.headless = true;
        options.resDir = KA_TEST_RES_DIR;
        options.dataDir = makeTempDir();
        ASSERT_TRUE(runtime.init(options)) << "the headless platform did not start";
        engine::FileUtils::getInstance().setSearchPaths(kSearchPaths);
    }
    engine::View* view = engine::View::createWithRect(
        "Ka2048 tests", engine::Rect(0, 0, static_cast<float>(frameWidth), static_cast<float>(frameHeight)),
        1.f);
    ASSERT_NE(view, nullptr) << "no headless view";
    engine::Director::getInstance()->setOpenGLView(view);
    applyGameResolution(frameWidth, frameHeight);
}

HeadlessEngine::HeadlessEngine(int frameWidth, int frameHeight, const std::string& dataDir) {
    startHeadless(frameWidth, frameHeight);
    // From here the new context is the current one. What startHeadless set on the files and the
    // director belonged to the context before it, so root, paths, view and layout are set again
    // below.
    m_context = std::make_unique<engine::Engine>();
    engine::FileUtils& files = m_context->files();
    files.setResourceRoot(KA_TEST_RES_DIR);
    files.setSearchPaths(kSearchPaths);
    // A directory passed in is used as it stands and must already end with "/"; makeTempDir
    // returns its path without one.
    m_dataDir = dataDir.empty() ? makeTempDir() + "/" : dataDir;
    files.setWritablePath(m_dataDir);
    m_context->director().setOpenGLView(engine::Runtime::getInstance().getView());
    applyGameResolution(frameWidth, frameHeight);
}

// Defined here because the header only forward-declares Engine, and unique_ptr needs the complete
// type to delete it.
HeadlessEngine::~HeadlessEngine() = default;

void stepFrames(int frames, float dt) {
    engine::Runtime& runtime = engine::Runtime::getInstance();
    for (int i = 0; i < frames; ++i) {
        runtime.stepFrame(dt);
    }
}

void drawFrame() {
    engine::Runtime::getInstance().drawFrame();
}

void stepSeconds(double seconds) {
    // A hair under a whole frame count still needs only that many frames.
    const int frames = static_cast<int>(std::ceil(seconds * 60.0 - 1e-6));
    stepFrames(frames > 0 ? frames : 0);
}

void endScene() {
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    stepFrames(1);
}

void addGameSearchPaths() {
    auto& files = engine::FileUtils::getInstance();
    for (const char* path : {"res", "res/effect", "res/ui/Sprite", "res/ui/skin", "res/card", "res/sound"}) {
        // Fetched anew on each pass, since the previous one may have added a path. After a
        // HeadlessEngine only "res/sound" is not there yet.
        const auto& paths = files.getSearchPaths();
        if (std::find(paths.begin(), paths.end(), path) == paths.end()) {
            files.addSearchPath(path);
        }
    }
}

void showScene(engine::Scene* scene) {
    auto* director = engine::Director::getInstance();
    if (director->getRunningScene() == nullptr) {
        director->runWithScene(scene);
    } else {
        director->replaceScene(scene);
    }
}

} // namespace katest
