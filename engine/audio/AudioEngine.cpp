/*
 * Plays sound effects and one piece of background music through SDL_mixer. The device is opened by
 * the first call that wants to load or play something, and an instance does not repeat a failed
 * attempt. An effect goes from its name to a full path, to a cached chunk, to a channel, and its
 * id is then tied to that channel so that later stop, pause and resume calls can find it. Volumes
 * set before the device is open are stored and applied later.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/base/ContextSlot.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

namespace {

constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
constexpr int kChunkSize = 1024;
constexpr int kMixChannels = 32;

float clamp01(float value) {
    // std::clamp would hand NaN back, since every ordering comparison with it is false, and
    // rounding NaN to an integer has no defined result; here it counts as 0.
    return std::isnan(value) ? 0.f : std::clamp(value, 0.f, 1.f);
}

// 0…1 to the mixer's 0…MIX_MAX_VOLUME.
int mixerVolume(float volume) {
    return static_cast<int>(std::lround(clamp01(volume) * MIX_MAX_VOLUME));
}

// −1 (left only) … 1 (right only) to the mixer's per-side 0…255; centre keeps both at full.
Uint8 sideLevel(float attenuation) {
    return static_cast<Uint8>(std::lround((1.f - attenuation) * 255.f));
}

} // namespace

// The mixer state. Effect ids are handed out in order whether or not anything plays; an id
// stays bound to its channel until the channel is reused by a later effect.
struct AudioEngine::Impl {
    bool triedOpen = false;
    bool open = false;
    bool initialisedSubsystem = false;
    unsigned nextId = 1;
    unsigned effectsStarted = 0;
    std::string lastEffectFile;
    std::unordered_map<std::string, Mix_Chunk*> chunks; // by full path; null: failed to load
    std::unordered_set<std::string> reportedMissing;
    std::unordered_map<unsigned, int> channelOfId;
    // Indexed by channel; 0 means that no effect has used it yet, which works because takeId()
    // skips 0.
    std::vector<unsigned> idOfChannel = std::vector<unsigned>(kMixChannels, 0);
    // Each effect's own gain, kept apart from the overall volume so that setEffectsVolume() can
    // work out the product again.
    std::vector<float> gainOfChannel = std::vector<float>(kMixChannels, 1.f);
    Mix_Music* music = nullptr;
    std::string musicPath;
    float musicVolume = 1.f;
    float effectsVolume = 1.f;

    ~Impl() {
        if (!open) {
            return;
        }
        // Playback stops before the chunks and the music are freed, because the mixer reads their
        // samples while it plays; the free calls accept the nulls left by failed loads.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& [path, chunk] : chunks) {
            Mix_FreeChunk(chunk);
        }
        Mix_FreeMusic(music);
        Mix_CloseAudio();
        Mix_Quit();
        if (initialisedSubsystem) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }

    // Opens the device on first use; false (logged once) when there is no sound at all.
    bool ensureOpen() {
        if (triedOpen) {
            return open;
        }
        triedOpen = true;
        if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
                logWarning("Audio: cannot start SDL audio (%s); sound is off", SDL_GetError());
                return false;
            }
            initialisedSubsystem = true;
        }
        Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
        if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kChannels, kChunkSize) != 0) {
            logWarning("Audio: cannot open the audio device (%s); sound is off", Mix_GetError());
            return false;
        }
        open = true;
        Mix_AllocateChannels(kMixChannels);
        Mix_VolumeMusic(mixerVolume(musicVolume));
        return true;
    }

    // The full path of a resource, or "" (logged once per name) when it is not found.
    std::string resolve(const std::string& file) {
        std::string full = FileUtils::getInstance().fullPathForFilename(file);
        if (full.empty() && reportedMissing.insert(file).second) {
            logWarning("Audio: sound file not found: %s", file.c_str());
        }
        return full;
    }

    // Keyed by full path, so two names that lead to the same file share one chunk. A failed load
    // is cached as null and is neither tried nor logged again.
    Mix_Chunk* chunkFor(const std::string& file) {
        const std::string full = resolve(file);
        if (full.empty()) {
            return nullptr;
        }
        auto found = chunks.find(full);
        if (found != chunks.end()) {
            return found->second;
        }
        Mix_Chunk* chunk = Mix_LoadWAV(full.c_str());
        if (!chunk) {
            logWarning("Audio: cannot load %s: %s", full.c_str(), Mix_GetError());
        }
        chunks.emplace(full, chunk);
        return chunk;
    }

    // A free channel, else the one playing longest (its effect is cut short).
    int freeChannel() {
        int channel = Mix_GroupAvailable(-1);
        if (channel < 0) {
            channel = Mix_GroupOldest(-1);
            // Mix_HaltChannel(-1) would stop every channel, so a missing candidate must not reach
            // it.
            if (channel >= 0) {
                Mix_HaltChannel(channel);
            }
        }
        return channel < kMixChannels ? channel : -1;
    }

    // The channel's own gain times the overall effects volume: 0.5 × 0.5 is 0.25, which the mixer
    // gets as 32 of 128.
    void applyChannelVolume(int channel) {
        Mix_Volume(channel, mixerVolume(gainOfChannel[static_cast<std::size_t>(channel)] * effectsVolume));
    }

    void start(unsigned id, Mix_Chunk* chunk, bool loop, float pan, float gain) {
        const int channel = freeChannel();
        ++effectsStarted;
        if (channel < 0) {
            logWarning("Audio: no free channel for %s", lastEffectFile.c_str());
            return;
        }
        const auto slot = static_cast<std::size_t>(channel);
        gainOfChannel[slot] = clamp01(gain);
        applyChannelVolume(channel);
        const float p = std::isnan(pan) ? 0.f : std::clamp(pan, -1.f, 1.f);
        // A pan of 0.5 lowers the left side to 128 and keeps the right at 255; −1 gives 255 and 0.
        Mix_SetPanning(channel, sideLevel(std::max(p, 0.f)), sideLevel(-std::min(p, 0.f)));
        if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
            logWarning("Audio: cannot play %s: %s", lastEffectFile.c_str(), Mix_GetError());
            return;
        }
        // The channel's former id is forgotten, or stopping that old effect would cut off this
        // one: when channel 3 passes from id 5 to id 40, id 5 no longer finds a channel. A fresh
        // channel erases 0, which is not in the map.
        channelOfId.erase(idOfChannel[slot]);
        idOfChannel[slot] = id;
        channelOfId[id] = channel;
    }

    // The channel still playing effect `id`, or -1.
    int channelOf(unsigned id) const {
        auto found = channelOfId.find(id);
        return found == channelOfId.end() ? -1 : found->second;
    }

    unsigned takeId() {
        const unsigned id = nextId++;
        // Unsigned overflow wraps to 0, but the interface promises a non-zero id, so counting goes
        // on from 1.
        if (nextId == 0) {
            nextId = 1;
        }
        return id;
    }
};

// Made on first use inside the holder of the current context; after destroyInstance() the next
// call makes a fresh one, which tries the device again.
AudioEngine* AudioEngine::getInstance() {
    std::unique_ptr<AudioEngine>& audio = ContextSlot<std::unique_ptr<AudioEngine>>::holder("audio engine");
    if (!audio) {
        audio.reset(new AudioEngine());
    }
    return audio.get();
}

void AudioEngine::destroyInstance() {
    if (auto* audio = ContextSlot<std::unique_ptr<AudioEngine>>::installed()) {
        audio->reset();
    }
}

AudioEngine::AudioEngine() : m_impl(std::make_unique<Impl>()) {}
AudioEngine::~AudioEngine() = default;

void AudioEngine::preloadEffect(const std::string& file) {
    if (m_impl->ensureOpen()) {
        m_impl->chunkFor(file);
    }
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float /*pitch: not supported*/,
                                 float pan, float gain) {
    // Taken before anything can fail, so callers get an id even without sound; such an id has no
    // channel, and stopping or pausing it does nothing.
    const unsigned id = m_impl->takeId();
    if (!m_impl->ensureOpen()) {
        return id;
    }
    Mix_Chunk* chunk = m_impl->chunkFor(file);
    if (!chunk) {
        return id;
    }
    m_impl->lastEffectFile = file;
    m_impl->start(id, chunk, loop, pan, gain);
    return id;
}

