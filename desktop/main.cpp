// The desktop entry point: the command line, the platform, the game's application object.
#include "AppDelegate.h"

#include "engine/app/RunOptions.h"
#include "engine/app/Runtime.h"

int main(int argc, char** argv) {
    engine::RunOptions options;
    if (auto code = engine::parseCommandLine(argc, argv, options, KA2048_VERSION)) {
        return *code;
    }
    engine::Runtime& runtime = engine::Runtime::getInstance();
    // Without its resources the game would show a black window: checked before one opens.
    options.requiredResource = AppDelegate::kResourceProbe;
    if (!runtime.init(options)) {
        return 1;
    }
    AppDelegate app;
    const int code = runtime.run(app);
    runtime.shutdown();
    return code;
}
