// The keyboard through the real screens: the play screen's keys, the pause screen, the exit
// question, a dialog and the result screen, each key sent as the platform sends it.
#include "test_game_screen.h"

#include "ui/ExitLayer.h"
#include "ui/HelpLayer.h"
#include "ui/PauseLayer.h"

#include "engine/app/ScriptRunner.h"
#include "engine/ui/FocusRing.h"

#include <filesystem>
#include <fstream>
#include <optional>

namespace katest {
namespace {

class GameKeysTest : public GameScreenTest {
protected:
    static void key(const std::string& name) {
        ASSERT_TRUE(engine::Runtime::getInstance().sendKey(name)) << name;
        stepFrames(1);
    }
    // Exit questions on the running scene.
    static int exitQuestions() {
        int count = 0;
        for (const engine::Node* child : engine::Director::getInstance()->getRunningScene()->getChildren()) {
            count += dynamic_cast<const ExitLayer*>(child) != nullptr ? 1 : 0;
        }
        return count;
    }
    template <class T> T* overlay() const {
        const std::vector<T*> found = overlays<T>();
        return found.empty() ? nullptr : found.back();
    }
    PauseLayer* pauseScreen() const { return overlay<PauseLayer>(); }
};

TEST_F(GameKeysTest, DigitsPlaceDDiscardsUAndCtrlZUndo) {
    seedGame({{k8}, {k16}, {k32}, {k64}}, k2, k4);
    seedInts({{"KA_UNDO", 2}});
    openScreen();
    for (int column = 0; column < 4; ++column) {
        const int kind = currentKind();
        key(std::to_string(column + 1));
        EXPECT_EQ(columnKinds(column).back(), kind) << "key " << column + 1;
        stepSeconds(0.5);
    }
    key("u");
    EXPECT_EQ(columnKinds(3).size(), 1u) << "u takes the last card back";
    EXPECT_EQ(game().getUndoNum(), 1);
    key("4");
    stepSeconds(0.5);
    key("ctrl+z");
    EXPECT_EQ(columnKinds(3).size(), 1u) << "so does ctrl+z";
    EXPECT_EQ(game().getUndoNum(), 0);
    const int dropsBefore = game().getDropCapacity();
    key("d");
    EXPECT_EQ(game().getDropCapacity(), dropsBefore - 1);
    stepSeconds(0.5);
    key("h");
    EXPECT_NE(m_screen->getHintedMove(), -1) << "h asks for the hint";
    key("9");
    key("x");
    EXPECT_EQ(pauseScreen(), nullptr) << "other keys do nothing";
}

TEST_F(GameKeysTest, FullColumnKeyIsRefusedWithItsNotice) {
    const std::vector<int> full = {k2, k4, k8, k16, k32, k64, k128, k256, k512, k1024};
    seedGame({full}, k2, k4);
    openScreen();
    key("1");
    EXPECT_EQ(columnKinds(0), full);
    EXPECT_EQ(currentKind(), k2);
    EXPECT_EQ(m_screen->getRefusalText(), "Column full");
}

// p or Space pauses and resumes; Escape resumes; Return presses play.
TEST_F(GameKeysTest, PauseScreenKeys) {
    seedGame({{k8}}, k2, k4);
    openScreen();
    const struct {
        const char* open;
        const char* close;
    } pairs[] = {{"p", "p"}, {"space", "space"}, {"p", "escape"}, {"space", "return"}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(std::string(pair.open) + " then " + pair.close);
        key(pair.open);
        ASSERT_NE(pauseScreen(), nullptr);
        key("1");
        EXPECT_EQ(columnKinds(0), std::vector<int>{k8}) << "the board waits under the pause screen";
        key(pair.close);
        stepFrames(1);
        EXPECT_EQ(pauseScreen(), nullptr);
        EXPECT_EQ(exitQuestions(), 0);
    }
}

// Escape with nothing open raises one exit question however often it is pressed or asked for;
// Escape or Return on the question answers no.
TEST_F(GameKeysTest, EscapeOpensOneExitQuestionAndClosesIt) {
    seedGame({{k8}}, k2, k4);
    openScreen();
    key("escape");
    EXPECT_EQ(exitQuestions(), 1);
    GameUtils::getInstance()->exitGame(); // the phone's back key while the question is open
    EXPECT_EQ(exitQuestions(), 1);
    key("1");
    EXPECT_EQ(columnKinds(0), std::vector<int>{k8}) << "the question covers the board";
    key("escape");
    stepFrames(1);
    EXPECT_EQ(exitQuestions(), 0) << "a second Escape answers no";
    key("escape");
    EXPECT_EQ(exitQuestions(), 1);
    key("return");
    stepFrames(1);
    EXPECT_EQ(exitQuestions(), 0) << "Return answers no";
    EXPECT_FALSE(engine::Director::getInstance()->isEnded());
}

// A dialog closes with Escape or Return; the keys of the board wait while it is open.
TEST_F(GameKeysTest, DialogsCloseWithEscapeOrReturn) {
    seedGame({{k8}}, k2, k4);
    openScreen();
    for (const char* close : {"escape", "return"}) {
        SCOPED_TRACE(close);
        tap(find("imgLogo"));
        stepFrames(1);
        ASSERT_NE(overlay<HelpLayer>(), nullptr);
        EXPECT_NE(findBelow(overlay<HelpLayer>(), "txtHelpKeys"), nullptr) << "the help lists the keys";
        key("2");
        EXPECT_TRUE(columnKinds(1).empty());
        key(close);
        stepFrames(1);
        EXPECT_EQ(overlay<HelpLayer>(), nullptr);
        EXPECT_EQ(exitQuestions(), 0);
    }
}

// The result screen stays for Escape, which asks the exit question; Return starts a new game.
TEST_F(GameKeysTest, ResultScreenEscapeAsksToLeaveReturnPlaysAgain) {
    const std::vector<int> full = {k2, k4, k8, k16, k32, k64, k128, k256, k512, k1024};
    const std::vector<int> eight(full.begin(), full.end() - 2);
    seedGame({full, full, full, eight}, k4, k8);
    openScreen();
    key("4"); // slot 9, the last free one: slot 10 takes only a merge, and the 8 merges nowhere
    stepSeconds(4.0);
    ASSERT_TRUE(m_screen->isGameEnded());
    ASSERT_NE(pauseScreen(), nullptr);
    ASSERT_TRUE(pauseScreen()->isGameOver());
    key("escape");
    EXPECT_EQ(exitQuestions(), 1);
    EXPECT_NE(pauseScreen(), nullptr) << "the result screen stays";
    key("escape");
    stepFrames(1);
    EXPECT_EQ(exitQuestions(), 0);
    key("return");
    stepFrames(2);
    EXPECT_EQ(pauseScreen(), nullptr);
    EXPECT_FALSE(m_screen->isGameEnded()) << "a new game";
}

} // namespace
} // namespace katest

