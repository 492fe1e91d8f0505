// The sound switch over the real audio engine (dummy driver): what plays while it is off,
// what still acts, and how the switch is stored.

#include "GameContext.h"
#include "XSoundEngine.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "support/Headless.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// The tests drive XSoundEngine and look at the result one level down, in the audio engine's
// counters and in SDL_mixer's channels, so they see what really plays and not just what the switch
// says. The sound engine is made by the first getInstance call and reads the stored switch then. A
// test that needs a particular starting state must therefore store it before that call.
class SoundTest : public ::testing::Test {
protected:
    // An engine context of its own (its own audio engine and an empty settings store) and a
    // game context with no sound engine yet.
    void SetUp() override {
        m_engine = std::make_unique<katest::HeadlessEngine>();
        m_game = std::make_unique<GameContext>();
    }
    void TearDown() override {
        // The game context goes first, while the engine it uses still exists.
        m_game.reset();
        m_engine.reset();
    }
    static engine::AudioEngine* audio() { return engine::AudioEngine::getInstance(); }
    // A sound engine that starts with the switch as a previous session left it.
    XSoundEngine* soundStoredAs(bool on) {
        // Must come before the test's first XSoundEngine::getInstance call; a sound engine already
        // made has read its switch.
        engine::SettingsStore::getInstance()->setBoolForKey("_vtSoundOn", on);
        return XSoundEngine::getInstance();
    }
    std::string dbPath() const { return engine::FileUtils::getInstance().getWritablePath() + "settings.db"; }

    std::unique_ptr<katest::HeadlessEngine> m_engine;
    std::unique_ptr<GameContext> m_game;
};

TEST_F(SoundTest, SoundIsOnWithoutAStoredSettingAndEffectsPlay) {
    XSoundEngine* sound = XSoundEngine::getInstance();
    EXPECT_TRUE(sound->isSounedEnable());
    EXPECT_FLOAT_EQ(audio()->getEffectsVolume(), 1.f);
    EXPECT_FLOAT_EQ(audio()->getBackgroundMusicVolume(), 0.5f);
    const unsigned before = audio()->getEffectsStarted();
    // A started effect has a non-zero id; 0 is the answer when nothing was played, as with the
    // switch off.
    EXPECT_NE(sound->playEffect("button.mp3"), 0u);
    EXPECT_EQ(audio()->getEffectsStarted(), before + 1);
    EXPECT_EQ(audio()->getLastEffectFile(), "button.mp3");
}

TEST_F(SoundTest, EverySoundFileIsFoundThroughTheSoundFolder) {
    XSoundEngine::getInstance()->preLoadSounds();
    for (const char* file : XSoundEngine::soundFiles()) {
        const std::string path = engine::FileUtils::getInstance().fullPathForFilename(file);
        ASSERT_FALSE(path.empty()) << file;
        // The size floor catches a file that is found but empty or a stub.
        EXPECT_GT(std::filesystem::file_size(path), 1000u) << file;
    }
}

TEST_F(SoundTest, WhileOffNothingStartsButStopAndPauseStillAct) {
    XSoundEngine* sound = soundStoredAs(false);
    ASSERT_FALSE(sound->isSounedEnable());
    const unsigned before = audio()->getEffectsStarted();
    EXPECT_EQ(sound->playEffect("button.mp3"), 0u);
    sound->playBGM("GameOver1.wav", true);
    EXPECT_EQ(audio()->getEffectsStarted(), before);
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());

    // Sounds started behind the switch's back (straight through the engine).
    audio()->playBackgroundMusic("GameOver1.wav", true);
    const unsigned id = audio()->playEffect("GameOver1.wav", true);
    ASSERT_TRUE(audio()->isBackgroundMusicPlaying());
    // Passing -1 counts over all channels. Music has no channel in SDL_mixer, so the 1 is the
    // looping effect alone.
    ASSERT_EQ(Mix_Playing(-1), 1);
    sound->stopEffect(id); // does nothing while off
    EXPECT_EQ(Mix_Playing(-1), 1);
    sound->pauseAllEffect();
    // A paused channel still counts as playing in SDL_mixer, so the pause is read from Mix_Paused.
    EXPECT_EQ(Mix_Paused(-1), 1);
    sound->stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);
    sound->pauseBGM();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    sound->resume(); // does nothing while off
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    // Paused music reads as not playing, so it is resumed through the engine first; otherwise the
    // stopBGM check below would pass without stopping anything.
    audio()->resumeBackgroundMusic();
    ASSERT_TRUE(audio()->isBackgroundMusicPlaying());
    sound->stopBGM();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
}

TEST_F(SoundTest, TwoSwitchesRestoreTheStateAndEachIsFlushedAtOnce) {
    XSoundEngine* sound = XSoundEngine::getInstance();
    for (bool expected : {false, true}) {
        SCOPED_TRACE(expected);
        sound->switchSoundOn();
        EXPECT_EQ(sound->isSounedEnable(), expected);
        auto store = engine::SettingsStore::open(dbPath());
        // The default is the opposite of what is expected, so a missing key fails too.
        EXPECT_EQ(store->getBoolForKey("_vtSoundOn", !expected), expected);
        const std::string wal = dbPath() + "-wal";
        // SQLite's write-ahead log holds commits not yet copied into the database. An absent or
        // empty log means the change has reached the main file.
        EXPECT_TRUE(!std::filesystem::exists(wal) || std::filesystem::file_size(wal) == 0);
    }
    XSoundEngine::distoryInstance();
    EXPECT_TRUE(XSoundEngine::getInstance()->isSounedEnable());
}

TEST_F(SoundTest, SwitchingOffStopsWhatPlaysAndSwitchingOnDoesNotRestartEffects) {
    XSoundEngine* sound = XSoundEngine::getInstance();
    sound->playBGM("GameOver1.wav", true);
    // Both sounds loop, so they can't end by themselves before the switch is turned.
    sound->playEffect("GameOver1.wav", true);
    ASSERT_TRUE(audio()->isBackgroundMusicPlaying());
    ASSERT_EQ(Mix_Playing(-1), 1);
    sound->switchSoundOn();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    EXPECT_EQ(Mix_Playing(-1), 0);
    sound->switchSoundOn();
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_NE(sound->playEffect("button.mp3"), 0u);
}

TEST_F(SoundTest, TheSoundFolderIsAddedOnce) {
    XSoundEngine::getInstance();
    XSoundEngine::distoryInstance();
    XSoundEngine::getInstance();
    const auto& paths = engine::FileUtils::getInstance().getSearchPaths();
    // The search paths outlive the sound engine, so the second one finds the folder already listed
    // and must not add it again.
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "res/sound"), 1);
}

} // namespace
