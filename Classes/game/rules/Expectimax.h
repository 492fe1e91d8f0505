#pragma once

// The strong player: an expectimax over the deal whose leaves score what a board still allows.
// Max nodes are the moves of the card in hand (each column that takes it, and the discard while
// one is left); chance nodes weigh every card the deal can bring by the deal's own shares at the
// score and level of that moment. It plays through the rules' Game, so every rule is the model's.
// The hint, the simulator and the review of a game use it.
#include "game/rules/Game.h"
#include "game/rules/Lookahead.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

namespace rules {

// The weights of the board evaluation; a leaf's value is in points the board is still expected to
// give. Made by tools/tune-eval on its own seeds, pinned in tools/eval-weights.txt.
struct EvalWeights {
    double base = 0.0;      // any board that still plays
    double height = 0.0;    // per column, times its height squared
    double inversion = 0.0; // per step a card stands above a smaller one (it buries it)
    double gap = 0.0;       // per missing step between a card and the larger one under it
    double empty = 0.0;     // per empty column
    double discard = 0.0;   // per discard left
    double full = 0.0;      // per column with its top in slot 9 or higher
    double fit = 0.0;       // per column whose top card is the kind in hand
    double run = 0.0;       // per card of the steps down from a column's top that one card chains
    double undo = 0.0;      // per undo held; when not zero the deal's undo items become branches
};

inline constexpr int kEvalWeightCount = 10;
std::array<double, kEvalWeightCount> toArray(const EvalWeights& weights);
EvalWeights fromArray(const std::array<double, kEvalWeightCount>& values);

// The weights the game plays with.
EvalWeights defaultWeights();

// The value of a board that still plays (never below 1, so that any such board is worth more
// than a lost one, which is worth 0). The card in hand is the game's current card.
double evaluate(const Game& game, const EvalWeights& weights);

// What a search may spend. A node is one move tried on a copy of the game. With a node budget
// and no time cap the result depends only on the position and the budget; a time cap stops the
// search as the clock says and so may differ from one run to the next.
struct SearchLimits {
    std::int64_t nodes = 0; // 0: no node budget
    int depth = 0;          // 0: deepen as far as the budget goes
    int milliseconds = 0;   // 0: no time cap
};

// The hint's node budget: its 99th-percentile decision takes at most 50 ms on one core
// (bench_hint_latency, the README's table).
inline constexpr std::int64_t kHintBudget = 700000;
inline constexpr int kMaxSearchDepth = 24;

struct SearchResult {
    std::vector<RankedMove> moves; // best first; `expected` is the points still to come
    int depth = 0;                 // moves deep of the deepest iteration completed
    std::int64_t nodes = 0;        // nodes spent, the abandoned iteration included
};

class Expectimax {
public:
    explicit Expectimax(const EvalWeights& weights = defaultWeights());

    // Ranks every legal move of the card in hand by iterative deepening: depth 1, 2, … while
    // the next iteration is expected to fit in the budget; an iteration cut short is dropped.
    // Depth 1 always completes. Ties go to the leftmost column, the discard last; no move at all
    // when the game is over.
    SearchResult search(const Game& game, const SearchLimits& limits);

    // The best move of a search, −1 when the game is over.
    int bestMove(const Game& game, const SearchLimits& limits);

private:
    struct Entry {
        std::uint64_t key = 0;
        std::uint32_t generation = 0;
        double value = 0.0;
    };
    static constexpr std::size_t kCacheSize = std::size_t{1} << 16;

    std::vector<RankedMove> rankAt(const Game& game, int depth);
    double maxNode(const Game& game, int depth);
    double lastChance(const Game& after, int dealScore, int dealLevel);
    double afterMove(const Game& after, int depth, int dealScore, int dealLevel);
    bool spend();
    std::uint64_t keyOf(const Game& game, int depth) const;

    EvalWeights m_weights;
    std::vector<Entry> m_cache;
    std::uint32_t m_generation = 0;
    std::int64_t m_nodes = 0;
    std::int64_t m_budget = 0;
    bool m_timed = false;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_stopped = false;
    int m_rootDepth = 0;
};

} // namespace rules
