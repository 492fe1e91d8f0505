// The strong player on the rules' model: positions whose best move is known, the same answer for
// the same position and budget, the budget kept on any board, and the tuned weights pinned.
#include "game/rules/Expectimax.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using rules::Card;
using rules::Counters;
using rules::Expectimax;
using rules::Game;
using rules::SearchLimits;
using rules::SearchResult;

constexpr int k2 = 1, k4 = 2, k8 = 3, k16 = 4, k32 = 5, k64 = 6, kBomb = 16;
using Column = std::vector<int>;                                 // kinds from slot 1 up
const Column kMixed8 = {k64, k32, k64, k32, k64, k32, k64, k32}; // eight cards, no pair
const Column kFull4 = {k64, k32, k64, k32, k64, k32, k64, k32, k4};

Game gameWith(const std::vector<Column>& columns, int current, int next, int discards = 2) {
    rules::Board board;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        for (const int kind : columns[c]) {
            board.push(static_cast<int>(c), Card{kind, false});
        }
    }
    Counters counters;
    counters.level = 5;
    counters.score = 10000;
    counters.discards = discards;
    Game game(1);
    game.resume(board, current, next, counters);
    return game;
}

struct KnownCase {
    const char* name;
    Game game;
    int best;
};

TEST(Expectimax, FindsTheKnownBestMoveWhereGreedPlaysWrong) {
    const std::vector<KnownCase> cases = {
        // The 8 fits only on the last open column, and then nothing takes the next card, a 2.
        {"a discard that saves the game", gameWith({kFull4, kFull4, kFull4, kMixed8}, k8, k2),
         rules::kDiscardMove},
        // Every column scores nothing now; on the 8, 4 the 2 readies the next 2's chain of three.
        {"the next card's chain over the leftmost column", gameWith({{k64}, {k8, k4}, {k32, k16}}, k2, k2),
         1},
        // The bomb clears the full column whose cards bury one another, not a clean one.
        {"a bomb's best column", gameWith({{k64, k32, k16}, kFull4, {k8, k4}, {k32, k16, k8}}, kBomb, k2), 1},
    };
    for (const KnownCase& known : cases) {
        SCOPED_TRACE(known.name);
        Expectimax player;
        const SearchResult result = player.search(known.game, SearchLimits{rules::kHintBudget});
        ASSERT_FALSE(result.moves.empty());
        EXPECT_EQ(result.moves.front().move, known.best);
        EXPECT_NE(rules::greedyColumn(known.game), known.best) << "greed would play it right anyway";
        EXPECT_GE(result.depth, 2);
    }
}

TEST(Expectimax, TheSameAnswerForTheSamePositionAndBudget) {
    const Game game = gameWith({{k64, k32}, {k16, k8, k4}, {k32}, {}}, k4, k16);
    Expectimax reused;
    reused.search(gameWith({{k8}}, k2, k2), SearchLimits{5000}); // its cache holds another position
    for (const std::int64_t budget : {std::int64_t{200}, std::int64_t{20000}}) {
        const SearchResult fresh = Expectimax().search(game, SearchLimits{budget});
        const SearchResult again = reused.search(game, SearchLimits{budget});
        ASSERT_EQ(fresh.moves.size(), again.moves.size());
        for (std::size_t i = 0; i < fresh.moves.size(); ++i) {
            EXPECT_EQ(fresh.moves[i].move, again.moves[i].move);
            EXPECT_DOUBLE_EQ(fresh.moves[i].expected, again.moves[i].expected);
        }
        EXPECT_EQ(fresh.depth, again.depth);
        EXPECT_EQ(fresh.nodes, again.nodes);
    }
}

