#include "game/ReviewJudges.h"

#include <algorithm>

namespace review {

namespace {

constexpr double kGoodShare = 0.05;
constexpr double kBigShare = 0.20;

#ifdef __EMSCRIPTEN__
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif

} // namespace

Judgement judge(const std::vector<rules::RankedMove>& ranked, int played) {
    Judgement judgement;
    if (played == rules::kUndoMove || ranked.empty()) {
        return judgement;
    }
    const rules::RankedMove& best = ranked.front();
    judgement.best = best.move;
    const auto found = std::find_if(ranked.begin(), ranked.end(),
                                    [played](const rules::RankedMove& move) { return move.move == played; });
    const double value = found != ranked.end() ? found->expected : 0.0;
    judgement.lost = std::max(0.0, best.expected - value);
    const double share = best.expected > 0.0 ? judgement.lost / best.expected : 0.0;
    if (played == best.move || judgement.lost <= 0.0) {
        judgement.mark = Mark::Best;
        judgement.lost = 0.0;
    } else if (share <= kGoodShare) {
        judgement.mark = Mark::Good;
    } else if (share <= kBigShare) {
        judgement.mark = Mark::Mistake;
    } else {
        judgement.mark = Mark::BigMistake;
    }
    return judgement;
}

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

Summary summarise(const std::vector<Judgement>& judgements) {
    Summary summary;
    for (const Judgement& judgement : judgements) {
        if (judgement.mark == Mark::None) {
            continue;
        }
        ++summary.weighed;
        summary.bestOrGood += judgement.mark == Mark::Best || judgement.mark == Mark::Good ? 1 : 0;
        summary.bigMistakes += judgement.mark == Mark::BigMistake ? 1 : 0;
    }
    return summary;
}

ReviewJudges::ReviewJudges(const ReviewGame& game, const rules::SearchLimits& limits)
    : m_positions(game.positions), m_moves(game.moves), m_limits(limits) {
    m_moves.resize(std::min(m_moves.size(), m_positions.empty() ? 0 : m_positions.size() - 1));
    if (kThreads) {
        m_thread = std::thread([this] {
            while (!m_stop.load() && !finished()) {
                judgeNext();
            }
        });
    }
}

ReviewJudges::~ReviewJudges() {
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
        const std::lock_guard lock(m_mutex);
        index = m_done.size();
    }
    const int played = m_moves[index];
    Judgement judgement;
    if (played != rules::kUndoMove) {
        rules::Expectimax player;
        judgement = judge(player.search(m_positions[index], m_limits).moves, played);
    }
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
    return m_done.size() >= m_moves.size() ? m_done : std::vector<Judgement>{};
}

} // namespace review
