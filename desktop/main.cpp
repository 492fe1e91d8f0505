// The desktop entry point: the command line, the platform, the game's application object.
#include "AppDelegate.h"
#include "game/GameRecords.h"

#include "engine/app/InstanceLock.h"
#include "engine/app/Notice.h"
#include "engine/app/RunOptions.h"
#include "engine/app/Runtime.h"
#include "engine/base/Device.h"
#include "engine/base/FileUtils.h"

#include <iostream>
#include <string>

#ifndef __EMSCRIPTEN__
namespace {

// What a second game started for a window says in a window of its own: started from a menu,
// nobody reads the terminal. In the device's language (or --language), as the game's texts are
// not loaded yet: the entry point's own words, as the page has its own.
std::string alreadyRunningNotice(const std::string& language, const std::string& dataDir) {
    if (language == "pt") {
        return "O Ka2048 já está aberto nesta pasta de dados (" + dataDir +
               "). Vá para a janela dele para continuar a jogar.";
    }
    if (language == "es") {
        return "Ka2048 ya está abierto en esta carpeta de datos (" + dataDir +
               "). Cambia a su ventana para seguir jugando.";
    }
    return "Ka2048 is already running on this data folder (" + dataDir +
           "). Switch to its window to play on.";
}

} // namespace
#endif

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
    // before its window opens, saying so on the terminal and, started for a window, in a notice
    // window the player closes. Exit 0 when a player started it for a window (nothing went
    // wrong), 1 headless (a test that never ran must not pass).
    const std::string dataDir =
        options.dataDir.empty() ? engine::FileUtils::defaultDataDirectory() : options.dataDir;
    if (const engine::InstanceLockResult lock = engine::lockDataDirectory(dataDir); !lock.held) {
        std::cerr << "ka2048: the game is already running on " << dataDir << " (process "
                  << (lock.holderPid > 0 ? std::to_string(lock.holderPid) : std::string("unknown")) << ")\n";
        if (!options.headless) {
            engine::setDeviceLanguageOverride(options.language);
            if (!engine::showNoticeWindow("Ka2048",
                                          alreadyRunningNotice(engine::getDeviceLanguage(), dataDir))) {
                // No display: the line above is all that can be said.
            }
        }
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
