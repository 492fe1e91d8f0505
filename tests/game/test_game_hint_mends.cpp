// Through the real play screen: the hint button lighting the best move, a pause while a chain
// runs counting every link once, and an undo taken during the landing bounce.
#include "test_game_screen.h"

#include "game/rules/Expectimax.h"

#include "engine/ui/ImageView.h"

namespace katest {
namespace {

class GameHintTest : public GameScreenTest {};

bool lit(const CCard* card) {
    return card != nullptr && card->getBoard()->isVisible();
}

// A 2 in hand: column 2 ends in a 2, so the hint lights it for 1.5 s and the others stay dark.
TEST_F(GameHintTest, HintButtonLightsTheBestColumnForOneAndAHalfSeconds) {
    seedGame({{k4}, {k8}, {k4, k2}}, k2, k16);
    openScreen();
    engine::Node* button = find("btnHint");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->getParent(), find("imgLogo")->getParent()) << "beside the help button";
    EXPECT_GT(button->getPosition().y, find("imgLogo")->getPosition().y);

    tap(button);
    EXPECT_EQ(m_screen->getHintedMove(), 2);
    EXPECT_TRUE(lit(m_screen->getTopCard(2)));
    EXPECT_FALSE(lit(m_screen->getTopCard(0)));
    EXPECT_FALSE(lit(m_screen->getTopCard(1)));
    stepSeconds(1.45);
    EXPECT_TRUE(lit(m_screen->getTopCard(2)));
    stepSeconds(0.1);
    EXPECT_FALSE(lit(m_screen->getTopCard(2)));
    EXPECT_EQ(m_screen->getHintedMove(), -1);

