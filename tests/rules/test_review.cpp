// The strong player's judgement of a recorded game: the marks' bounds, and a fixed record whose
// moves have known judgements (a chain that is best, a move that ends the game where a discard
// saves it), deterministic for the hint's budget.
#include "game/rules/Review.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rules::Card;
using rules::Mark;

constexpr int k4 = 2, k8 = 3, k16 = 4, k32 = 5, k64 = 6;

TEST(ReviewTest, MarksFollowTheShareOfTheBestMovesValueGivenUp) {
    const struct {
        double made;
        double best;
        Mark mark;
    } cases[] = {
        {1000.0, 1000.0, Mark::Best},    {1000.0, 999.0, Mark::Best}, // worth as much: best
        {950.0, 1000.0, Mark::Good},     {949.0, 1000.0, Mark::Mistake},
        {800.0, 1000.0, Mark::Mistake},  {799.0, 1000.0, Mark::BigMistake},
        {0.0, 1000.0, Mark::BigMistake}, {0.0, 0.0, Mark::Best}, // nothing left to win
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rules::markFor(c.made, c.best), c.mark) << c.made << " of " << c.best;
    }
    rules::ReviewSummary summary;
    EXPECT_EQ(summary.text(), "accuracy 100 %, 0 big mistakes");
    summary = rules::ReviewSummary{15, 13, 1, 1};
    EXPECT_EQ(summary.text(), "accuracy 87 %, 1 big mistake");
}

// Columns 0 … 2 are full with a 16 on top; column 3 holds eight cards ending 64, 32. The 32 in
// hand chains down column 3 (best: nothing else merges); the 4 then goes on it; the 8 after it
// fills the last column with a 2 in hand that no column takes, which ends the game, while the
// discard left would have played on.
rules::GameRecord endingRecord() {
    rules::Board board;
    for (int c = 0; c < 3; ++c) {
        for (const int kind : {k64, k32, k64, k32, k64, k32, k64, k32, k16}) {
            board.push(c, Card{kind, false});
        }
    }
    for (const int kind : {k64, k32, k64, k32, k64, k32, k64, k32}) {
        board.push(3, Card{kind, false});
    }
    rules::Game game;
    game.resume(board, k32, k4, rules::Counters{1000, 5, 0, 0, 1, 0});
    rules::GameRecord record = rules::GameRecord::begin(game, false, 0, true);
    rules::Events events;
    for (const auto& [dealt, hand] : {std::pair{k8, k32}, {1, k4}, {k16, k8}}) {
        EXPECT_TRUE(game.placeDealt(3, Card{dealt, false}, events));
        record.add(3, hand, game);
    }
    EXPECT_TRUE(game.isOver());
    return record;
}

TEST(ReviewTest, AFixedRecordGetsItsKnownJudgementsTheSameEveryTime) {
    std::string damage;
    const std::optional<rules::Review> review = rules::reviewRecord(endingRecord(), damage);
    ASSERT_TRUE(review) << damage;
    ASSERT_EQ(review->moves.size(), 3u);
    const rules::MoveJudgement& chain = review->moves[0];
    EXPECT_EQ(chain.mark, Mark::Best);
    EXPECT_EQ(chain.best, 3);
    EXPECT_EQ(chain.lost, 0.0);
    ASSERT_EQ(chain.moves.size(), 2u) << "column 3 and the discard";
    const rules::MoveJudgement& ending = review->moves[2];
    EXPECT_EQ(ending.mark, Mark::BigMistake);
    EXPECT_EQ(ending.best, rules::kDiscardMove);
    EXPECT_EQ(ending.expected, 0.0) << "the game is lost";
    EXPECT_EQ(ending.lost, ending.bestExpected);
    EXPECT_GT(ending.lost, 0.0);
    EXPECT_EQ(review->summary.judged, 3);
    EXPECT_EQ(review->summary.bigMistakes, 1 + (review->moves[1].mark == Mark::BigMistake ? 1 : 0));

    const std::optional<rules::Review> again = rules::reviewRecord(endingRecord(), damage);
    ASSERT_TRUE(again);
    for (std::size_t i = 0; i < review->moves.size(); ++i) {
        EXPECT_EQ(again->moves[i].mark, review->moves[i].mark);
        EXPECT_EQ(again->moves[i].expected, review->moves[i].expected);
        EXPECT_EQ(again->moves[i].bestExpected, review->moves[i].bestExpected);
    }
}

// An undo is not judged and counts for nothing; a discard made with none left (a refill) is
// judged as a discard; a record that does not replay gives no review.
TEST(ReviewTest, UndosAreNotJudgedAndARecordThatDoesNotReplayGivesNone) {
    rules::GameRecord record;
    record.cards = {{k4, false}, {k8, false}, {k16, false}, {k32, false}, {k64, false}};
    record.start.discards = 0;
    record.moves = {{0, k4}, {rules::kUndoMove, k8}, {rules::kDiscardMove, k4}, {1, k8}};
    std::string damage;
    const std::optional<rules::Review> review = rules::reviewRecord(record, damage, 20000);
    ASSERT_TRUE(review) << damage;
    EXPECT_EQ(review->moves[1].mark, Mark::None);
    EXPECT_EQ(review->moves[1].best, -1);
    EXPECT_NE(review->moves[2].mark, Mark::None);
    EXPECT_GT(review->moves[2].expected, 0.0) << "the discard is weighed";
    EXPECT_EQ(review->summary.judged, 3);

    record.moves[3].move = 9;
    EXPECT_FALSE(rules::reviewRecord(record, damage, 20000));
    EXPECT_NE(damage.find("move 4: column 9"), std::string::npos) << damage;
}

} // namespace
