// Scripts driving the headless engine: the frames each command takes, the touches it sends,
// node paths, keys, screenshots, and the errors that stop a run with the line number.
#include "support/Headless.h"

#include "engine/app/Runtime.h"
#include "engine/app/ScriptRunner.h"
#include "engine/app/TouchRecorder.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>

#include <string>
#include <vector>

using engine::Director;
using engine::ScriptRunner;
using engine::TouchEventType;
using engine::Vec2;
using engine::Widget;

namespace {

// One event as a pad's listener saw it. Tests compare the order of types, the gaps between frames
// and the points.
struct Touch {
    TouchEventType type;
    unsigned long long frame; // frames stepped before the event arrived
    Vec2 point;
    engine::TouchKind kind;
};

// Runs script text against a headless engine whose scene holds one pad the size of the frame.
// run() steps the runner and the engine in turn, the pads' listeners append to m_touches, and the
// tests read back types, points and frame gaps.
class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_scene = engine::Scene::create();
        Director::getInstance()->runWithScene(m_scene);
        // Lies at z-order 0 under the whole 750 by 1334 frame, so it receives touches that no
        // widget above it takes. Tests that need another target add it with a higher z-order.
        m_pad = addPad("pad", {0, 0}, {750, 1334}, 0);
    }
    void TearDown() override {
        // The Runtime is shared and the key test's hooks capture its local variables by reference,
        // so they must be gone before anything later can call them.
        engine::Runtime::getInstance().onBackKey = nullptr;
        engine::Runtime::getInstance().onKey = nullptr;
    }

    // A touch-enabled widget that logs what it receives into m_touches (or `log`).
    Widget* addPad(const std::string& name, Vec2 position, engine::Size size, int z,
                   engine::Node* parent = nullptr, std::vector<Touch>* log = nullptr) {
        Widget* pad = Widget::create();
        pad->setName(name);
        pad->setPosition(position);
        pad->setContentSize(size);
        pad->setTouchEnabled(true);
        // The listener keeps this pointer, so a log passed in must stay alive for as long as
        // events can reach the pad.
        std::vector<Touch>* target = log != nullptr ? log : &m_touches;
        pad->addTouchEventListener([target, pad](engine::Ref*, TouchEventType type) {
            // The widget stores a separate position for each phase. CANCELED falls into the last
            // branch with ENDED, which is how the drag-node test can read where a cancelled touch
            // was released.
            const Vec2 point = type == TouchEventType::BEGAN   ? pad->getTouchBeganPosition()
                               : type == TouchEventType::MOVED ? pad->getTouchMovePosition()
                                                               : pad->getTouchEndPosition();
            target->push_back({type, Director::getInstance()->getTotalFrames(), point, pad->getTouchKind()});
        });
        (parent != nullptr ? parent : m_scene)->addChild(pad, z);
        return pad;
    }

    // Loads and runs the script as the Runtime's loop does: tick, then step the frame.
    bool run(const std::string& text) {
        // A script that does not load returns here with no frame stepped and m_start unchanged.
        if (!m_runner.loadString(text)) {
            return false;
        }
        // Taken after loading, so framesRun() counts this script's frames only, even when a test
        // calls run() several times.
        m_start = Director::getInstance()->getTotalFrames();
        // The runner steps first and a frame follows only while it is not done, so the step that
        // ends the script adds no frame. The guard ends a script that never finishes after 100000
        // frames, about 28 minutes of engine time at 60 frames a second.
        for (int guard = 0; guard < 100000 && !m_runner.step(1.0 / 60.0).done; ++guard) {
            engine::Runtime::getInstance().stepFrame(1.f / 60.f);
        }
        return !m_runner.failed();
    }
    unsigned long long framesRun() const { return Director::getInstance()->getTotalFrames() - m_start; }
    std::vector<TouchEventType> types() const {
        std::vector<TouchEventType> out;
        for (const Touch& touch : m_touches) {
            out.push_back(touch.type);
        }
        return out;
    }

    // Declared first among the members, so it is built before the others and destroyed after them,
    // the runner included.
    katest::HeadlessEngine m_context;
    engine::Scene* m_scene = nullptr;
    Widget* m_pad = nullptr;
    // run() does not empty this, so a test that runs several scripts clears it in between.
    std::vector<Touch> m_touches;
    ScriptRunner m_runner;
    unsigned long long m_start = 0;
};

using T = TouchEventType;

