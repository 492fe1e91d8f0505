#pragma once

// The strong player's judgement of a recorded game, shared by the review screen and the
// simulator: for each move, every legal move's expected value at that position (the hint's
// search, deterministic for a node budget) and the move's mark, then the game's summary.
#include "game/rules/Expectimax.h"
#include "game/rules/GameRecord.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rules {

enum class Mark {
    Best,       // the search's best move, or one worth as much
    Good,       // within 5 % of the best move's expected value
    Mistake,    // more than 5 % below it
    BigMistake, // more than 20 % below it
    None,       // an undo, which the search does not weigh
};

inline constexpr double kGoodShare = 0.05;
inline constexpr double kBigMistakeShare = 0.20;

// The mark of a move worth `made` where the best is worth `best` (expected points still to
// come); a move worth as much as the best, or any move where nothing is left to win, is best.
Mark markFor(double made, double best);
// "best", "good", "mistake", "big mistake", "not judged".
const char* markName(Mark mark);

struct MoveJudgement {
    int move = 0; // the recorded move: a column, kDiscardMove or kUndoMove
    int hand = 0; // the kind of the card in hand
    Mark mark = Mark::None;
    int best = -1;                 // the best move there (−1 for an undo)
    double expected = 0.0;         // the move made's expected value
    double bestExpected = 0.0;     // the best move's
    double lost = 0.0;             // the expected points the move gave up (0 for a best move)
    std::vector<RankedMove> moves; // every legal move, best first
};

struct ReviewSummary {
    int judged = 0; // moves marked (undos are not)
    int bestOrGood = 0;
    int mistakes = 0;
    int bigMistakes = 0;
    // The share of best or good moves among those judged, in whole percent (100 with none).
    int accuracy() const;
    // "accuracy 87 %, 3 big mistakes".
    std::string text() const;
};

struct Review {
    std::vector<MoveJudgement> moves; // one for each recorded move, in order
    ReviewSummary summary;
};

// Judges move `move` (with `hand` in hand) of `position` by a search within `budget` nodes.
MoveJudgement judgeMove(const Game& position, int move, int hand, Expectimax& player, std::int64_t budget);

// Judges every move of a record that replays; nothing, with the damage said, when it does not.
// `progress(done, total)` is called after each move when given.
[[nodiscard]] std::optional<Review> reviewRecord(const GameRecord& record, std::string& damage,
                                                 std::int64_t budget = kHintBudget,
                                                 const std::function<void(int, int)>& progress = {});

} // namespace rules
