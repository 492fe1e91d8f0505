// The desktop entry point: the command line, the platform, the game's application object.
#include "AppDelegate.h"
#include "game/GameRecords.h"

#include "engine/app/InstanceLock.h"
#include "engine/app/RunOptions.h"
#include "engine/app/Runtime.h"
#include "engine/base/FileUtils.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    engine::RunOptions options;
    if (auto code = engine::parseCommandLine(argc, argv, options, KA2048_VERSION)) {
        return *code;
    }
#ifndef __EMSCRIPTEN__
    if (options.exportGame) {
        return records::exportFinished(options.dataDir.empty() ? engine::FileUtils::defaultDataDirectory()
                                                               : options.dataDir,
                                       *options.exportGame, options.exportFile);
    }
    // A second game on the same data folder would overwrite the first one's moves: it stops
    // before a window opens. Exit 0 when a player started it for a window (nothing went wrong),
    // 1 headless (a test that never ran must not pass).
    const std::string dataDir =
        options.dataDir.empty() ? engine::FileUtils::defaultDataDirectory() : options.dataDir;
    if (const engine::InstanceLockResult lock = engine::lockDataDirectory(dataDir); !lock.held) {
        std::cerr << "ka2048: the game is already running on " << dataDir << " (process "
                  << (lock.holderPid > 0 ? std::to_string(lock.holderPid) : std::string("unknown")) << ")\n";
        return options.headless ? 1 : 0;
    }
#endif
    engine::Runtime& runtime = engine::Runtime::getInstance();
    // Without its resources the game would show a black window: checked before one opens.
    options.requiredResource = AppDelegate::kResourceProbe;
    if (!runtime.init(options)) {
        return 1;
    }
#ifdef __EMSCRIPTEN__
    // In the page, run() hands the frames to the browser and leaves main by unwinding its stack,
    // which with WebAssembly's exceptions runs the destructors of main's locals, while the game
    // goes on in the browser's frames: the application object must outlive main.
    static AppDelegate app;
#else
    AppDelegate app;
#endif
    const int code = runtime.run(app);
    runtime.shutdown();
    return code;
}