TEST_F(ScriptTest, WaitStepsEngineTimeAndSkipsCommentsAndBlankLines) {
    // At 60 frames a second the waits take 30, 0 and 60 frames, 90 in all; the comments and the
    // blank line add none.
    ASSERT_TRUE(run("# nothing but time\n\nwait 0.5   # half a second\nwait 0\nwait 1\n"))
        << m_runner.getError();
    EXPECT_EQ(framesRun(), 90u);
    EXPECT_TRUE(m_runner.isFinished());
}

// A sleep is real time with frames at the clock's pace, as in a window; headless frames
// otherwise run as fast as they can.
TEST_F(ScriptTest, SleepLetsRealTimePassWithFramesAtTheClocksPace) {
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(run("sleep 0.25\n")) << m_runner.getError();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(seconds, 0.25);
    // A quarter of a second at 60 frames a second is 15 frames. The upper bound leaves room for
    // one more, while the low lower bound allows for a slow machine.
    EXPECT_GE(framesRun(), 5u);
    EXPECT_LE(framesRun(), 16u);
    EXPECT_TRUE(m_runner.isFinished());
}

TEST_F(ScriptTest, EachInputEventTakesItsOwnFrame) {
    ASSERT_TRUE(run("down 100 200\nmove 110 210\nwait 0.1\nup 120 220\ntap 300 400\n"))
        << m_runner.getError();
    EXPECT_EQ(types(), (std::vector<T>{T::BEGAN, T::MOVED, T::ENDED, T::BEGAN, T::ENDED}));
    ASSERT_EQ(m_touches.size(), 5u);
    // down, move on consecutive frames; 6 frames of wait; then up; tap = down + up a frame apart.
    EXPECT_EQ(m_touches[1].frame - m_touches[0].frame, 1u);
    EXPECT_EQ(m_touches[2].frame - m_touches[1].frame, 7u);
    EXPECT_EQ(m_touches[4].frame - m_touches[3].frame, 1u);
    EXPECT_EQ(m_touches[2].point, Vec2(120, 220));
    EXPECT_EQ(m_touches[3].point, Vec2(300, 400));
}

TEST_F(ScriptTest, DragMovesInEvenStepsAndReleasesAtTheEnd) {
    // Four steps over (200, 400) move by (50, 100) each: (150, 200), (200, 300), (250, 400), (300,
    // 500). The release repeats the last point, hence six events.
    ASSERT_TRUE(run("drag 100 100 300 500 4\n")) << m_runner.getError();
    EXPECT_EQ(types(), (std::vector<T>{T::BEGAN, T::MOVED, T::MOVED, T::MOVED, T::MOVED, T::ENDED}));
    ASSERT_EQ(m_touches.size(), 6u);
    EXPECT_EQ(m_touches[0].point, Vec2(100, 100));
    EXPECT_EQ(m_touches[1].point, Vec2(150, 200));
    EXPECT_EQ(m_touches[4].point, Vec2(300, 500));
    EXPECT_EQ(m_touches[5].point, Vec2(300, 500));
    m_touches.clear();
    ASSERT_TRUE(run("drag 0 0 10 10\n"));
    // Without a step count there are ten moves, plus the press and the release.
    EXPECT_EQ(m_touches.size(), 12u) << "default of 10 steps";
}

TEST_F(ScriptTest, TapNodeFindsTheTopmostMatchAtAnyDepthHiddenIncluded) {
    // Separate logs show which of the two widgets named btn was hit, and keep these touches out of
    // m_touches.
    std::vector<Touch> lowLog, highLog, deepLog;
    addPad("btn", {0, 0}, {100, 100}, 1, nullptr, &lowLog);
    addPad("btn", {200, 200}, {100, 100}, 5, nullptr, &highLog);
    engine::Node* panel = engine::Node::create();
    panel->setName("mPan");
    panel->setPosition(400, 600);
    panel->setVisible(false);
    m_scene->addChild(panel, 2);
    // Left unnamed, so that mPan/imgClose matches only if a name may lie at any depth below the
    // one before it.
    engine::Node* inner = engine::Node::create();
    panel->addChild(inner);
    Widget* deep = addPad("imgClose", {50, 20}, {40, 60}, 0, inner, &deepLog);
    (void)deep;

    ASSERT_TRUE(run("tap-node btn\n")) << m_runner.getError();
    // Two events are one whole tap, the press and the release.
    ASSERT_EQ(highLog.size(), 2u) << "the higher z-order wins";
    EXPECT_EQ(highLog[0].point, Vec2(250, 250)) << "the middle of the content rectangle";
    EXPECT_TRUE(lowLog.empty());

    // The path resolves through a hidden panel; the centre is in world units.
    engine::Node* found = ScriptRunner::findNodeByPath("mPan/imgClose");
    ASSERT_NE(found, nullptr);
    // The panel's position, the widget's position inside it and half of its 40 by 60 size add up
    // to (470, 650); the unnamed node between them adds nothing.
    EXPECT_EQ(ScriptRunner::nodeCentre(*found), Vec2(400 + 50 + 20, 600 + 20 + 30));
    EXPECT_EQ(ScriptRunner::findNodeByPath("imgClose/mPan"), nullptr) << "each name lies below the previous";
}

