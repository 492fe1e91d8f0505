#pragma once

namespace engine {

// The game's entry object: the engine calls these three lifecycle operations.
class Application {
public:
    virtual ~Application() = default;
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // The run is ending (window closed, quit, end of a script, SIGTERM): the last chance to
    // store what must survive.
    virtual void applicationWillTerminate() {}
};

} // namespace engine
