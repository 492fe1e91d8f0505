/*
 * Wraps the engine's audio in one object per engine context, built on first use. Calls that start
 * or resume sound check a cached flag, while pausing and the stop-all calls go straight through.
 * The flag is read from the settings store once, in init(); after that only switchSoundOn()
 * changes it, writing the new value back to the store.
 */
#include "XSoundEngine.h"

#include "engine/base/ContextSlot.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/FileUtils.h"
#include "engine/io/SettingsStore.h"

#include <algorithm>

namespace {

constexpr const char* kKeySoundOn = "_vtSoundOn";
constexpr const char* kSoundFolder = "res/sound";
constexpr float kMusicVolume = 0.5f;
constexpr float kEffectsVolume = 1.f;

const std::array<const char*, 12> kSoundFiles = {
    "button.mp3",        "2048Success2.wav", "Achievement03.wav", "BombCardExplosion.wav",
    "Celebration 2.wav", "DiscardWoosh.wav", "GameOver1.wav",     "LevelUp2.wav",
    "MergeCards4.wav",   "Outerglow3.wav",   "Outerglow4.wav",    "WildCardMerge.wav",
};

} // namespace

// The slot holds the object before init() runs. Later calls find it filled and skip init(), so the
// stored switch is not read again until the object is rebuilt.
XSoundEngine* XSoundEngine::getInstance() {
    std::unique_ptr<XSoundEngine>& sound =
        engine::ContextSlot<std::unique_ptr<XSoundEngine>>::holder("sound engine (XSoundEngine)");
    if (!sound) {
        sound.reset(new XSoundEngine());
        sound->init();
    }
    return sound.get();
}

void XSoundEngine::distoryInstance() {
    // installed() may give null, when there is nothing to destroy. Otherwise only the slot's
    // content goes: pointers from getInstance() dangle, and the next getInstance() builds a new
    // object.
    if (auto* sound = engine::ContextSlot<std::unique_ptr<XSoundEngine>>::installed()) {
        sound->reset();
    }
}

XSoundEngine::XSoundEngine() : m_audio(engine::AudioEngine::getInstance()) {}

const std::array<const char*, 12>& XSoundEngine::soundFiles() {
    return kSoundFiles;
}

void XSoundEngine::init() {
    // A rebuilt singleton must not append the folder a second time.
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const auto& paths = files.getSearchPaths();
    if (std::find(paths.begin(), paths.end(), kSoundFolder) == paths.end()) {
        // With the folder on the search path, callers can pass bare names such as "button.mp3".
        files.addSearchPath(kSoundFolder);
    }
    // A store without the key yet means sound on.
    m_soundOn = engine::SettingsStore::getInstance()->getBoolForKey(kKeySoundOn, true);
    m_audio->setBackgroundMusicVolume(kMusicVolume);
    m_audio->setEffectsVolume(kEffectsVolume);
}

void XSoundEngine::preLoadSounds() {
    for (const char* file : kSoundFiles) {
        m_audio->preloadEffect(file);
    }
}

void XSoundEngine::playBGM(const std::string& path, bool loop) {
    if (m_soundOn) {
        m_audio->playBackgroundMusic(path, loop);
    }
}

unsigned XSoundEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    return m_soundOn ? m_audio->playEffect(path, loop, pitch, pan, gain) : 0;
}

void XSoundEngine::pauseAllEffect() {
    m_audio->pauseAllEffects();
}

void XSoundEngine::stopBGM() {
    m_audio->stopBackgroundMusic(false);
}

void XSoundEngine::pauseBGM() {
    m_audio->pauseBackgroundMusic();
}

void XSoundEngine::resume() {
    // Without this check, music paused earlier could come back while the switch is off.
    if (m_soundOn) {
        m_audio->resumeBackgroundMusic();
    }
}

void XSoundEngine::stopEffect(unsigned id) {
    // With sound off there is nothing to stop: switchSoundOn() stopped every effect, and
    // playEffect() starts none.
    if (m_soundOn) {
        m_audio->stopEffect(id);
    }
}

void XSoundEngine::stopAllEffects() {
    m_audio->stopAllEffects();
}

void XSoundEngine::switchSoundOn() {
    // Flipped before the branch below, because resume() tests the flag itself.
    m_soundOn = !m_soundOn;
    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    store->setBoolForKey(kKeySoundOn, m_soundOn);
    store->flush();
    if (m_soundOn) {
        resume();
    } else {
        stopBGM();
        stopAllEffects();
    }
}
