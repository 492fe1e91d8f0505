#include "game/rules/Expectimax.h"

#include <algorithm>

namespace rules {

namespace {

constexpr int kTimeCheckNodes = 512; // how often a timed search reads the clock
constexpr double kRareShare = 0.01;  // the wild and the bomb
constexpr int kRareDepth = 2;        // how deep an inner chance level looks at them

// The tuned weights (tools/eval-weights.txt holds the same numbers; a test compares them).
constexpr std::array<double, kEvalWeightCount> kTunedWeights = {64072.3, -20.25,   -2373.05, -177.187, 1125.0,
                                                                2531.25, -71.1912, 607.5,    37.5,     0.0};

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
    return h;
}

} // namespace

std::array<double, kEvalWeightCount> toArray(const EvalWeights& w) {
    return {w.base, w.height, w.inversion, w.gap, w.empty, w.discard, w.full, w.fit, w.run, w.undo};
}

EvalWeights fromArray(const std::array<double, kEvalWeightCount>& v) {
    return EvalWeights{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]};
}

EvalWeights defaultWeights() {
    return fromArray(kTunedWeights);
}

namespace {

// What one column adds to a board's value, but for the card in hand fitting its top. A move
// changes one column only, so the leaves of one position share the other three, and the cards the
// deal may bring share every column.
double columnValue(const Board& board, int c, const EvalWeights& w) {
    const int top = board.top(c);
    if (top == 0) {
        return w.empty;
    }
    double value = w.height * top * top;
    if (top >= kFullSlot) {
        value += w.full;
    }
    bool running = true; // still within the steps down from the top
    for (int s = top; s >= 2; --s) {
        const int below = board.at(c, s - 1).kind;
        const int above = board.at(c, s).kind;
        if (above > below) {
            value += w.inversion * (above - below);
        } else {
            value += w.gap * (below - above - 1);
        }
        running = running && below == above + 1;
        if (running) {
            value += w.run;
        }
    }
    return value;
}

// The value of what does not lie on the board: the constant, discards and undos.
double heldValue(const Counters& counters, const EvalWeights& w) {
    return w.base + w.discard * counters.discards + w.undo * counters.undos;
}

// A column's value with the card in hand fitting its top or not; the base card fits nothing.
double withFit(double column, int topSlot, int topKind, int kind, const EvalWeights& w) {
    return column + (topSlot > 0 && topKind == kind ? w.fit : 0.0);
}

} // namespace

double evaluate(const Game& game, const EvalWeights& w) {
    const Board& board = game.board();
    double value = heldValue(game.counters(), w);
    for (int c = 0; c < kColumns; ++c) {
        value += withFit(columnValue(board, c, w), board.top(c), board.topKind(c), game.current().kind, w);
    }
    return std::max(value, 1.0);
}

Expectimax::Expectimax(const EvalWeights& weights) : m_weights(weights), m_cache(kCacheSize) {}

// One more node, or false once the search is to stop: a node past the budget is never counted.
bool Expectimax::spend() {
    if (m_stopped || (m_budget > 0 && m_nodes >= m_budget)) {
        m_stopped = true;
        return false;
    }
    ++m_nodes;
    m_stopped = m_timed && m_nodes % kTimeCheckNodes == 0 && std::chrono::steady_clock::now() >= m_deadline;
    return !m_stopped;
}

// Everything a subtree's value depends on: the board, both known cards, the discards, the
// deal's table and what can still change it (the experience while the level is below the last
// band), the undos and the undo items in hand when they are weighed, and the depth left.
std::uint64_t Expectimax::keyOf(const Game& game, int depth) const {
    const Board& board = game.board();
    std::uint64_t h = 0x243F6A8885A308D3ULL;
    for (int c = 0; c < kColumns; ++c) {
        for (int s = 1; s <= board.top(c); ++s) {
            h = mix(h, static_cast<std::uint64_t>(board.at(c, s).kind + 1) |
                           (board.at(c, s).undoItem ? 64u : 0u));
        }
        h = mix(h, 0xFF);
    }
    const Counters& counters = game.counters();
    h = mix(h, static_cast<std::uint64_t>(game.current().kind + 1) |
                   (static_cast<std::uint64_t>(game.next().kind + 1) << 8) |
                   (static_cast<std::uint64_t>(std::min(counters.discards, 255)) << 16) |
                   (static_cast<std::uint64_t>(dealTable(counters.score, counters.level)) << 24) |
                   (static_cast<std::uint64_t>(depth) << 32));
    if (counters.level <= kLevelForBomb) {
        h = mix(h,
                static_cast<std::uint64_t>(counters.level) << 32 | static_cast<std::uint32_t>(counters.exp));
    }
    if (m_weights.undo != 0.0) {
        const std::uint64_t items = (game.current().undoItem ? 1u : 0u) | (game.next().undoItem ? 2u : 0u);
        h = mix(h, (static_cast<std::uint64_t>(counters.undos) << 2 | items) + 0x5151);
    }
    return h;
}