void AudioEngine::stopEffect(unsigned id) {
    const int channel = m_impl->channelOf(id);
    // −1 must not be passed on, since the mixer takes it to mean all channels. Ids are bound only
    // after a successful play, so this also covers a device that never opened.
    if (channel >= 0) {
        Mix_HaltChannel(channel);
    }
}

void AudioEngine::stopAllEffects() {
    if (m_impl->open) {
        Mix_HaltChannel(-1);
    }
}

void AudioEngine::pauseEffect(unsigned id) {
    const int channel = m_impl->channelOf(id);
    if (channel >= 0) {
        Mix_Pause(channel);
    }
}

void AudioEngine::pauseAllEffects() {
    if (m_impl->open) {
        Mix_Pause(-1);
    }
}

void AudioEngine::resumeEffect(unsigned id) {
    const int channel = m_impl->channelOf(id);
    if (channel >= 0) {
        Mix_Resume(channel);
    }
}

void AudioEngine::resumeAllEffects() {
    if (m_impl->open) {
        Mix_Resume(-1);
    }
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    if (!m_impl->ensureOpen()) {
        return;
    }
    const std::string full = m_impl->resolve(file);
    if (full.empty()) {
        return;
    }
    if (full != m_impl->musicPath || !m_impl->music) {
        // The old music is stopped and released before the new file is loaded, so a failed load
        // leaves silence and the next call tries again.
        Mix_HaltMusic();
        Mix_FreeMusic(m_impl->music);
        m_impl->music = Mix_LoadMUS(full.c_str());
        m_impl->musicPath = m_impl->music ? full : "";
        if (!m_impl->music) {
            logWarning("Audio: cannot load music %s: %s", full.c_str(), Mix_GetError());
            return;
        }
    }
    if (Mix_PlayMusic(m_impl->music, loop ? -1 : 0) != 0) {
        logWarning("Audio: cannot play music %s: %s", full.c_str(), Mix_GetError());
    }
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    if (!m_impl->open) {
        return;
    }
    Mix_HaltMusic();
    if (releaseData) {
        Mix_FreeMusic(m_impl->music);
        // Cleared so that neither the destructor nor the next load frees it twice.
        m_impl->music = nullptr;
        m_impl->musicPath.clear();
    }
}

