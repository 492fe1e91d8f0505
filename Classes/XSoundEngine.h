#pragma once

#include <array>
#include <string>

namespace engine {
class AudioEngine;
}

// The one way the game plays sound: the engine's audio behind a sound switch that every screen
// shares and that survives restarts ("_vtSoundOn"). While the switch is off nothing starts.
class XSoundEngine {
public:
    static XSoundEngine* getInstance();
    static void distoryInstance();
    virtual ~XSoundEngine() = default;

    void init();
    void preLoadSounds();
    void playBGM(const std::string& path, bool loop);
    // 0 while sound is off; otherwise the audio engine's effect id.
    unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.f, float pan = 0.f,
                        float gain = 1.f);
    void pauseAllEffect();
    void stopBGM();
    void pauseBGM();
    // Music only: effects that were stopped stay stopped.
    void resume();
    void stopEffect(unsigned id);
    void stopAllEffects();
    // Flips the switch, stores and flushes it at once, then resumes music or silences everything.
    void switchSoundOn();
    bool isSounedEnable() const { return m_soundOn; }

    // Every sound file of the game, in preload order; they live in res/sound.
    static const std::array<const char*, 12>& soundFiles();

private:
    XSoundEngine();

    bool m_soundOn = true;
    engine::AudioEngine* m_audio; // the engine's singleton; not owned
};