namespace katest {
namespace {

class ColumnCursorTest : public GameKeysTest {
protected:
    static void pad(const std::string& button) {
        ASSERT_TRUE(engine::Runtime::getInstance().setVirtualPadButton(button, true)) << button;
        stepFrames(1);
        EXPECT_TRUE(engine::Runtime::getInstance().setVirtualPadButton(button, false)) << button;
        stepFrames(1);
    }
    void TearDown() override {
        engine::Runtime::getInstance().disconnectVirtualPad();
        GameKeysTest::TearDown();
    }
    // The ring's rectangle in the board's space, or nothing while it is hidden.
    std::optional<engine::Rect> ring() const {
        auto* found = dynamic_cast<engine::FocusRing*>(engine::ScriptRunner::findNodeByPath("columnCursor"));
        if (found == nullptr || !found->isVisible()) {
            return std::nullopt;
        }
        return found->getRect();
    }
};

// Right and Left walk the four columns and the discard area round; the ring follows; Down and
// Return place on the column under it, or discard from the fifth stop.
TEST_F(ColumnCursorTest, TheCursorWalksFiveStopsRoundAndPlacesWhereItStands) {
    seedGame({{k8}, {k16}, {k32}, {k64}}, k2, k4);
    openScreen();
    EXPECT_FALSE(ring()) << "no ring before a key asks for it";
    const std::vector<std::pair<const char*, int>> walk = {
        {"right", 0}, {"right", 1}, {"left", 0}, {"left", 4}, {"left", 3}, {"right", 4}, {"right", 0}};
    for (const auto& [name, stop] : walk) {
        key(name);
        EXPECT_EQ(m_screen->getCursor(), stop) << "after " << name;
    }
    ASSERT_TRUE(ring());
    EXPECT_EQ(ring()->getMidX(), m_screen->columnStrip(0).getMidX()) << "the ring stands round column 1";
    key("right");
    int kind = currentKind();
    key("down");
    EXPECT_EQ(columnKinds(1).back(), kind) << "Down places on column 2";
    stepSeconds(0.5);
    kind = currentKind();
    key("return");
    EXPECT_EQ(columnKinds(1).back(), kind) << "so does Return";
    stepSeconds(0.5);
    for (int i = 0; i < 3; ++i) {
        key("right");
    }
    ASSERT_EQ(m_screen->getCursor(), 4);
    EXPECT_NEAR(ring()->getMidX(), m_screen->getDropArea().getMidX(), 1.f) << "round the discard area";
    EXPECT_NEAR(ring()->getMidY(), m_screen->getDropArea().getMidY(), 1.f);
    const int drops = game().getDropCapacity();
    key("down");
    EXPECT_EQ(game().getDropCapacity(), drops - 1) << "Down on the discard area discards";
}

// Each pad button does what its key does, through SDL's controller layer.
TEST_F(ColumnCursorTest, ThePadsButtonsDoWhatTheirKeysDo) {
    seedGame({{k8}, {k16}, {k32}, {k64}}, k2, k4);
    seedInts({{"KA_UNDO", 1}});
    openScreen();
    pad("right"); // plugs the pad in
    pad("right");
    EXPECT_EQ(m_screen->getCursor(), 0) << "the D-pad moves the cursor";
    int kind = currentKind();
    pad("a");
    EXPECT_EQ(columnKinds(0).back(), kind) << "A places";
    stepSeconds(0.5);
    pad("y");
    EXPECT_EQ(columnKinds(0).size(), 1u) << "Y undoes";
    const int drops = game().getDropCapacity();
    pad("x");
    EXPECT_EQ(game().getDropCapacity(), drops - 1) << "X discards";
    stepSeconds(0.5);
    pad("back");
    EXPECT_NE(m_screen->getHintedMove(), -1) << "Back lights the hint";
    pad("start");
    ASSERT_NE(pauseScreen(), nullptr) << "Start pauses";
    pad("b");
    stepFrames(1);
    EXPECT_EQ(pauseScreen(), nullptr) << "B goes back to the game";
}

// A play screen whose scene file is damaged shows stand-ins for its widgets, which hang under no
// parent: every key still works on it, the column cursor's stop over the discard area included.
TEST_F(GameKeysTest, APlayScreenWithADamagedSceneFileTakesEveryKey) {
    for (const char* text :
         {"{\"name\": \"broken\", \"children\": [ {", "{\"name\": \"empty\", \"type\": \"node\"}"}) {
        SCOPED_TRACE(text);
        SetUp();
        const std::string overlay = katest::makeTempDir();
        std::filesystem::create_directories(overlay + "/csb");
        std::ofstream(overlay + "/csb/game.csb") << text;
        engine::FileUtils::getInstance().addSearchPath(overlay, true); // found before the good file
        seedGame({{k8}, {k16}, {}, {}}, k2, k4);
        openScreen();
        for (const char* name : {"right", "right", "right", "right", "right", "return", "left", "down", "1",
                                 "d", "u", "h", "b", "s", "shift+2", "tab", "return", "escape", "escape"}) {
            key(name);
            stepSeconds(0.3);
        }
        EXPECT_FALSE(engine::takeLogCapture().empty()) << "the damage is logged";
        TearDown();
    }
}

} // namespace
} // namespace katest
