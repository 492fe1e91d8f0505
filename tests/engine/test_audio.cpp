/*
 * Plays small generated WAV files through AudioEngine and compares its answers with what SDL_mixer
 * itself reports about channels, pauses and volumes. Tests keep the ids playEffect() returns and
 * pass them back to stop, pause or resume one sound. The mixer is shared by the whole process, so
 * teardown stops sounds and restores volumes before another test counts channels.
 */
#include "engine/app/Engine.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;
using engine::AudioEngine;

namespace {

// Writes the low byte first whatever the host's byte order, as WAV headers need. The rate 22050 is
// 0x5622, so four bytes go out as 22 56 00 00.
void putLe(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.put(static_cast<char>((value >> (8 * i)) & 0xff));
    }
}

// A mono 16-bit PCM WAV of a quiet sine.
void writeWav(const std::string& path, double seconds) {
    constexpr std::uint32_t rate = 22050;
    const auto samples = static_cast<std::uint32_t>(seconds * rate);
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size leaves out the eight bytes of the tag and of the size itself. For 0.2 seconds
    // there are 4410 samples, so 8820 data bytes and a size of 8856.
    putLe(out, 36 + samples * 2, 4);
    out.write("WAVEfmt ", 8);
    putLe(out, 16, 4);
    putLe(out, 1, 2);
    putLe(out, 1, 2);
    putLe(out, rate, 4);
    putLe(out, rate * 2, 4);
    putLe(out, 2, 2);
    putLe(out, 16, 2);
    out.write("data", 4);
    putLe(out, samples * 2, 4);
    for (std::uint32_t i = 0; i < samples; ++i) {
        const double s = 3000.0 * std::sin(2.0 * M_PI * 440.0 * i / rate);
        // Going through int16_t keeps the sign in two's complement: -3000 is written as 0xf448.
        putLe(out, static_cast<std::uint32_t>(static_cast<std::int16_t>(s)) & 0xffff, 2);
    }
}

// Sounds written once per process; every test starts with nothing playing and the log captured.
class AudioTest : public ::testing::Test {
protected:
    engine::Engine m_context; // this test's own, dropped after each test
    static void SetUpTestSuite() {
        // The final 0 keeps a driver already chosen in the environment. This has to happen before
        // the first sound opens the device.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The process id keeps test processes running side by side from deleting each other's
        // sounds.
        s_dir = fs::temp_directory_path() / ("ka_audio_" + std::to_string(getpid()));
        fs::create_directories(s_dir);
        writeWav(s_dir + "/short.wav", 0.2);
        writeWav(s_dir + "/long.wav", 5.0);
    }
    static void TearDownTestSuite() { fs::remove_all(s_dir); }

    void SetUp() override {
        engine::setLogCaptureEnabled(true);
        engine::takeLogCapture();
        m_audio = AudioEngine::getInstance();
    }
    void TearDown() override {
        m_audio->stopAllEffects();
        m_audio->stopBackgroundMusic(true);
        m_audio->setEffectsVolume(1.f);
        m_audio->setBackgroundMusicVolume(1.f);
        engine::setLogCaptureEnabled(false);
    }

    static std::string sound(const char* name) { return s_dir + "/" + name; }

    // The mixer channels playing now (paused ones included).
    static std::vector<int> playingChannels() {
        std::vector<int> channels;
        // Asking for -1 channels changes nothing and returns how many there are. Mix_Playing()
        // stays nonzero for a paused channel, so a pause does not shorten the list.
        for (int c = 0; c < Mix_AllocateChannels(-1); ++c) {
            if (Mix_Playing(c)) {
                channels.push_back(c);
            }
        }
        return channels;
    }

    AudioEngine* m_audio = nullptr;
    static std::string s_dir;
};

std::string AudioTest::s_dir;

} // namespace