// The value still to come once a move is made on `after`, `depth` moves counted from it
// included: the card now in hand is known, the one after it is the deal's.
double Expectimax::afterMove(const Game& after, int depth, int dealScore, int dealLevel) {
    if (after.isOver()) {
        return 0.0;
    }
    if (depth <= 1) {
        return evaluate(after, m_weights);
    }
    if (depth == 2) {
        return lastChance(after, dealScore, dealLevel);
    }
    const DealShares& deal = dealShares(dealScore, dealLevel);
    const bool items = m_weights.undo != 0.0 && dealLevel > kLevelForUndoItems;
    const double itemShare = kUndoItemPercent / 100.0;
    // Below the chance level of the moves ranked, the rare cards (the wild and the bomb) are
    // looked at only two moves deep: they weigh a hundredth, and they would cost a quarter of
    // every level.
    const bool inner = depth < m_rootDepth;
    double sum = 0.0;
    Game branch = after;
    for (int i = 0; i < deal.count && !m_stopped; ++i) {
        const int kind = deal.kinds[static_cast<std::size_t>(i)];
        const double share = deal.shares[static_cast<std::size_t>(i)];
        const int below = inner && share < kRareShare ? std::min(depth - 1, kRareDepth) : depth - 1;
        branch.setNext(Card{kind, false});
        if (items && !isSpecial(kind)) {
            sum += share * (1.0 - itemShare) * maxNode(branch, below);
            branch.setNext(Card{kind, true});
            sum += share * itemShare * maxNode(branch, below);
        } else {
            sum += share * maxNode(branch, below);
        }
    }
    return sum;
}

// The best value of the card in hand's moves, `depth` moves deep; 0 when none is left.
double Expectimax::maxNode(const Game& game, int depth) {
    const std::uint64_t key = keyOf(game, depth);
    Entry& entry = m_cache[key & (kCacheSize - 1)];
    if (entry.generation == m_generation && entry.key == key) {
        return entry.value;
    }
    const int score = game.counters().score;
    const int level = game.counters().level;
    double best = 0.0;
    for (int c = 0; c < kColumns && !m_stopped; ++c) {
        if (!game.canPlace(c) || !spend()) {
            continue;
        }
        Game after = game;
        static_cast<void>(after.placeDealt(c, Card{}));
        best = std::max(best, (after.counters().score - score) + afterMove(after, depth, score, level));
    }
    if (game.counters().discards > 0 && !m_stopped && spend()) {
        Game after = game;
        static_cast<void>(after.discardDealt(Card{}));
        best = std::max(best, afterMove(after, depth, score, level));
    }
    if (!m_stopped) {
        entry = Entry{key, m_generation, best};
    }
    return best;
}

namespace {

// The boards the card in hand's moves leave at the last chance level, each kept as what the
// evaluation reads of it, so that every card the deal may bring next is weighed on them at once.
class LastLeaves {
public:
    LastLeaves(const Game& after, const EvalWeights& w) : m_after(after), m_w(w) {
        for (int c = 0; c < kColumns; ++c) {
            m_unchanged[static_cast<std::size_t>(c)] = columnValue(after.board(), c, w);
        }
    }

    // The board after a move that changed column `changed` (−1: none, a discard).
    void keep(const Game& moved, int changed) {
        Leaf& leaf = m_leaves[static_cast<std::size_t>(m_count++)];
        leaf.points = moved.counters().score - m_after.counters().score;
        leaf.held = heldValue(moved.counters(), m_w);
        leaf.columns = m_unchanged;
        if (changed >= 0) {
            leaf.columns[static_cast<std::size_t>(changed)] = columnValue(moved.board(), changed, m_w);
        }
        for (int c = 0; c < kColumns; ++c) {
            leaf.tops[static_cast<std::size_t>(c)] = moved.board().top(c);
            leaf.topKinds[static_cast<std::size_t>(c)] = moved.board().topKind(c);
        }
    }

    // The chance node over the deal: for each card, the best of the moves kept.
    double weigh(const DealShares& deal, bool items) const {
        const double itemShare = kUndoItemPercent / 100.0;
        double sum = 0.0;
        for (int i = 0; i < deal.count; ++i) {
            const int kind = deal.kinds[static_cast<std::size_t>(i)];
            const double share = deal.shares[static_cast<std::size_t>(i)];
            double best = 0.0;
            for (int l = 0; l < m_count; ++l) {
                const Leaf& leaf = m_leaves[static_cast<std::size_t>(l)];
                best = std::max(best, leaf.points + value(leaf, kind));
            }
            // An undo item on the next card changes nothing until it is played.
            if (items && !isSpecial(kind)) {
                sum += share * (1.0 - itemShare) * best;
                sum += share * itemShare * best;
            } else {
                sum += share * best;
            }
        }
        return sum;
    }

private:
    struct Leaf {
        int points = 0;
        double held = 0.0;
        std::array<double, kColumns> columns{};
        std::array<int, kColumns> tops{};
        std::array<int, kColumns> topKinds{};
    };

