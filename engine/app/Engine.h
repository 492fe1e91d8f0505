#pragma once

#include <memory>

namespace engine {

class Director;
class FileUtils;
class TextureCache;
class TouchDispatcher;

// One engine context: the Director (with its scheduler and action manager), the release pool,
// the texture cache, the file utilities, the settings store, the audio engine, the HTTP client
// and the touch dispatcher of one run. The Runtime owns the program's; a test makes its own and
// drops it.
//
// While a context lives, the parts' getInstance() functions hand out its parts (each made on
// first use); contexts nest, and dropping one brings the one made before it back unchanged.
// What is made inside a context keeps to it, whichever context is current later: a node holds a
// counted link to its context's Director (engine/scene/DirectorLink.h) and schedules and runs its
// actions there; the Director drains its own context's release pool after each frame; the touch
// dispatcher serves its own Director's scene; the HTTP client answers through its own Director.
// A node kept after its context is dropped stays safe to hold and free (its link is empty then:
// it schedules and runs nothing). Pictures (a sprite's, a text's) come from the texture cache
// that is current when they are set, not when they are drawn.
// Dropping a context tears its parts down in one fixed order: transfers first, then the scene with
// every action and schedule, sound, the settings store (flushed), textures and files, and last
// the release pool, drained empty.
// (The Java VM of the bridge belongs to the process, not to a context: there is one per process.)
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The innermost living context; null when none was made.
    static Engine* current();

    Director& director();
    FileUtils& files();
    TextureCache& textures();
    TouchDispatcher& touches();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    Engine* m_outer = nullptr;
};

} // namespace engine
