/*
 * Replays a recorded game into positions and judges its moves in order, on a thread of its own or,
 * under Emscripten, one per step() call. The judge works on its own copy of positions and moves;
 * the growing list m_done is guarded by the mutex, and its size is also the index of the next move
 * to judge. Readers therefore see the judgements made so far from the first move on.
 */
#include "game/ReviewJudges.h"

namespace review {

namespace {

#ifdef __EMSCRIPTEN__
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif

} // namespace

std::optional<ReviewGame> reviewGameOf(const rules::GameRecord& record, std::string& damage) {
    std::optional<rules::Replay> replayed = rules::replay(record, damage);
    if (!replayed) {
        return std::nullopt;
    }
    ReviewGame game{std::move(replayed->positions), {}};
    for (const rules::RecordedMove& move : record.moves) {
        game.moves.push_back(move.move);
    }
    return game;
}

rules::ReviewSummary summarise(const std::vector<Judgement>& judgements) {
    rules::ReviewSummary summary;
    for (const Judgement& judgement : judgements) {
        // A move marked None counts nowhere: Best, None, Mistake gives judged 2, bestOrGood 1 and
        // mistakes 1.
        if (judgement.mark == Mark::None) {
            continue;
        }
        ++summary.judged;
        summary.bestOrGood += judgement.mark == Mark::Best || judgement.mark == Mark::Good ? 1 : 0;
        summary.mistakes += judgement.mark == Mark::Mistake ? 1 : 0;
        summary.bigMistakes += judgement.mark == Mark::BigMistake ? 1 : 0;
    }
    return summary;
}

ReviewJudges::ReviewJudges(const ReviewGame& game, const rules::SearchLimits& limits)
    : m_positions(game.positions), m_moves(game.moves), m_limits(limits) {
    // There is one position more than moves, so 5 positions with 6 moves keep 4 moves. The empty
    // case is apart because 0 - 1 would wrap round to a huge size.
    m_moves.resize(std::min(m_moves.size(), m_positions.empty() ? 0 : m_positions.size() - 1));
    if (kThreads) {
        // Started last, when the moves are trimmed and the members the lambda reads are built.
        m_thread = std::thread([this] {
            while (!m_stop.load() && !finished()) {
                judgeNext();
            }
        });
    }
}

ReviewJudges::~ReviewJudges() {
    // The flag is looked at only between moves, so join() waits out the search in progress.
    // Destroying a joinable std::thread would end the program.
    m_stop.store(true);
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void ReviewJudges::step() {
    if (!kThreads && !finished()) {
        judgeNext();
    }
}

void ReviewJudges::judgeNext() {
    std::size_t index = 0;
    {
        // Locked only to read the size here and to append below, so readers need not wait for the
        // search in between. The index stays right because one caller at a time runs judgeNext().
        const std::lock_guard lock(m_mutex);
        index = m_done.size();
    }
    const int played = m_moves[index];
    // A discard made with none left had one refilled first (a video, see rules::replay): it is
    // judged so, not as a move the position does not allow.
    rules::Game position = m_positions[index];
    if (played == rules::kDiscardMove && position.counters().discards < 1) {
        position.counters().discards = 1;
    }
    rules::Expectimax player;
    const Judgement judgement =
        rules::judgeMove(position, played, position.current().kind, player, m_limits.nodes);
    const std::lock_guard lock(m_mutex);
    m_done.push_back(judgement);
}

std::optional<Judgement> ReviewJudges::get(std::size_t index) const {
    const std::lock_guard lock(m_mutex);
    if (index < m_done.size()) {
        return m_done[index];
    }
    return std::nullopt;
}

std::size_t ReviewJudges::judgedCount() const {
    const std::lock_guard lock(m_mutex);
    return m_done.size();
}

bool ReviewJudges::finished() const {
    const std::lock_guard lock(m_mutex);
    return m_done.size() >= m_moves.size();
}

std::vector<Judgement> ReviewJudges::all() const {
    const std::lock_guard lock(m_mutex);
    // The sizes are compared here because finished() would lock the same non-recursive mutex
    // again.
    return m_done.size() >= m_moves.size() ? m_done : std::vector<Judgement>{};
}

} // namespace review
