// A game's life through the real play screen: first start, the saved board and its damage,
// the game-over test, the result screen and a game that ends only once.
#include "support/GameSession.h"
#include "test_game_screen.h"

#include "engine/audio/AudioEngine.h"
#include "ui/GuideLayer.h"
#include "ui/PauseLayer.h"

namespace katest {
namespace {

const std::vector<int> kNine = {k64, k32, k64, k32, k64, k32, k64, k32, k16}; // top in slot 9

bool isPlayableKind(int kind) {
    return (kind >= k2 && kind <= k2048) || kind == kWild || kind == kBomb;
}

std::vector<int> nineWithTop(int top) {
    std::vector<int> column = kNine;
    column.back() = top;
    return column;
}

class GameLifecycleTest : public GameScreenTest {
protected:
    bool boardEmpty() const {
        for (int c = 0; c < GameScene::kColumns; ++c) {
            for (int s = 0; s < GameScene::kSlots; ++s) {
                if (card(c, s) != nullptr) {
                    return false;
                }
            }
        }
        return true;
    }
    bool freshBoard() const {
        for (int c = 0; c < GameScene::kColumns; ++c) {
            if (card(c, 0) == nullptr || card(c, 0)->getNum() != CARD_NUM_BASE || !columnKinds(c).empty()) {
                return false;
            }
        }
        return true;
    }

    // A fresh store with `column` in column 0 and a 16 in column 1; `placed` is dropped onto
    // column 0 and the screen is left just after the drop.
    void dropOntoColumnZero(const std::vector<int>& column, int placed) {
        startScreenEnvironment(750, 1334);
        seedGame({column, {k16}}, placed, k2);
        openScreen();
        dragToColumn(0);
    }

