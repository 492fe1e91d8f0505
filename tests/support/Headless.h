#pragma once

#include <string>

namespace engine {
class Scene;
}

namespace katest {

// Starts the engine headless once per test process (offscreen video, dummy audio), with the
// build's resource root and a fresh temporary data directory. Later calls with another frame
// size change the frame size and reset the Director's design resolution.
void startHeadless(int frameWidth = 750, int frameHeight = 1334);
// A new empty directory under /tmp, removed at process exit.
std::string makeTempDir();
// Steps whole frames of the Runtime (events, update, actions) at dt seconds each. Headless,
// nothing is drawn unless the Runtime draws every frame; a screenshot draws what it shows.
void stepFrames(int frames, float dt = 1.f / 60.f);
// Draws the current state without advancing time, for a test that wants its drawing code run.
void drawFrame();
// Steps as many 1/60 s frames as it takes to pass `seconds` (rounded up).
void stepSeconds(double seconds);

// Adds the game's resource folders (effects, widget sprites, skins, cards, sounds) to the
// search paths, each once.
void addGameSearchPaths();
// Makes `scene` the Director's scene: run when none runs yet, else replacing the running one
// (the switch happens on the next frame).
void showScene(engine::Scene* scene);

} // namespace katest
