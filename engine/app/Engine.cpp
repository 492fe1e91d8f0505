#include "engine/app/Engine.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/ContextSlot.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Ref.h"
#include "engine/io/SettingsStore.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/ui/TouchDispatcher.h"

namespace engine {

namespace {

Engine* g_current = nullptr;

} // namespace

// Members are installed in this order and put back in the reverse one.
struct Engine::Impl {
    InstalledPart<std::unique_ptr<ReleasePool>> pool;
    InstalledPart<std::unique_ptr<FileUtils>> files;
    InstalledPart<std::unique_ptr<TextureCache>> textures;
    InstalledPart<std::unique_ptr<SettingsStore>> settings;
    InstalledPart<std::unique_ptr<AudioEngine>> audio;
    InstalledPart<std::unique_ptr<HttpClient>> http;
    InstalledPart<std::unique_ptr<Director>> director;
    std::unique_ptr<TouchDispatcher> touches; // made after the Director, whose scene it serves
};

Engine::Engine() : m_impl(std::make_unique<Impl>()), m_outer(g_current) {
    g_current = this;
    // The cheap parts now, so that the accessors below hold even under a nested context; the
    // settings store, the audio device and the transfer threads wait for their first use.
    FileUtils::getInstance();
    TextureCache::getInstance();
    Director::getInstance();
    m_impl->touches = std::make_unique<TouchDispatcher>();
}

Engine::~Engine() {
    // Still installed while it goes, so what the parts free on the way finds this context's.
    m_impl->touches.reset();
    HttpClient::destroyInstance(); // before the Director: its answers arrive through it
    Director::destroyInstance();
    AudioEngine::destroyInstance();
    SettingsStore::destroyInstance();
    m_impl->textures.get().reset();
    m_impl->files.get().reset();
    // Last, so that what the parts handed to it on their way out goes too (while it is still
    // installed: a release that autoreleases again finds it).
    ReleasePool::getInstance().drainAll();
    m_impl->pool.get().reset();
    m_impl.reset();
    g_current = m_outer;
}

Engine* Engine::current() {
    return g_current;
}

Director& Engine::director() {
    return *m_impl->director.get();
}

FileUtils& Engine::files() {
    return *m_impl->files.get();
}

TextureCache& Engine::textures() {
    return *m_impl->textures.get();
}

TouchDispatcher& Engine::touches() {
    return *m_impl->touches;
}

} // namespace engine
