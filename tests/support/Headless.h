#pragma once

#include <memory>
#include <string>

namespace engine {
class Engine;
class Scene;
} // namespace engine

namespace katest {

// Starts the engine headless once per test process (offscreen video, dummy audio), with the
// build's resource root and a fresh temporary data directory. Later calls with another frame
// size change the frame size and reset the Director's design resolution.
void startHeadless(int frameWidth = 750, int frameHeight = 1334);
// An engine context of a test's own on the headless platform (started by startHeadless if it
// was not): the build's resources with the usual search paths, a fresh data directory (so a new,
// empty settings store; or `dataDir`, to open the stores an earlier context left), and the headless view at
// this frame size with the layout the game picks for it. Dropping it drops its scene, stores and textures,
// and the context made before it is current again. A fixture makes one and drops it (a game context made
// inside it goes first).
class HeadlessEngine {
public:
    explicit HeadlessEngine(int frameWidth = 750, int frameHeight = 1334, const std::string& dataDir = {});
    ~HeadlessEngine();
    HeadlessEngine(const HeadlessEngine&) = delete;
    HeadlessEngine& operator=(const HeadlessEngine&) = delete;

    engine::Engine& context() { return *m_context; }
    // The writable directory, ending with "/".
    const std::string& dataDir() const { return m_dataDir; }

private:
    std::unique_ptr<engine::Engine> m_context;
    std::string m_dataDir;
};

// A new empty directory under /tmp, removed at process exit.
std::string makeTempDir();
// Steps whole frames of the Runtime (events, update, actions) at dt seconds each. Headless,
// nothing is drawn unless the Runtime draws every frame; a screenshot draws what it shows.
void stepFrames(int frames, float dt = 1.f / 60.f);
// Draws the current state without advancing time, for a test that wants its drawing code run.
void drawFrame();
// Steps as many 1/60 s frames as it takes to pass `seconds` (rounded up).
void stepSeconds(double seconds);

// Replaces the running scene with an empty one and steps the frame that switches, so the screens
// shown are gone (a fixture does it before it drops the game context they report to).
void endScene();

// Adds the game's resource folders (effects, widget sprites, skins, cards, sounds) to the
// search paths, each once.
void addGameSearchPaths();
// Makes `scene` the Director's scene: run when none runs yet, else replacing the running one
// (the switch happens on the next frame).
void showScene(engine::Scene* scene);

} // namespace katest