TEST_F(AudioTest, EffectsGetDistinctIdsAndControlTheirOwnChannel) {
    const unsigned before = m_audio->getEffectsStarted();
    const unsigned looped = m_audio->playEffect(sound("short.wav"), true);
    const unsigned once = m_audio->playEffect(sound("long.wav"));
    EXPECT_NE(looped, 0u);
    EXPECT_GT(once, looped);
    EXPECT_EQ(m_audio->getEffectsStarted(), before + 2);
    EXPECT_EQ(m_audio->getLastEffectFile(), sound("long.wav"));
    ASSERT_EQ(playingChannels().size(), 2u);

    m_audio->pauseEffect(looped);
    // With -1, Mix_Paused() returns the number of paused channels. One out of two shows that the
    // pause reached a single channel and spared the other.
    EXPECT_EQ(Mix_Paused(-1), 1);
    m_audio->resumeEffect(looped);
    EXPECT_EQ(Mix_Paused(-1), 0);
    m_audio->stopEffect(looped);
    EXPECT_EQ(playingChannels().size(), 1u);

    m_audio->pauseAllEffects();
    EXPECT_EQ(Mix_Paused(-1), 1);
    m_audio->resumeAllEffects();
    EXPECT_EQ(Mix_Paused(-1), 0);
    m_audio->stopAllEffects();
    EXPECT_TRUE(playingChannels().empty());
    EXPECT_TRUE(engine::takeLogCapture().empty());
}

// An old id whose channel was taken by a newer effect must not touch the newer one.
TEST_F(AudioTest, StaleIdDoesNotStopTheEffectThatReusedItsChannel) {
    const unsigned first = m_audio->playEffect(sound("long.wav"), true);
    m_audio->stopEffect(first);
    const unsigned second = m_audio->playEffect(sound("long.wav"), true);
    ASSERT_EQ(playingChannels().size(), 1u);
    // The old id must find nothing. A wrong stop would take the playing count from 1 to 0, a wrong
    // pause would take the paused count from 0 to 1.
    m_audio->stopEffect(first);
    m_audio->pauseEffect(first);
    EXPECT_EQ(playingChannels().size(), 1u);
    EXPECT_EQ(Mix_Paused(-1), 0);
    m_audio->stopEffect(second);
    EXPECT_TRUE(playingChannels().empty());
}