// The empty board branches the most, the nearly full one the least; on both a move comes within
// the budget, even a budget smaller than the first depth (which always completes), and a larger
// budget never looks less deep.
TEST(Expectimax, KeepsItsBudgetOnAnEmptyAndAFullBoard) {
    const std::vector<Game> boards = {gameWith({}, k2, k4),
                                      gameWith({kFull4, kFull4, kFull4, kMixed8}, k4, k2)};
    for (const Game& game : boards) {
        int lastDepth = 0;
        for (const std::int64_t budget : {std::int64_t{3}, std::int64_t{500}, std::int64_t{50000}}) {
            SCOPED_TRACE(budget);
            const SearchResult result = Expectimax().search(game, SearchLimits{budget});
            ASSERT_FALSE(result.moves.empty());
            EXPECT_LE(result.nodes, std::max<std::int64_t>(budget, rules::kColumns + 1));
            EXPECT_GE(result.depth, lastDepth);
            lastDepth = result.depth;
        }
        EXPECT_GE(lastDepth, 3);
        // A depth alone is searched to the end; a time cap still gives a move.
        EXPECT_EQ(Expectimax().search(game, SearchLimits{0, 2}).depth, 2);
        EXPECT_FALSE(Expectimax().search(game, SearchLimits{0, 0, 1}).moves.empty());
    }
    const Game lost = gameWith({kFull4, kFull4, kFull4, kFull4}, k2, k2);
    EXPECT_TRUE(Expectimax().search(lost, SearchLimits{1000}).moves.empty());
    EXPECT_EQ(Expectimax().bestMove(lost, SearchLimits{1000}), -1);
}

// A move's value is its points now and the evaluation of what follows: at depth 1 exactly the
// points plus the board's value, or nothing when the move loses.
TEST(Expectimax, ValuesAreThePointsAndTheBoardLeft) {
    const Game game = gameWith({kFull4, kFull4, kFull4, kMixed8}, k4, k2);
    const SearchResult result = Expectimax().search(game, SearchLimits{0, 1});
    for (const rules::RankedMove& move : result.moves) {
        Game after = game;
        rules::Events events;
        if (move.move == rules::kDiscardMove) {
            EXPECT_TRUE(after.discardDealt(Card{}));
        } else {
            EXPECT_TRUE(after.placeDealt(move.move, Card{}, events));
        }
        const double rest = after.isOver() ? 0.0 : rules::evaluate(after, rules::defaultWeights());
        EXPECT_DOUBLE_EQ(move.expected, (after.counters().score - game.counters().score) + rest) << move.move;
    }
}

// Weighed undos make the deal's undo items branches of their own: above level 1 a dealt card may
// carry one, and merging it is worth an undo; at level 1 none is ever dealt.
TEST(Expectimax, UndoItemsOfTheDealCountOnlyWhereTheyAreDealt) {
    rules::EvalWeights weighed = rules::defaultWeights();
    weighed.undo = 100000.0;
    for (const int level : {1, 5}) {
        SCOPED_TRACE(level);
        Game game = gameWith({{k8}, {k16}, {k32}, {k4}}, k2, k2);
        game.counters().level = level;
        const SearchResult plain = Expectimax().search(game, SearchLimits{0, 3});
        const SearchResult withItems = Expectimax(weighed).search(game, SearchLimits{0, 3});
        ASSERT_FALSE(plain.moves.empty());
        if (level == 1) {
            EXPECT_DOUBLE_EQ(withItems.moves.front().expected, plain.moves.front().expected);
        } else {
            EXPECT_GT(withItems.moves.front().expected, plain.moves.front().expected + 1.0);
        }
    }
}

// The weights the game plays with are those the tuning script wrote.
TEST(Expectimax, PlaysWithTheTunedWeights) {
    std::ifstream file(std::string(KA_SOURCE_DIR) + "/tools/eval-weights.txt");
    ASSERT_TRUE(file) << "tools/eval-weights.txt";
    const std::array<double, rules::kEvalWeightCount> played = rules::toArray(rules::defaultWeights());
    for (std::size_t i = 0; i < played.size(); ++i) {
        double tuned = 0.0;
        ASSERT_TRUE(file >> tuned) << "weight " << i;
        EXPECT_NEAR(played[i], tuned, 1e-9 * std::max(1.0, std::abs(tuned))) << "weight " << i;
    }
}

} // namespace