    // The screen's hint is the strong player's move at the hint's budget; a drag puts the light
    // out at once.
    m_screen->showHint();
    EXPECT_EQ(m_screen->getHintedMove(),
              rules::Expectimax().bestMove(m_screen->model(), rules::SearchLimits{rules::kHintBudget}));
    dragToColumn(2);
    EXPECT_EQ(m_screen->getHintedMove(), -1);
    EXPECT_EQ(columnKinds(2), (std::vector<int>{k4, k2, k2}));
}

// Three full columns, and an 8 in hand that would bury the 2 that the next card, a 2, chains
// with: throwing the 8 away is best, and the discard area is what the hint lights.
TEST_F(GameHintTest, HintLightsTheDiscardAreaWhenThatIsBest) {
    const std::vector<int> full = {k64, k32, k64, k32, k64, k32, k64, k32, k4};
    seedGame({full, full, full, {k4, k2}}, k8, k2);
    openScreen();
    m_screen->showHint();
    EXPECT_EQ(m_screen->getHintedMove(), rules::kDiscardMove);
    EXPECT_TRUE(find("imgDropBoard")->isVisible());
    stepSeconds(1.6);
    EXPECT_FALSE(find("imgDropBoard")->isVisible());
}

TEST_F(GameHintTest, NoHintOnceTheGameIsOver) {
    const std::vector<int> full = {k64, k32, k64, k32, k64, k32, k64, k32, k4};
    seedGame({full, full, full, {k64, k32, k64, k32, k64, k32, k64, k32}}, k16, k2);
    openScreen();
    dragToColumn(3); // the 16 fills the last column; the 2 fits nowhere
    ASSERT_TRUE(m_screen->isGameEnded());
    m_screen->showHint();
    EXPECT_EQ(m_screen->getHintedMove(), -1);
}

class GameMendsTest : public GameScreenTest {};

// A column 32, 16, 8, 4 takes a 4 and the pause comes on the frame of the release: the pause
// stores the points of all four links (80 + 320 + 960 + 2560), and the chain that plays on
// under the pause screen counts none of them again. Closing the app there loses nothing.
TEST_F(GameMendsTest, PauseDuringAChainCountsEveryLinkOnce) {
    seedGame({{k32, k16, k8, k4}, {k2}}, k4, k16);
    seedInts({{"KA_TOTAL_SCORE", 1000}, {"KA_UNDO", 1}});
    openScreen();
    m_screen->addUndoItem(0, 2);  // the 16, absorbed by the third link
    m_screen->addUndoItem(-1, 0); // the 4 in hand
    dragToColumn(0);
    tap(find("panBtnPause"));
    EXPECT_EQ(store().getIntegerForKey("KA_SCORE", 0), 3920);
    EXPECT_EQ(store().getIntegerForKey("KA_TOTAL_SCORE", 0), 1000 + 3920);
    EXPECT_EQ(store().getIntegerForKey("KA_EXP", 0), game().getExp());
    EXPECT_EQ(store().getIntegerForKey("KA_UNDO", 0), 3);
    EXPECT_EQ(store().getStringForKey("KA_GAME_CARDS", ""), boardText({{k64}, {k2}}));

    stepSeconds(3.0); // the chain plays on under the pause screen
    EXPECT_EQ(columnKinds(0), std::vector<int>{k64});
    EXPECT_EQ(game().getScore(), 3920);
    EXPECT_EQ(game().getTotalScore(), 1000 + 3920);
    EXPECT_EQ(game().getUndoNum(), 3);

    closeScreen(); // the app is closed from the pause screen
    katest::relaunchGame(m_game);
    openScreen();
    EXPECT_EQ(game().getScore(), 3920);
    EXPECT_EQ(game().getTotalScore(), 1000 + 3920);
    EXPECT_EQ(game().getUndoNum(), 3);
    EXPECT_EQ(columnKinds(0), std::vector<int>{k64});
}

// A chain that makes a 2048, paused at once: the 2048 count and the discard refill are stored
// with the points, and the counter that runs on under the pause counts the 2048 only once.
TEST_F(GameMendsTest, PauseBeforeA2048IsCountedStoresItOnce) {
    seedGame({{k1024, k512, k256}, {k2}}, k256, k16);
    seedInts({{"KA_GAME_DROP", 0}, {"KA_2048COUNT", 4}});
    openScreen();
    dragToColumn(0);
    stepSeconds(0.6); // between links
    tap(find("panBtnPause"));
    EXPECT_EQ(store().getIntegerForKey("KA_SCORE", 0), 5120 + 20480 + 61440);
    EXPECT_EQ(store().getIntegerForKey("KA_2048COUNT", 0), 5);
    EXPECT_EQ(store().getIntegerForKey("KA_GAME_DROP", 0), 2);
    EXPECT_EQ(store().getStringForKey("KA_GAME_CARDS", ""), boardText({{}, {k2}}));
    stepSeconds(4.0);
    EXPECT_EQ(game().getKa2048Count(), 5);
    EXPECT_EQ(textOf("txtMergedNum"), "x5");
    EXPECT_EQ(game().getScore(), 5120 + 20480 + 61440);
    EXPECT_EQ(game().getDropCapacity(), 2);
}

// An undo tapped while the placed card still bounces (0.35 s) takes it back: the bounce stops
// and the card sits in the hand at its normal scale.
TEST_F(GameMendsTest, UndoDuringTheLandingBounce) {
    for (const int frames : {0, 5, 15}) {
        SCOPED_TRACE(frames);
        startScreenEnvironment(750, 1334);
        seedGame({{k8}, {k2}}, k4, k16);
        seedInts({{"KA_UNDO", 2}});
        openScreen();
        dragToColumn(0);
        CCard* placed = m_screen->getLastPlacedCard();
        ASSERT_NE(placed, nullptr);
        stepFrames(frames);
        ASSERT_TRUE(placed->getInAction()) << "still bouncing";
        tapUndo();
        EXPECT_EQ(game().getUndoNum(), 1);
        EXPECT_EQ(m_screen->getCurrentCard(), placed);
        EXPECT_EQ(currentKind(), k4);
        EXPECT_EQ(nextKind(), k16);
        EXPECT_EQ(columnKinds(0), std::vector<int>{k8});
        EXPECT_FALSE(placed->getInAction());
        stepFrames(30);
        EXPECT_EQ(placed->getScaleX(), 1.f);
        EXPECT_EQ(placed->getScaleY(), 1.f);
        EXPECT_EQ(placed->getParent(), m_screen->getPanCurrent());
        dragToColumn(1); // and it can be played again
        EXPECT_EQ(columnKinds(1), (std::vector<int>{k2, k4}));
        closeScreen();
    }
}

} // namespace
} // namespace katest
