/*
 * Grades a recorded game move by move against a search of the position each move was made in.
 * reviewRecord replays the record and hands the positions in order to judgeMove, which compares
 * the recorded move's value with the head of the search's ranking and leaves the grading to
 * markFor. The marks are then tallied into the summary, and one search player serves the whole
 * record.
 */
#include "game/rules/Review.h"

#include <cmath>

namespace rules {

// The early return also keeps the division below from a zero or negative `best`. With best 200, a
// move worth 190 gives 0.05 and is still good, 170 gives 0.15, a mistake, and 150 gives 0.25, a
// big mistake.
Mark markFor(double made, double best) {
    if (made >= best || best <= 0.0) {
        return Mark::Best;
    }
    const double share = (best - made) / best;
    if (share <= kGoodShare) {
        return Mark::Good;
    }
    return share <= kBigMistakeShare ? Mark::Mistake : Mark::BigMistake;
}

const char* markName(Mark mark) {
    switch (mark) {
    case Mark::Best:
        return "best";
    case Mark::Good:
        return "good";
    case Mark::Mistake:
        return "mistake";
    case Mark::BigMistake:
        return "big mistake";
    case Mark::None:
        break;
    }
    return "not judged";
}

int ReviewSummary::accuracy() const {
    // Halves round away from zero: 1 of 8 is 12.5 and shows as 13.
    return judged == 0 ? 100 : static_cast<int>(std::lround(100.0 * bestOrGood / judged));
}

std::string ReviewSummary::text() const {
    return "accuracy " + std::to_string(accuracy()) + " %, " + std::to_string(bigMistakes) + " big mistake" +
           (bigMistakes == 1 ? "" : "s");
}

MoveJudgement judgeMove(const Game& position, int move, int hand, Expectimax& player, std::int64_t budget) {
    MoveJudgement judgement;
    judgement.move = move;
    judgement.hand = hand;
    if (move == kUndoMove) {
        return judgement;
    }
    judgement.moves = player.search(position, SearchLimits{budget, 0, 0}).moves;
    if (judgement.moves.empty()) {
        return judgement; // no legal move: the record would not have replayed
    }
    judgement.best = judgement.moves.front().move;
    judgement.bestExpected = judgement.moves.front().expected;
    // A move missing from the ranking keeps this 0, so it is a big mistake whenever the best value
    // is positive.
    judgement.expected = 0.0;
    for (const RankedMove& ranked : judgement.moves) {
        if (ranked.move == move) {
            judgement.expected = ranked.expected;
        }
    }
    judgement.mark =
        move == judgement.best ? Mark::Best : markFor(judgement.expected, judgement.bestExpected);
    judgement.lost = judgement.mark == Mark::Best ? 0.0 : judgement.bestExpected - judgement.expected;
    return judgement;
}

std::optional<Review> reviewRecord(const GameRecord& record, std::string& damage, std::int64_t budget,
                                   const std::function<void(int, int)>& progress) {
    const std::optional<Replay> replayed = replay(record, damage);
    if (!replayed) {
        return std::nullopt;
    }
    Review review;
    Expectimax player;
    const int total = static_cast<int>(record.moves.size());
    for (int i = 0; i < total; ++i) {
        const RecordedMove& move = record.moves[static_cast<std::size_t>(i)];
        // A discard made with none left had one refilled first (see replay): it is judged so.
        Game position = replayed->positions[static_cast<std::size_t>(i)];
        // Changes only this copy; the replayed positions stay as they were.
        if (move.move == kDiscardMove && position.counters().discards < 1) {
            position.counters().discards = 1;
        }
        MoveJudgement judgement = judgeMove(position, move.move, move.hand, player, budget);
        ReviewSummary& summary = review.summary;
        if (judgement.mark != Mark::None) {
            ++summary.judged;
            summary.bestOrGood += judgement.mark == Mark::Best || judgement.mark == Mark::Good ? 1 : 0;
            summary.mistakes += judgement.mark == Mark::Mistake ? 1 : 0;
            summary.bigMistakes += judgement.mark == Mark::BigMistake ? 1 : 0;
        }
        // Undos are stored too, which keeps the indices equal to the record's. The judgement is
        // moved from here, so the tallies must read its mark first.
        review.moves.push_back(std::move(judgement));
        if (progress) {
            progress(i + 1, total);
        }
    }
    return review;
}

} // namespace rules