TEST_F(ScriptTest, DragNodeGoesFromCentreToTargetAnchorPlusOffset) {
    // Logs into m_touches just as the large pad does. The exact list of types below therefore also
    // shows that the pad underneath received nothing.
    addPad("card", {100, 100}, {80, 120}, 1);
    engine::Node* column = engine::Node::create();
    column->setName("column2");
    column->setPosition(500, 300);
    m_scene->addChild(column);
    m_touches.clear();
    ASSERT_TRUE(run("drag-node card column2 10 -20 2\n")) << m_runner.getError();
    // Released away from the card, which therefore sees the touch cancelled.
    EXPECT_EQ(types(), (std::vector<T>{T::BEGAN, T::MOVED, T::MOVED, T::CANCELED}));
    ASSERT_EQ(m_touches.size(), 4u);
    // The card's corner (100, 100) plus half of 80 by 120.
    EXPECT_EQ(m_touches[0].point, Vec2(140, 160));
    // The column stands at (500, 300) and the script's offset is (10, -20). The column has no size
    // of its own here, so the target is its position and not a middle.
    EXPECT_EQ(m_touches[3].point, Vec2(510, 280));
}

// The mouse commands send the same events as their touch twins, marked as the mouse's.
TEST_F(ScriptTest, MouseCommandsSendMouseTouchesAndTouchCommandsFingerOnes) {
    // Only mouse-drag-node starts on the card. The other scripts press at (20, 30), outside its
    // area of 100 to 180 by 100 to 220, and so reach the large pad.
    addPad("card", {100, 100}, {80, 120}, 1);
    const struct {
        const char* script;
        std::vector<TouchEventType> types;
        engine::TouchKind kind;
    } cases[] = {
        {"mouse-down 20 30\nmouse-move 25 35\nmouse-up 30 40\n",
         {T::BEGAN, T::MOVED, T::ENDED},
         engine::TouchKind::MOUSE},
        {"click 20 30\n", {T::BEGAN, T::ENDED}, engine::TouchKind::MOUSE},
        {"mouse-drag 20 30 60 70 2\n", {T::BEGAN, T::MOVED, T::MOVED, T::ENDED}, engine::TouchKind::MOUSE},
        {"mouse-drag-node card pad 5 5 3\n",
         {T::BEGAN, T::MOVED, T::MOVED, T::MOVED, T::CANCELED},
         engine::TouchKind::MOUSE},
        {"drag 20 30 60 70 2\n", {T::BEGAN, T::MOVED, T::MOVED, T::ENDED}, engine::TouchKind::FINGER},
        {"tap 20 30\n", {T::BEGAN, T::ENDED}, engine::TouchKind::FINGER},
    };
    for (const auto& c : cases) {
        // Adds the script's text to any failure in this pass, since the checks themselves are the
        // same for every case.
        SCOPED_TRACE(c.script);
        m_touches.clear();
        ASSERT_TRUE(run(c.script)) << m_runner.getError();
        EXPECT_EQ(types(), c.types);
        for (const Touch& touch : m_touches) {
            EXPECT_EQ(touch.kind, c.kind);
        }
    }
    m_touches.clear();
    // With a single step the events are press, move and release, so index 2 is the release.
    ASSERT_TRUE(run("mouse-drag-node card pad 5 5 1\n")) << m_runner.getError();
    ASSERT_EQ(m_touches.size(), 3u);
    EXPECT_EQ(m_touches[0].point, Vec2(140, 160)) << "pressed at FROM's middle";
    EXPECT_EQ(m_touches[2].point, Vec2(5, 5)) << "released at TO's anchor plus the offset";
}

