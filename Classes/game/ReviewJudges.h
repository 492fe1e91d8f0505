#pragma once

// The strong player's judgement of every move of a finished game, made away from the screen's
// thread one move after another (where there are no threads, the browser's page, one move a
// frame), so the review shows each mark as soon as it is known and never waits for the rest.
#include "game/rules/Expectimax.h"
#include "game/rules/GameRecord.h"
#include "game/rules/Review.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace review {

// The judgement of one move and the game's summary are the rules' (rules::judgeMove).
using Mark = rules::Mark;
using Judgement = rules::MoveJudgement;

// The summary of the moves judged so far ("accuracy 87 %, 3 big mistakes").
rules::ReviewSummary summarise(const std::vector<Judgement>& judgements);

// A game to review: positions[i] is the game before moves[i], positions.back() the game after
// the last move (so one position more than moves).
struct ReviewGame {
    std::vector<rules::Game> positions;
    std::vector<int> moves; // a column, rules::kDiscardMove or rules::kUndoMove
};

// The positions and moves of a recorded game; nothing, with the damage said, when it does not
// replay.
std::optional<ReviewGame> reviewGameOf(const rules::GameRecord& record, std::string& damage);

class ReviewJudges {
public:
    // Starts judging every move of `game` with `limits` (a node budget keeps it deterministic).
    ReviewJudges(const ReviewGame& game, const rules::SearchLimits& limits);
    // Stops after the move being judged.
    ~ReviewJudges();
    ReviewJudges(const ReviewJudges&) = delete;
    ReviewJudges& operator=(const ReviewJudges&) = delete;

    // Where there are no threads, judges the next move now; elsewhere nothing.
    void step();
    // The judgement of move `index` once it is made.
    std::optional<Judgement> get(std::size_t index) const;
    // How many moves are judged (the first ones, in order).
    std::size_t judgedCount() const;
    // Every move judged.
    bool finished() const;
    // Every judgement, once finished (empty before).
    std::vector<Judgement> all() const;

private:
    void judgeNext();

    std::vector<rules::Game> m_positions;
    std::vector<int> m_moves;
    rules::SearchLimits m_limits;
    mutable std::mutex m_mutex;
    std::vector<Judgement> m_done; // the first m_done.size() moves, in order
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace review
