#include "game/rules/Lookahead.h"

#include <algorithm>
#include <array>

namespace rules {

namespace {

// The points placing the card in hand on `column` scores at once, by the model's own move.
int pointsNow(const Game& game, int column) {
    Game trial = game;
    static_cast<void>(trial.placeDealt(column, Card{}));
    return trial.counters().score - game.counters().score;
}

// The best immediate points of `kind` over the columns (the last move of a horizon).
double bestNow(const Game& game) {
    int best = 0;
    for (int c = 0; c < kColumns; ++c) {
        if (game.canPlace(c)) {
            best = std::max(best, pointsNow(game, c));
        }
    }
    return best;
}

double search(const Game& game, int depth);

// The value of a move already made on `after` (with `points` scored by it) and `depth` − 1
// levels still to look: the next known card moves next, then the deal decides.
double continuation(const Game& after, int depth, int scoreAtDeal, int levelAtDeal) {
    if (depth <= 1 || after.isOver()) {
        return 0.0;
    }
    if (depth == 2) {
        return bestNow(after); // the card after that is never played within the horizon
    }
    const DealShares& deal = dealShares(scoreAtDeal, levelAtDeal);
    double sum = 0.0;
    Game branch = after;
    for (int i = 0; i < deal.count; ++i) {
        branch.setNext(Card{deal.kinds[static_cast<std::size_t>(i)], false});
        sum += deal.shares[static_cast<std::size_t>(i)] * search(branch, depth - 1);
    }
    return sum;
}

// The value of the best move of the card in hand, `depth` levels deep.
double search(const Game& game, int depth) {
    if (depth <= 1) {
        return bestNow(game);
    }
    double best = 0.0;
    const int score = game.counters().score;
    const int level = game.counters().level;
    for (int c = 0; c < kColumns; ++c) {
        Game after = game;
        if (!after.placeDealt(c, Card{})) {
            continue;
        }
        const double value = (after.counters().score - score) + continuation(after, depth, score, level);
        best = std::max(best, value);
    }
    if (game.counters().discards > 0) {
        Game after = game;
        static_cast<void>(after.discardDealt(Card{}));
        best = std::max(best, continuation(after, depth, score, level));
    }
    return best;
}

} // namespace

std::vector<RankedMove> rankMoves(const Game& game, int depth) {
    depth = std::max(depth, 1);
    std::vector<RankedMove> ranked;
    const int score = game.counters().score;
    const int level = game.counters().level;
    for (int c = 0; c < kColumns; ++c) {
        Game after = game;
        if (!after.placeDealt(c, Card{})) {
            continue;
        }
        ranked.push_back({c, (after.counters().score - score) + continuation(after, depth, score, level)});
    }
    if (game.counters().discards > 0 && !ranked.empty()) {
        Game after = game;
        static_cast<void>(after.discardDealt(Card{}));
        ranked.push_back({kDiscardMove, continuation(after, depth, score, level)});
    }
    // Stable: equal values keep the column order, the discard last.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const RankedMove& a, const RankedMove& b) { return a.expected > b.expected + 1e-9; });
    return ranked;
}

int bestMove(const Game& game, int depth) {
    if (depth <= 1) {
        return greedyColumn(game);
    }
    const std::vector<RankedMove> ranked = rankMoves(game, depth);
    return ranked.empty() ? -1 : ranked.front().move;
}

int greedyColumn(const Game& game) {
    int best = -1;
    int bestPoints = -1;
    for (int c = 0; c < kColumns; ++c) {
        if (!game.canPlace(c)) {
            continue;
        }
        const int points = pointsNow(game, c);
        if (points > bestPoints) {
            best = c;
            bestPoints = points;
        }
    }
    return best;
}

} // namespace rules