TEST_F(ScriptTest, KeysReachTheRuntimeHooksWithTheirModifiers) {
    int backPresses = 0;
    std::vector<std::string> keys;
    engine::Runtime::getInstance().onBackKey = [&] { ++backPresses; };
    // The return value says whether the key was taken. Only "return" is taken here, so escape
    // passes on to the back-key hook.
    engine::Runtime::getInstance().onKey = [&](const std::string& key) {
        keys.push_back(key);
        return key == "return"; // taken: nothing else sees it
    };
    // The closing wait of 0.02 seconds is longer than one frame, which leaves time for the last
    // key to be handled before run() stops.
    ASSERT_TRUE(run("key escape\nkey return\nkey q\nkey 7\nkey space\nkey tab\nkey left\nkey right\n"
                    "key up\nkey down\nkey f1\nkey f12\nkey ctrl+z\nkey shift+tab\nkey ctrl+shift+escape\n"
                    "wait 0.02\n"))
        << m_runner.getError();
    // ctrl+shift+escape is also sent and not taken, so a count of one shows that an Escape with
    // modifiers does not act as the back key.
    EXPECT_EQ(backPresses, 1) << "a plain Escape that nobody took is the back key";
    EXPECT_EQ(keys,
              (std::vector<std::string>{"escape", "return", "q", "7", "space", "tab", "left", "right", "up",
                                        "down", "f1", "f12", "ctrl+z", "shift+tab", "ctrl+shift+escape"}));

    keys.clear();
    // This hook takes every key. backPresses is not reset, so it has to stay at 1 from the first
    // script.
    engine::Runtime::getInstance().onKey = [&](const std::string& key) {
        keys.push_back(key);
        return true;
    };
    ASSERT_TRUE(run("key escape\nwait 0.02\n")) << m_runner.getError();
    EXPECT_EQ(backPresses, 1) << "an Escape the game took is not the back key as well";
}

TEST_F(ScriptTest, ScreenshotWritesAFrameSizePictureAndQuitStopsAtOnce) {
    const std::string file = katest::makeTempDir() + "/shot.png";
    // The tap after quit would reach the large pad if it ran, which is what makes the empty touch
    // list below meaningful.
    ASSERT_TRUE(run("screenshot " + file + "\nquit\ntap 1 1\n")) << m_runner.getError();
    EXPECT_TRUE(m_runner.quitRequested());
    EXPECT_TRUE(m_touches.empty()) << "nothing after quit runs";
    // Neither the screenshot nor quit needs a frame to be stepped.
    EXPECT_EQ(framesRun(), 0u);
    // Reads the file back through SDL_image, so this checks a picture that decodes and not just
    // that a file exists. The surface belongs to the test and is freed below.
    SDL_Surface* picture = IMG_Load(file.c_str());
    ASSERT_NE(picture, nullptr) << IMG_GetError();
    EXPECT_EQ(picture->w, 750);
    EXPECT_EQ(picture->h, 1334);
    SDL_FreeSurface(picture);
}

struct BadScript {
    const char* text;
    const char* error; // the start of the message
};

// These faults are found by loadString alone. No step is ever taken, so a bad second line is
// reported without the first one having run.
TEST_F(ScriptTest, BadScriptsStopWithTheLineNumber) {
    // Comment lines count towards the line number, a step count must be a whole number above 0,
    // key names are case-sensitive, and 1e999 is refused because it does not fit in a double.
    const BadScript cases[] = {
        {"wait 1\njump 3 4\n", "script:2: unknown command \"jump\""},
        {"# x\ntap 1 x\n", "script:2: bad number \"x\""},
        {"tap 1 2 3\n", "script:1: usage: tap X Y"},
        {"wait -1\n", "script:1: bad number \"-1\""},
        {"sleep -1\n", "script:1: bad number \"-1\""},
        {"wait 1e999\n", "script:1: bad number"},
        {"drag 0 0 1 1 0\n", "script:1: bad number \"0\""},
        {"drag 0 0 1 1 2.5\n", "script:1: bad number \"2.5\""},
        {"drag-node a b 1\n", "script:1: usage: drag-node"},
        {"key f99\n", "script:1: unknown key \"f99\""},
        {"key hyper+a\n", "script:1: unknown key \"hyper+a\""},
        {"key Escape\n", "script:1: unknown key \"Escape\""},
        {"key ctrl+\n", "script:1: unknown key \"ctrl+\""},
        {"mouse-drag 0 0 1\n", "script:1: usage: mouse-drag X1 Y1 X2 Y2 [STEPS]"},
        {"mouse-drag-node a b 1\n", "script:1: usage: mouse-drag-node"},
        {"click 1 x\n", "script:1: bad number \"x\""},
        {"screenshot\n", "script:1: usage: screenshot FILE"},
        {"quit now\n", "script:1: usage: quit"},
        {"wheel 1 2\n", "script:1: usage: wheel X Y NOTCHES"},
        {"wheel 1 2 up\n", "script:1: bad number \"up\""},
    };
    for (const BadScript& bad : cases) {
        SCOPED_TRACE(bad.text);
        EXPECT_FALSE(m_runner.loadString(bad.text));
        EXPECT_TRUE(m_runner.failed());
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test; the rest of the message is free to change.
        EXPECT_EQ(m_runner.getError().rfind(bad.error, 0), 0u) << m_runner.getError();
    }
    EXPECT_FALSE(m_runner.loadFile("/nonexistent/play.txt"));
    // An unreadable file has no line to point at, so the prefix carries no number.
    EXPECT_EQ(m_runner.getError(), "script: cannot read /nonexistent/play.txt");
}

