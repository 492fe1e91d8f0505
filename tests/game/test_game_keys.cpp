// The keyboard through the real screens: the play screen's keys, the pause screen, the exit
// question, a dialog and the result screen, each key sent as the platform sends it.
#include "test_game_screen.h"

#include "ui/ExitLayer.h"
#include "ui/HelpLayer.h"
#include "ui/PauseLayer.h"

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
