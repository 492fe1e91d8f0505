#include "game/rules/Lookahead.h"

#include <algorithm>
#include <array>

namespace rules {

namespace {

// The deal's distribution as (kind, weight per 1000) pairs; it changes only with the score above
// 4000 and the level above 2 and 3, so the six possible tables are made once.
struct Distribution {
    std::array<int, 8> kinds{};
    std::array<double, 8> shares{};
    int count = 0;
};

const Distribution& distributionFor(int score, int level) {
    static const std::array<Distribution, 6> tables = [] {
        std::array<Distribution, 6> made{};
        for (int high = 0; high < 2; ++high) {
            for (int band = 0; band < 3; ++band) {
                const std::array<int, 17> weights =
                    dealWeights(high ? kScoreFor64 + 1 : 0, band + kLevelForWild);
                Distribution& table =
                    made[static_cast<std::size_t>(high) * 3 + static_cast<std::size_t>(band)];
                for (int kind = 0; kind < 17; ++kind) {
                    const int weight = weights[static_cast<std::size_t>(kind)];
                    if (weight > 0) {
                        table.kinds[static_cast<std::size_t>(table.count)] = kind;
                        table.shares[static_cast<std::size_t>(table.count)] = weight / double(kDealRange);
                        ++table.count;
                    }
                }
            }
        }
        return made;
    }();
    const int high = score > kScoreFor64 ? 1 : 0;
    const int band = level > kLevelForBomb ? 2 : (level > kLevelForWild ? 1 : 0);
    return tables[static_cast<std::size_t>(high) * 3 + static_cast<std::size_t>(band)];
}

bool canTake(const Board& board, int column, int kind) {
    const int slot = board.top(column) + 1;
    if (slot <= kMaxSlot - 1) {
        return true;
    }
    return slot == kMaxSlot && (board.topKind(column) == kind || isSpecial(kind));
}

// The best immediate points of `kind` over the columns (the last move of a horizon).
double bestNow(const Game& game) {
    int best = 0;
    for (int c = 0; c < kColumns; ++c) {
        if (canTake(game.board(), c, game.current().kind)) {
            best = std::max(best, placementPoints(game.board(), c, game.current().kind));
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
    const Distribution& deal = distributionFor(scoreAtDeal, levelAtDeal);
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
    Events events;
    const int score = game.counters().score;
    const int level = game.counters().level;
    for (int c = 0; c < kColumns; ++c) {
        Game after = game;
        if (!after.placeDealt(c, Card{}, events)) {
            continue;
        }
        const double value = (after.counters().score - score) + continuation(after, depth, score, level);
        best = std::max(best, value);
    }
    if (game.counters().discards > 0) {
        Game after = game;
        after.discardDealt(Card{});
        best = std::max(best, continuation(after, depth, score, level));
    }
    return best;
}

} // namespace

int placementPoints(const Board& board, int column, int kind) {
    if (kind == CARD_NUM_BOMB) {
        return 0;
    }
    const int landed = board.topKind(column);
    if (kind == CARD_NUM_WILD) {
        kind = landed == CARD_NUM_BASE ? CARD_NUM_64 : landed;
    }
    int points = 0;
    int chain = 0;
    for (int lower = board.top(column); lower >= 1 && board.at(column, lower).kind == kind; --lower) {
        ++chain;
        points += scoreValue(kind) * chain * 2;
        ++kind;
        if (kind == CARD_NUM_2048) {
            break;
        }
    }
    return points;
}

std::vector<RankedMove> rankMoves(const Game& game, int depth) {
    depth = std::max(depth, 1);
    std::vector<RankedMove> ranked;
    Events events;
    const int score = game.counters().score;
    const int level = game.counters().level;
    for (int c = 0; c < kColumns; ++c) {
        Game after = game;
        if (!after.placeDealt(c, Card{}, events)) {
            continue;
        }
        ranked.push_back({c, (after.counters().score - score) + continuation(after, depth, score, level)});
    }
    if (game.counters().discards > 0 && !ranked.empty()) {
        Game after = game;
        after.discardDealt(Card{});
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
        if (!canTake(game.board(), c, game.current().kind)) {
            continue;
        }
        const int points = placementPoints(game.board(), c, game.current().kind);
        if (points > bestPoints) {
            best = c;
            bestPoints = points;
        }
    }
    return best;
}

} // namespace rules
