#pragma once

#include <memory>
#include <string>

namespace engine {

// The simple audio interface over SDL2_mixer: one background-music channel and
// fire-and-forget effects. Works with the dummy audio driver; when no audio device can be
// opened at all it logs once and every call does nothing (ids are still handed out).
class AudioEngine {
public:
    static AudioEngine* getInstance();
    static void destroyInstance();

    void preloadEffect(const std::string& file);
    // Returns a non-zero effect id; pitch is approximated by nothing (played as is),
    // pan −1…1, gain 0…1.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.f, float pan = 0.f,
                        float gain = 1.f);
    void stopEffect(unsigned id);
    void stopAllEffects();
    void pauseEffect(unsigned id);
    void pauseAllEffects();
    void resumeEffect(unsigned id);
    void resumeAllEffects();

    void playBackgroundMusic(const std::string& file, bool loop);
    // releaseData false keeps the decoded music for the next play.
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;

    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const;
    void setEffectsVolume(float volume);
    float getEffectsVolume() const;

    // For tests and diagnostics: effects started since creation, and the last file started.
    unsigned getEffectsStarted() const;
    const std::string& getLastEffectFile() const;

    ~AudioEngine();

private:
    AudioEngine();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
