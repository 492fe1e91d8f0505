// Game controllers through SDL's controller layer on virtual joysticks: the script's pad, a pad
// plugged in and out while the game runs, the left stick as a D-pad, and recorded presses.
#include "support/Headless.h"

#include "engine/app/Runtime.h"
#include "engine/app/ScriptRunner.h"
#include "engine/app/TouchRecorder.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using engine::Director;
using engine::Runtime;

namespace {

// One key the Runtime reported; frame is relative to m_start, so expected numbers do not depend on
// how many frames the engine has already run.
struct Press {
    std::string name;
    unsigned long long frame;
};

// Both ways of driving a pad end in the same list: run() plays a script through the Runtime's
// virtual pad, plugIn() gives a test a joystick to move by hand, and the onKey hook set in SetUp
// appends what arrives to m_presses. Nothing clears that list within a test, so later checks see
// earlier presses too.
class GamepadTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->runWithScene(engine::Scene::create());
        Runtime::getInstance().onKey = [this](const std::string& key) {
            m_presses.push_back({key, Director::getInstance()->getTotalFrames() - m_start});
            return true;
        };
        m_start = Director::getInstance()->getTotalFrames();
    }
    void TearDown() override {
        // The hook captures this, so it must go before the fixture does.
        Runtime::getInstance().onKey = nullptr;
        Runtime::getInstance().disconnectVirtualPad();
        for (SDL_Joystick* joystick : m_sticks) {
            detach(joystick);
        }
        // Device changes reach the Runtime in a frame, so one more runs while the engine context
        // still lives.
        katest::stepFrames(1);
    }
    // Loads the script, then alternates one script step with one engine frame until the script is
    // done. Both advance by 1/60 s, so script seconds turn into frames directly: wait 0.1 is six
    // frames. Returns false for a script that does not load or that fails while running.
    bool run(const std::string& text) {
        if (!m_runner.loadString(text)) {
            return false;
        }
        // Restarts the count after loading, so frame 0 is the start of the script rather than of
        // the test.
        m_start = Director::getInstance()->getTotalFrames();
        for (int guard = 0; guard < 10000 && !m_runner.step(1.0 / 60.0).done; ++guard) {
            Runtime::getInstance().stepFrame(1.f / 60.f);
        }
        return !m_runner.failed();
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Press& press : m_presses) {
            out.push_back(press.name);
        }
        return out;
    }
    // A pad of the test's own, as a player plugs one in.
    SDL_Joystick* plugIn() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        // With the controller type and the full set of axes and buttons, the SDL_CONTROLLER
        // constants serve as the virtual joystick's own indices.
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* joystick = SDL_JoystickOpen(index);
        EXPECT_NE(joystick, nullptr) << SDL_GetError();
        m_sticks.push_back(joystick);
        return joystick;
    }
    void detach(SDL_Joystick* joystick) {
        // Read before the close, after which the pointer is no longer valid. The instance id stays
        // with the device, while the index that the detach call wants can shift as others come and
        // go, hence the search.
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
        SDL_JoystickClose(joystick);
        for (int index = 0; index < SDL_NumJoysticks(); ++index) {
            if (SDL_JoystickGetDeviceInstanceID(index) == id) {
                SDL_JoystickDetachVirtual(index);
            }
        }
        std::erase(m_sticks, joystick);
    }

    // Declared first, so it is built before the other members and destroyed after them.
    katest::HeadlessEngine m_context;
    std::vector<Press> m_presses;
    std::vector<SDL_Joystick*> m_sticks;
    engine::ScriptRunner m_runner;
    unsigned long long m_start = 0;
};

TEST_F(GamepadTest, ScriptPadButtonsArriveAsPadKeysOnTheirFrames) {
    ASSERT_TRUE(run("pad a\npad b\nwait 0.1\npad x\npad y\npad start\npad back\npad up\npad down\npad left\n"
                    "pad right\n"))
        << m_runner.getError();
    EXPECT_EQ(names(), (std::vector<std::string>{"pad-a", "pad-b", "pad-x", "pad-y", "pad-start", "pad-back",
                                                 "pad-up", "pad-down", "pad-left", "pad-right"}));
    ASSERT_EQ(m_presses.size(), 10u);
    // The first line plugs the pad in on a frame of its own; each press then takes two frames.
    EXPECT_EQ(m_presses[0].frame, 1u);
    EXPECT_EQ(m_presses[1].frame, 3u);
    // The second press starts at 3 and takes two frames, then the wait takes six: 3 + 2 + 6 = 11.
    EXPECT_EQ(m_presses[2].frame, 11u) << "after the six frames of the wait";
    EXPECT_EQ(Runtime::getInstance().getGamepadCount(), 1);
}

