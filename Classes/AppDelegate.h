#pragma once

#include "GameContext.h"

#include "engine/app/Application.h"
#include "engine/base/Signal.h"

// The game's entry object: picks the design resolution and the tall-screen flag, adds the
// resource search paths, shows the menu, and forwards background / foreground to the hub. Owns
// the program's game context.
class AppDelegate : public engine::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillTerminate() override;
    void applicationWillEnterForeground() override;

    // A file every resource root of the game holds; without it the game can show nothing.
    static constexpr const char* kResourceProbe = "csb/game.csb";

private:
    GameContext m_game;
    engine::Connection m_ratePrompt; // the profile's rating prompt, to the platform's
};