void AudioEngine::pauseBackgroundMusic() {
    if (m_impl->open) {
        Mix_PauseMusic();
    }
}

void AudioEngine::resumeBackgroundMusic() {
    if (m_impl->open) {
        Mix_ResumeMusic();
    }
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    // Mix_PlayingMusic() also reports paused music as playing, hence the second question.
    return m_impl->open && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    m_impl->musicVolume = clamp01(volume);
    if (m_impl->open) {
        Mix_VolumeMusic(mixerVolume(m_impl->musicVolume));
    }
}

float AudioEngine::getBackgroundMusicVolume() const {
    return m_impl->musicVolume;
}

void AudioEngine::setEffectsVolume(float volume) {
    m_impl->effectsVolume = clamp01(volume);
    if (m_impl->open) {
        for (int channel = 0; channel < kMixChannels; ++channel) {
            m_impl->applyChannelVolume(channel);
        }
    }
}

float AudioEngine::getEffectsVolume() const {
    return m_impl->effectsVolume;
}

unsigned AudioEngine::getEffectsStarted() const {
    return m_impl->effectsStarted;
}

// The name as given to playEffect(), not the full path; a file that could not be found or loaded
// leaves it unchanged.
const std::string& AudioEngine::getLastEffectFile() const {
    return m_impl->lastEffectFile;
}

} // namespace engine