    // The player leaves and starts the game again: the profile reads the store anew.
    void leaveAndComeBack() {
        closeScreen();
        katest::relaunchGame(m_game);
        openScreen();
    }
};

TEST_F(GameLifecycleTest, FirstStartBeginsANewGameWithTheGuide) {
    startScreenEnvironment(750, 1334);
    seedInts({{"KA_TOP_SCORE", 0}});
    openScreen();
    EXPECT_EQ(game().getGmaeStatus(), 1);
    EXPECT_TRUE(freshBoard());
    ASSERT_EQ(overlays<GuideLayer>().size(), 1u);
    EXPECT_EQ(overlays<GuideLayer>()[0]->getLocalZOrder(), 200);
    EXPECT_NE(m_screen->getCurrentCard(), nullptr);
    EXPECT_NE(m_screen->getNextCard(), nullptr);
}

// The pause button saves the board as text: each slot's kind or -1, every entry followed by a comma.
TEST_F(GameLifecycleTest, PauseSavesTheBoardText) {
    seedGame({}, k2, k8);
    openScreen();
    dragToColumn(0);
    const int next = nextKind();
    tap(find("panBtnPause"));
    std::string expected = "0,1,-1,-1,-1,-1,-1,-1,-1,-1,-1,";
    for (int c = 1; c < 4; ++c) {
        expected += "0,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,";
    }
    EXPECT_EQ(store().getStringForKey("KA_GAME_CARDS", ""), expected);
    EXPECT_EQ(store().getIntegerForKey("KA_GAME_CURRENT_CARD", 0), k8);
    EXPECT_EQ(store().getIntegerForKey("KA_GAME_NEXT_CARD", 0), next);
    EXPECT_EQ(overlays<PauseLayer>().size(), 1u);
}

// Paused while a bomb or a 2048 clear takes a column: the cards about to go are not saved.
TEST_F(GameLifecycleTest, PauseDuringAClearSavesTheColumnEmpty) {
    const struct {
        const char* name;
        std::vector<int> column;
        int placed;
        double wait;
    } cases[] = {
        {"bomb", {k2, k4, k8}, kBomb, 0.3},
        {"2048 made, its clear not yet begun", {k8, k1024}, k1024, 0.45},
        {"2048", {k8, k1024}, k1024, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dropOntoColumnZero(c.column, c.placed);
        stepSeconds(c.wait);
        ASSERT_FALSE(columnKinds(0).empty()) << "the cards are still going";
        tap(find("panBtnPause"));
        EXPECT_EQ(store().getStringForKey("KA_GAME_CARDS", ""), boardText({{}, {k16}}));
        leaveAndComeBack();
        EXPECT_EQ(columnKinds(0), std::vector<int>{});
        EXPECT_EQ(columnKinds(1), std::vector<int>{k16});
        closeScreen();
    }
}

// Paused while a chain runs: the column is saved as the chain leaves it, so the resumed game
// holds no equal pair at rest (such a pair would never merge again).
TEST_F(GameLifecycleTest, PauseDuringAChainSavesTheColumnAsTheChainLeavesIt) {
    const struct {
        const char* name;
        std::vector<int> column;
        int placed;
        double wait;
        std::vector<int> saved;
    } cases[] = {
        {"first link, before the merge", {k8, k4}, k4, 0.1, {k16}},
        {"first link, after the merge", {k8, k4}, k4, 0.45, {k16}},
        {"second link", {k8, k4}, k4, 0.7, {k16}},
        {"a pair that does not chain on", {k2, k4}, k4, 0.1, {k2, k8}},
        {"a wild taking the card below", {k16, k512}, kWild, 0.1, {k16, k1024}},
        {"a chain that ends in a 2048", {k1024, k512}, k512, 0.1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dropOntoColumnZero(c.column, c.placed);
        stepSeconds(c.wait);
        tap(find("panBtnPause"));
        EXPECT_EQ(store().getStringForKey("KA_GAME_CARDS", ""), boardText({c.saved, {k16}}));
        leaveAndComeBack();
        EXPECT_EQ(columnKinds(0), c.saved);
        closeScreen();
    }
}

// Pause, leave, come back: the same board, hand and next card, and nothing to undo.
TEST_F(GameLifecycleTest, ResumeRestoresTheBoardOfTheLastPause) {
    seedGame({{k2, k4}, {}, {k2048 - 1, k8}, {kWild}}, k16, kBomb);
    seedInts({{"KA_UNDO", 3}, {"KA_SCORE", 1200}});
    openScreen();
    dragToColumn(1);
    tap(find("panBtnPause"));
    const int current = currentKind();
    const int next = nextKind();
    leaveAndComeBack();
    EXPECT_EQ(columnKinds(0), (std::vector<int>{k2, k4}));
    EXPECT_EQ(columnKinds(1), std::vector<int>{k16});
    EXPECT_EQ(columnKinds(2), (std::vector<int>{k1024, k8}));
    EXPECT_EQ(columnKinds(3), std::vector<int>{kWild});
    EXPECT_EQ(m_screen->getTopCard(1), card(1, 1));
    EXPECT_EQ(card(2, 2)->getLocalZOrder(), 102);
    EXPECT_EQ(card(2, 2)->getPosition(), m_screen->getSlotPosition(2, 2));
    EXPECT_EQ(currentKind(), current);
    EXPECT_EQ(nextKind(), next);
    EXPECT_EQ(textOf("txtScore"), "1200");
    EXPECT_EQ(m_screen->getLastPlacedCard(), nullptr);
    tapUndo();
    EXPECT_EQ(game().getUndoNum(), 3);
    EXPECT_EQ(columnKinds(1), std::vector<int>{k16});
}

// The app killed after a pause resumes the game with its score; the points scored before the
// pause stay in the total as well.
TEST_F(GameLifecycleTest, PointsBeforeAPauseStayInTheTotalAfterARelaunch) {
    seedGame({{k8}}, k8, k16);
    seedInts({{"KA_TOTAL_SCORE", 500}});
    openScreen();
    dragToColumn(0);
    stepSeconds(1.0);
    const int total = game().getTotalScore();
    ASSERT_GT(total, 500); // the merge scored
    tap(find("panBtnPause"));
    leaveAndComeBack();
    EXPECT_EQ(game().getTotalScore(), total);
}

// A damaged saved board starts a new game; the rest of the profile stays.
TEST_F(GameLifecycleTest, DamagedSavedBoardStartsANewGame) {
    const std::string good = boardText({{k2, k4}});
    const auto replaceFirst = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const struct {
        const char* name;
        std::string cards;
        int current;
        int next;
    } cases[] = {
        {"43 entries", good.substr(0, good.size() - 3), k2, k4},
        {"45 entries", good + "-1,", k2, k4},
        {"not an integer", replaceFirst("0,1,2,", "0,1,x,"), k2, k4},
        {"a fraction", replaceFirst("0,1,2,", "0,1,2.5,"), k2, k4},
        {"slot 0 not the base", replaceFirst("0,1,2,", "3,1,2,"), k2, k4},
        {"kind 12 in a slot", replaceFirst("0,1,2,", "0,1,12,"), k2, k4},
        {"a base card in a slot", replaceFirst("0,1,2,", "0,1,0,"), k2, k4},
        {"kind 17 in a slot", replaceFirst("0,1,2,", "0,1,17,"), k2, k4},
        {"a card above an empty slot", replaceFirst("0,1,2,-1,", "0,1,-1,2,"), k2, k4},
        {"current card 13", good, 13, k4},
        {"next card 0", good, k2, 0},
        {"current card -1", good, -1, k4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startScreenEnvironment(750, 1334);
        seedSavedText(c.cards, c.current, c.next);
        seedInts({{"KA_UNDO", 4}, {"KA_2048COUNT", 3}});
        openScreen();
        EXPECT_TRUE(freshBoard());
        EXPECT_TRUE(isPlayableKind(currentKind()));
        EXPECT_TRUE(isPlayableKind(nextKind()));
        EXPECT_EQ(game().getUndoNum(), 4);
        EXPECT_EQ(game().getKa2048Count(), 3);
        EXPECT_EQ(game().getLevel(), 20);
        EXPECT_NE(engine::takeLogCapture().find("saved board is damaged"), std::string::npos);
        dragToColumn(0); // and it plays
        EXPECT_EQ(columnKinds(0).size(), 1u);
        closeScreen();
    }
}

// Every column's top in slot 9: the hand decides, whatever discards and undos are left.
TEST_F(GameLifecycleTest, GameOverWhenNoColumnTakesTheCard) {
    const struct {
        const char* name;
        Columns board;
        int next; // the card in hand after the discard
        bool over;
    } cases[] = {
        {"a 4 and no top 4", {kNine, kNine, kNine, kNine}, k4, true},
        {"a 4 with a top 4", {kNine, kNine, nineWithTop(k4), kNine}, k4, false},
        {"a wild", {kNine, kNine, kNine, kNine}, kWild, false},
        {"a bomb", {kNine, kNine, kNine, kNine}, kBomb, false},
        {"a column with room", {kNine, kNine, {k2}, kNine}, k4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startScreenEnvironment(750, 1334);
        seedGame(c.board, k2, c.next);
        seedInts({{"KA_UNDO", 5}});
        openScreen();
        dragToDiscard(); // one discard and the undos still left
        stepFrames(12);
        EXPECT_EQ(currentKind(), c.next);
        EXPECT_EQ(m_screen->isGameEnded(), c.over);
        EXPECT_EQ(game().getGmaeStatus(), c.over ? 2 : 1);
        closeScreen();
    }
}

// The placement that leaves no move stores the game's end with itself: a kill while its chain
// plays finds the game over, with the chain's points, counted once. Meanwhile the game is
// decided: a discard or an undo is not taken, and the end plays when the chain has.
TEST_F(GameLifecycleTest, TheEndIsStoredWithTheMoveThatLeavesNoMove) {
    seedGame({nineWithTop(k4), kNine, kNine, kNine}, k4, k2);
    seedInts({{"KA_UNDO", 3}});
    openScreen();
    const int playTimes = game().getPlayTimes();
    dragToColumn(0);
    stepFrames(1);
    ASSERT_FALSE(m_screen->isGameEnded()); // the chain still plays
    EXPECT_EQ(store().getIntegerForKey("_KA_STATUS"), 2);
    EXPECT_EQ(store().getIntegerForKey("_KA_PLAYTIME"), playTimes + 1);
    EXPECT_EQ(store().getIntegerForKey("KA_STAT_GAMES"), 1);
    const int total = store().getIntegerForKey("KA_TOTAL_SCORE");
    dragToDiscard();
    tapUndo();
    stepFrames(60);
    EXPECT_TRUE(m_screen->isGameEnded());
    EXPECT_EQ(columnKinds(0), nineWithTop(k8));
    EXPECT_EQ(game().getDropCapacity(), 2);
    EXPECT_EQ(game().getUndoNum(), 3);
    EXPECT_EQ(game().getPlayTimes(), playTimes + 1);
    EXPECT_EQ(game().getTotalScore(), total);
    EXPECT_EQ(store().getIntegerForKey("KA_STAT_GAMES"), 1);
    stepSeconds(3.0);
    EXPECT_EQ(overlays<PauseLayer>().size(), 1u);
}

// A store of an earlier version could keep a board without a move marked running (it saved the
// ending move before the end). Loaded, the board shows, then it ends as any game does, counted
// once, and the next start deals a new game. A board with a move left is left to play.
TEST_F(GameLifecycleTest, AStoredBoardWithoutAMoveEndsWhenLoaded) {
    for (const bool stuck : {true, false}) {
        SCOPED_TRACE(stuck ? "no move left" : "a wild in hand");
        startScreenEnvironment(750, 1334);
        seedGame({kNine, kNine, kNine, kNine}, stuck ? k4 : kWild, k2);
        const int playTimes = game().getPlayTimes();
        openScreen();
        EXPECT_EQ(columnKinds(0), kNine); // shown first
        EXPECT_FALSE(m_screen->isGameEnded());
        stepFrames(40);
        EXPECT_EQ(m_screen->isGameEnded(), stuck);
        EXPECT_EQ(game().getGmaeStatus(), stuck ? 2 : 1);
        EXPECT_EQ(store().getIntegerForKey("_KA_STATUS"), stuck ? 2 : 1);
        stepFrames(200);
        EXPECT_EQ(overlays<PauseLayer>().size(), stuck ? 1u : 0u) << "the result screen";
        EXPECT_EQ(game().getPlayTimes(), playTimes + (stuck ? 1 : 0));
        leaveAndComeBack();
        EXPECT_EQ(freshBoard(), stuck);
        stepFrames(40);
        EXPECT_FALSE(m_screen->isGameEnded());
        EXPECT_EQ(game().getPlayTimes(), playTimes + (stuck ? 1 : 0));
        closeScreen();
    }
}

// The result screen comes 3.0 s after the end, over an empty board; no drag reaches the board
// while it comes or while it shows.
TEST_F(GameLifecycleTest, ResultScreenThreeSecondsAfterTheEnd) {
    seedGame({kNine, kNine, kNine, kNine}, k2, k4);
    openScreen();
    dragToDiscard();
    stepFrames(12);
    ASSERT_TRUE(m_screen->isGameEnded());
    EXPECT_EQ(engine::AudioEngine::getInstance()->getLastEffectFile(), "GameOver1.wav");
    const int playTimes = game().getPlayTimes();

    stepFrames(60);
    drag(worldCentre(m_screen->getPanCurrent()), fingerFor(m_screen->getTopCard(0)->getPosition()));
    EXPECT_EQ(columnKinds(0), kNine);
    EXPECT_TRUE(currentPanelAtHome());
    dragToDiscard();
    EXPECT_EQ(game().getDropCapacity(), 2);

    stepFrames(119);
    EXPECT_TRUE(overlays<PauseLayer>().empty());
    EXPECT_EQ(columnKinds(0), kNine);
    stepFrames(1); // 3.0 s
    ASSERT_EQ(overlays<PauseLayer>().size(), 1u);
    EXPECT_EQ(overlays<PauseLayer>()[0]->getLocalZOrder(), 210);
    EXPECT_TRUE(boardEmpty());

    drag(worldCentre(m_screen->getPanCurrent()), fingerFor(m_screen->getSlotPosition(0, 0)));
    stepFrames(30);
    EXPECT_TRUE(boardEmpty());
    EXPECT_EQ(game().getPlayTimes(), playTimes);

    overlays<PauseLayer>()[0]->removeFromParent(); // the result screen's restart button
    game().restart();
    EXPECT_TRUE(freshBoard());
    EXPECT_FALSE(m_screen->isGameEnded());
    dragToColumn(2);
    EXPECT_EQ(columnKinds(2).size(), 1u);
}

// A merge on a full board: the game is judged when the chain is over, not by the test 0.5 s
// after the drop while the chain still runs, so a chain that frees its column saves the game,
// and the points of every link reach the profile before it closes the game. A game ends once.
TEST_F(GameLifecycleTest, AFullBoardIsJudgedWhenTheChainEnds) {
    std::vector<int> freeing = kNine; // ... 8, 4: a 4 makes an 8 that merges into a 16 in slot 8
    freeing[7] = k8;
    freeing[8] = k4;
    const struct {
        const char* name;
        std::vector<int> column;
        std::vector<int> afterward;
        int endFrame; // 0: the game goes on
    } cases[] = {
        {"a chain that frees its column", freeing, {k64, k32, k64, k32, k64, k32, k64, k16}, 0},
        {"a chain that leaves the column full", nineWithTop(k4), nineWithTop(k8), 34},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startScreenEnvironment(750, 1334);
        seedGame({c.column, kNine, kNine, kNine}, k4, k2);
        openScreen();
        const int playTimes = game().getPlayTimes();
        dragToColumn(0);
        for (int frame = 1; frame <= 150; ++frame) {
            stepFrames(1);
            const bool ended = c.endFrame > 0 && frame >= c.endFrame;
            ASSERT_EQ(m_screen->isGameEnded(), ended) << "frame " << frame;
        }
        EXPECT_EQ(columnKinds(0), c.afterward);
        EXPECT_EQ(game().getPlayTimes(), playTimes + (c.endFrame > 0 ? 1 : 0));
        if (c.endFrame > 0) {
            EXPECT_EQ(store().getIntegerForKey("KA_TOTAL_SCORE", 0), game().getTotalScore());
        }
        stepSeconds(2.0);
        EXPECT_EQ(overlays<PauseLayer>().size(), c.endFrame > 0 ? 1u : 0u);
        closeScreen();
    }
}

} // namespace
} // namespace katest