TEST_F(ScriptTest, APathThatMatchesNothingFailsWhenItIsReached) {
    // The script is well formed and loads; paths are looked up only when their command is reached.
    // The first tap gives the two events counted below, and the second never runs.
    EXPECT_FALSE(run("tap 5 5\nwait 0.1\ntap-node mPan/missing\ntap 6 6\n"));
    EXPECT_EQ(m_runner.getError(), "script:3: no node matches \"mPan/missing\"");
    EXPECT_EQ(m_touches.size(), 2u) << "the commands before ran, the ones after did not";
    // The pad exists and the target does not, so the message must name the second path.
    EXPECT_FALSE(run("drag-node pad nowhere\n"));
    EXPECT_EQ(m_runner.getError(), "script:1: no node matches \"nowhere\"");
}

TEST_F(ScriptTest, RecordedTouchesReplayWithTheSameTiming) {
    // Touches at frames 10, 13 and 20 of a session, as the Runtime would record them.
    engine::TouchRecorder recorder(katest::makeTempDir() + "/rec.txt");
    // Times are in seconds, so n / 60.0 stands for frame n.
    recorder.down({100, 200}, 10 / 60.0);
    recorder.move({120.5f, 220}, 13 / 60.0);
    recorder.up({140, 240}, 20 / 60.0);
    ASSERT_TRUE(recorder.save());
    // Replays the recorder's own text, so what it writes must be a script the runner accepts.
    ASSERT_TRUE(run(recorder.getText())) << m_runner.getError() << "\n" << recorder.getText();
    ASSERT_EQ(m_touches.size(), 3u);
    // Only the gaps are compared, 13 - 10 = 3 and 20 - 13 = 7 frames, not the frame on which the
    // replay begins.
    EXPECT_EQ(m_touches[1].frame - m_touches[0].frame, 3u);
    EXPECT_EQ(m_touches[2].frame - m_touches[1].frame, 7u);
    // The half pixel shows that a fraction survives being written as text and read again.
    EXPECT_EQ(m_touches[1].point, Vec2(120.5f, 220));
    EXPECT_EQ(m_touches[2].type, T::ENDED);
}

TEST_F(ScriptTest, RecordedMouseInputReplaysAsTheMouse) {
    engine::TouchRecorder recorder(katest::makeTempDir() + "/rec.txt");
    recorder.down({100, 200}, 1 / 60.0, engine::TouchKind::MOUSE);
    recorder.move({110, 210}, 2 / 60.0, engine::TouchKind::MOUSE);
    recorder.up({120, 220}, 3 / 60.0, engine::TouchKind::MOUSE);
    // No kind is passed here, and the replay below expects the finger, so that is the recorder's
    // default.
    recorder.down({300, 300}, 10 / 60.0);
    recorder.up({300, 300}, 11 / 60.0);
    // Events one frame apart need no wait between them, because each command already takes a frame
    // of its own. Coordinates are written with one decimal.
    EXPECT_NE(
        recorder.getText().find("mouse-down 100.0 200.0\nmouse-move 110.0 210.0\nmouse-up 120.0 220.0\n"),
        std::string::npos)
        << recorder.getText();
    ASSERT_TRUE(run(recorder.getText())) << m_runner.getError() << "\n" << recorder.getText();
    ASSERT_EQ(m_touches.size(), 5u);
    EXPECT_EQ(m_touches[1].kind, engine::TouchKind::MOUSE);
    EXPECT_EQ(m_touches[2].point, Vec2(120, 220));
    EXPECT_EQ(m_touches[3].kind, engine::TouchKind::FINGER);
}

} // namespace