TEST_F(GamepadTest, PadsPluggedInAndOutWhileRunningAreTakenAndReleased) {
    // Later counts are compared with this one, so pads already present do not matter.
    const int before = Runtime::getInstance().getGamepadCount();
    SDL_Joystick* joystick = plugIn();
    katest::stepFrames(1);
    EXPECT_EQ(Runtime::getInstance().getGamepadCount(), before + 1);
    // SDL samples a virtual joystick when it updates, so press and release need a frame between
    // them; set back to back they would leave no change to see.
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_START, 1);
    katest::stepFrames(1);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_START, 0);
    katest::stepFrames(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"pad-start"})) << "a press, not a release too";

    detach(joystick);
    katest::stepFrames(1);
    EXPECT_EQ(Runtime::getInstance().getGamepadCount(), before);
    SDL_Joystick* again = plugIn();
    katest::stepFrames(1);
    EXPECT_EQ(Runtime::getInstance().getGamepadCount(), before + 1) << "the same pad plugged in again";
    SDL_JoystickSetVirtualButton(again, SDL_CONTROLLER_BUTTON_A, 1);
    katest::stepFrames(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"pad-start", "pad-a"}));
}

// The stick presses its direction once when pushed past half way, and again only after coming
// back near the middle: a thumb resting at the threshold does not repeat.
TEST_F(GamepadTest, TheLeftStickPressesADirectionOncePerPush) {
    SDL_Joystick* joystick = plugIn();
    katest::stepFrames(1);
    // In turn: right presses; 12000 is below half way (about 16384) but not near enough to the
    // middle to re-arm, so the second 30000 adds nothing; 0 re-arms and left presses. Positive Y
    // is down, and swinging straight to full up presses without a stop in the middle. The right
    // stick gives no key.
    const std::pair<SDL_GameControllerAxis, Sint16> moves[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 30000},  {SDL_CONTROLLER_AXIS_LEFTX, 12000},
        {SDL_CONTROLLER_AXIS_LEFTX, 30000},  {SDL_CONTROLLER_AXIS_LEFTX, 0},
        {SDL_CONTROLLER_AXIS_LEFTX, -30000}, {SDL_CONTROLLER_AXIS_LEFTX, 0},
        {SDL_CONTROLLER_AXIS_LEFTY, 32767},  {SDL_CONTROLLER_AXIS_LEFTY, -32768},
        {SDL_CONTROLLER_AXIS_RIGHTX, 32767},
    };
    for (const auto& [axis, value] : moves) {
        SDL_JoystickSetVirtualAxis(joystick, axis, value);
        katest::stepFrames(1);
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"pad-right", "pad-left", "pad-down", "pad-up"}));
}

TEST_F(GamepadTest, RecordedPadPressesReplayOnTheirFrames) {
    engine::TouchRecorder recorder(katest::makeTempDir() + "/rec.txt");
    // The touch adds no key, so three presses are expected below. Times are in seconds, so 20 /
    // 60.0 must come back as frame 20; 30 and 32 are just the two frames apart that one press
    // takes.
    recorder.down({100, 200}, 5 / 60.0);
    recorder.up({100, 200}, 6 / 60.0);
    recorder.pad("a", 20 / 60.0);
    recorder.pad("left", 30 / 60.0);
    recorder.pad("x", 32 / 60.0);
    EXPECT_NE(recorder.getText().find("pad a\n"), std::string::npos) << recorder.getText();
    ASSERT_TRUE(run(recorder.getText())) << m_runner.getError() << "\n" << recorder.getText();
    ASSERT_EQ(m_presses.size(), 3u);
    EXPECT_EQ(m_presses[0].frame, 20u);
    EXPECT_EQ(m_presses[1].frame, 30u);
    EXPECT_EQ(m_presses[2].frame, 32u);
}

TEST_F(GamepadTest, AnUnknownPadButtonStopsTheScriptAtLoad) {
    EXPECT_FALSE(m_runner.loadString("wait 1\npad z\n"));
    // rfind from position 0 matching at 0 is a prefix test, so text may follow. Lines count from
    // one, and the bad second line is reported without the wait ever running.
    EXPECT_EQ(m_runner.getError().rfind("script:2: unknown pad button \"z\"", 0), 0u) << m_runner.getError();
    EXPECT_FALSE(m_runner.loadString("pad\n"));
    EXPECT_FALSE(Runtime::getInstance().setVirtualPadButton("select", true));
}

} // namespace