// Logged once per missing name (a button sound would otherwise log on every press).
TEST_F(AudioTest, MissingFileLogsOnceAndStillReturnsAnId) {
    static int run = 0; // a fresh name for each --gtest_repeat round
    const std::string missing = "no-such-sound-" + std::to_string(++run) + ".wav";
    const unsigned started = m_audio->getEffectsStarted();
    const std::string last = m_audio->getLastEffectFile();
    std::set<unsigned> ids;
    for (int i = 0; i < 3; ++i) {
        const unsigned id = m_audio->playEffect(missing);
        EXPECT_NE(id, 0u);
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_EQ(m_audio->getEffectsStarted(), started);
    EXPECT_EQ(m_audio->getLastEffectFile(), last);
    const std::string logged = engine::takeLogCapture();
    // Exact equality proves the single line, as three plays logging each would repeat it. The
    // capture is read before the missing music below can add to it.
    EXPECT_EQ(logged, "warning: Audio: sound file not found: " + missing + "\n");
    m_audio->stopEffect(*ids.begin());
    m_audio->playBackgroundMusic("no-such-music.wav", true);
    EXPECT_FALSE(m_audio->isBackgroundMusicPlaying());
}

TEST_F(AudioTest, BackgroundMusicPlaysPausesResumesAndStops) {
    m_audio->playBackgroundMusic(sound("long.wav"), true);
    EXPECT_TRUE(m_audio->isBackgroundMusicPlaying());
    m_audio->pauseBackgroundMusic();
    // Paused music counts as not playing, unlike a paused effect, whose channel Mix_Playing()
    // still reports.
    EXPECT_FALSE(m_audio->isBackgroundMusicPlaying());
    m_audio->resumeBackgroundMusic();
    EXPECT_TRUE(m_audio->isBackgroundMusicPlaying());
    m_audio->stopBackgroundMusic();
    EXPECT_FALSE(m_audio->isBackgroundMusicPlaying());
    // Kept data plays again; released data is loaded again.
    m_audio->playBackgroundMusic(sound("long.wav"), false);
    EXPECT_TRUE(m_audio->isBackgroundMusicPlaying());
    m_audio->stopBackgroundMusic(true);
    m_audio->playBackgroundMusic(sound("long.wav"), true);
    EXPECT_TRUE(m_audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(engine::takeLogCapture().empty());
}

TEST_F(AudioTest, VolumesClampAndReachTheMixer) {
    struct Case {
        float set;
        float expected;
    };
    m_audio->preloadEffect(sound("long.wav")); // opens the device if no test did yet
    // The order matters: the last case leaves the effects volume at 0.5, which the channel checks
    // after the loop build on. NaN needs its own case because every ordered comparison with it is
    // false.
    for (const Case c :
         {Case{-1.f, 0.f}, Case{2.f, 1.f}, Case{0.25f, 0.25f}, Case{NAN, 0.f}, Case{0.5f, 0.5f}}) {
        SCOPED_TRACE(c.set);
        m_audio->setBackgroundMusicVolume(c.set);
        m_audio->setEffectsVolume(c.set);
        EXPECT_EQ(m_audio->getBackgroundMusicVolume(), c.expected);
        EXPECT_EQ(m_audio->getEffectsVolume(), c.expected);
        EXPECT_EQ(Mix_VolumeMusic(-1), std::lround(c.expected * MIX_MAX_VOLUME));
    }
    // Channel volume is gain × effects volume, and follows later changes of the effects volume.
    m_audio->playEffect(sound("long.wav"), false, 1.f, -0.5f, 0.5f);
    const auto channels = playingChannels();
    ASSERT_EQ(channels.size(), 1u);
    // Gain 0.5 times effects volume 0.5 is a quarter of the mixer's 128, so 32.
    EXPECT_EQ(Mix_Volume(channels[0], -1), MIX_MAX_VOLUME / 4);
    m_audio->setEffectsVolume(1.f);
    // The sound already playing moves from 32 to 64 without being started again.
    EXPECT_EQ(Mix_Volume(channels[0], -1), MIX_MAX_VOLUME / 2);
    // A gain of 3 is held to 1, so the new channel gets full volume. The loop finds it by leaving
    // out the first channel.
    m_audio->playEffect(sound("long.wav"), false, 1.f, 7.f, 3.f);
    for (int c : playingChannels()) {
        if (c != channels[0]) {
            EXPECT_EQ(Mix_Volume(c, -1), MIX_MAX_VOLUME);
        }
    }
}

// Without any audio device every call is a no-op that still hands out ids, with one log line.
// Runs in a fresh process (death-test machinery) so the device was never opened before.
TEST(AudioWithoutDevice, EveryCallIsANoOp) {
    // In this style the child runs the test binary anew up to the statement below, rather than
    // going on from a fork of a process whose mixer may be open.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Failed expectations inside the child would not reach the parent, so the checks are folded
    // into the exit code. The parent also wants "sound is off" in the child's error output.
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
            engine::setLogCaptureEnabled(true);
            const engine::Engine context;
            AudioEngine* audio = AudioEngine::getInstance();
            const unsigned a = audio->playEffect("button.mp3");
            const unsigned b = audio->playEffect("button.mp3", true);
            audio->preloadEffect("button.mp3");
            audio->stopEffect(a);
            audio->pauseAllEffects();
            audio->resumeAllEffects();
            audio->stopAllEffects();
            audio->playBackgroundMusic("music.mp3", true);
            audio->pauseBackgroundMusic();
            audio->resumeBackgroundMusic();
            audio->stopBackgroundMusic(true);
            audio->setEffectsVolume(0.5f);
            const std::string logged = engine::takeLogCapture();
            const bool oneLine = logged.find('\n') == logged.size() - 1;
            const bool ok = a != 0 && b > a && audio->getEffectsStarted() == 0 &&
                            !audio->isBackgroundMusicPlaying() && audio->getEffectsVolume() == 0.5f &&
                            oneLine;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "sound is off");
}