    // A leaf's value once `kind` is in hand: nothing when no column takes it, else the evaluation.
    double value(const Leaf& leaf, int kind) const {
        bool over = !isSpecial(kind);
        for (std::size_t c = 0; c < leaf.tops.size() && over; ++c) {
            over = leaf.tops[c] >= kFullSlot && leaf.topKinds[c] != kind;
        }
        if (over) {
            return 0.0;
        }
        double sum = leaf.held;
        for (std::size_t c = 0; c < leaf.columns.size(); ++c) {
            sum += withFit(leaf.columns[c], leaf.tops[c], leaf.topKinds[c], kind, m_w);
        }
        return std::max(sum, 1.0);
    }

    const Game& m_after;
    const EvalWeights& m_w;
    std::array<double, kColumns> m_unchanged{};
    std::array<Leaf, kColumns + 1> m_leaves{};
    int m_count = 0;
};

} // namespace

// afterMove two moves deep: the card in hand's moves are the same whatever the deal brings
// next, so each is played once; what the next card changes (whether it fits a top, whether it can
// be placed at all) is weighed for each card of the deal on the boards those moves leave. The
// values are those of a chance node over maxNode one move deep, in the same arithmetic.
double Expectimax::lastChance(const Game& after, int dealScore, int dealLevel) {
    LastLeaves leaves(after, m_weights);
    for (int c = 0; c < kColumns && !m_stopped; ++c) {
        if (!after.canPlace(c) || !spend()) {
            continue;
        }
        Game moved = after;
        static_cast<void>(moved.placeDealt(c, Card{}));
        leaves.keep(moved, c);
    }
    if (after.counters().discards > 0 && !m_stopped && spend()) {
        Game moved = after;
        static_cast<void>(moved.discardDealt(Card{}));
        leaves.keep(moved, -1);
    }
    return leaves.weigh(dealShares(dealScore, dealLevel),
                        m_weights.undo != 0.0 && dealLevel > kLevelForUndoItems);
}

std::vector<RankedMove> Expectimax::rankAt(const Game& game, int depth) {
    m_rootDepth = depth;
    std::vector<RankedMove> ranked;
    const int score = game.counters().score;
    const int level = game.counters().level;
    for (int c = 0; c < kColumns; ++c) {
        if (!game.canPlace(c) || !spend()) {
            continue;
        }
        Game after = game;
        static_cast<void>(after.placeDealt(c, Card{}));
        ranked.push_back({c, (after.counters().score - score) + afterMove(after, depth, score, level)});
    }
    if (game.counters().discards > 0 && !ranked.empty() && spend()) {
        Game after = game;
        static_cast<void>(after.discardDealt(Card{}));
        ranked.push_back({kDiscardMove, afterMove(after, depth, score, level)});
    }
    // Stable: equal values keep the column order, the discard last.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const RankedMove& a, const RankedMove& b) { return a.expected > b.expected + 1e-9; });
    return ranked;
}

SearchResult Expectimax::search(const Game& game, const SearchLimits& limits) {
    ++m_generation;
    m_nodes = 0;
    m_stopped = false;
    m_budget = limits.nodes;
    if (m_budget <= 0 && limits.depth <= 0 && limits.milliseconds <= 0) {
        m_budget = kHintBudget;
    }
    m_timed = limits.milliseconds > 0;
    m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limits.milliseconds);
    const int maxDepth = limits.depth > 0 ? std::min(limits.depth, kMaxSearchDepth) : kMaxSearchDepth;

    SearchResult result;
    // Depth 1 is never cut short: every board gets a move.
    const std::int64_t budget = m_budget;
    m_budget = 0;
    const bool timed = m_timed;
    m_timed = false;
    result.moves = rankAt(game, 1);
    result.depth = 1;
    m_budget = budget;
    m_timed = timed;

    // Each level is expected to cost as many times the last as the last cost the one before (at
    // first, one move for each card the deal can bring).
    std::int64_t lastCost = std::max<std::int64_t>(m_nodes, 1);
    double growth = 8.0;
    for (int depth = 2; depth <= maxDepth && !result.moves.empty(); ++depth) {
        const std::int64_t before = m_nodes;
        const auto expected = static_cast<std::int64_t>(static_cast<double>(lastCost) * growth);
        if (m_budget > 0 && before + expected > m_budget) {
            break;
        }
        std::vector<RankedMove> ranked = rankAt(game, depth);
        if (m_stopped) {
            break;
        }
        result.moves = std::move(ranked);
        result.depth = depth;
        const std::int64_t cost = std::max<std::int64_t>(m_nodes - before, 1);
        growth = std::max(2.0, static_cast<double>(cost) / static_cast<double>(lastCost));
        lastCost = cost;
    }
    result.nodes = m_nodes;
    return result;
}

int Expectimax::bestMove(const Game& game, const SearchLimits& limits) {
    const SearchResult result = search(game, limits);
    return result.moves.empty() ? -1 : result.moves.front().move;
}

} // namespace rules
