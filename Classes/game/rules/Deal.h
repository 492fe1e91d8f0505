#pragma once

// The deal: which kind the next card has and whether it carries an undo item. Plain data and
// functions, shared by the play screen, the simulator and the hint.
#include "card/CardNum.h"

#include <array>
#include <cstdint>

namespace rules {

// The deal's own random source: a fixed 64-bit generator (SplitMix64) and an unbiased mapping
// of its numbers onto 0 … n − 1, both written here, so that one seed deals the same cards with
// every compiler and standard library. Nothing but the deal draws from it.
class DealRandom {
public:
    explicit DealRandom(std::uint64_t seed = 0) : m_state(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // A uniform integer in 0 … n − 1 (n ≥ 1): the raw numbers below 2^64 mod n are drawn again,
    // so every value has the same share of what is left.
    int below(int n) {
        const auto range = static_cast<std::uint64_t>(n);
        const std::uint64_t rejectBelow = (0 - range) % range;
        std::uint64_t x = next();
        while (x < rejectBelow) {
            x = next();
        }
        return static_cast<int>(x % range);
    }

    // below(n), the same number from the same draws, without its two divisions when n is 1, 2,
    // 3 or 4 (a column among those that take the card): 2^64 is a multiple of 1, 2 and 4, so
    // nothing is drawn again, and one more than a multiple of 3, so only a raw 0 is.
    int belowFour(int n) {
        if (n < 1 || n > 4) {
            return below(n);
        }
        std::uint64_t x = next();
        switch (n) {
        case 1:
            return 0;
        case 2:
            return static_cast<int>(x & 1U);
        case 3:
            while (x == 0) {
                x = next();
            }
            return static_cast<int>(x % 3);
        default:
            return static_cast<int>(x & 3U);
        }
    }

    std::uint64_t state() const { return m_state; }

private:
    std::uint64_t m_state;
};

// The seed of game `index` of a run seeded with `seed`: game 0 plays with the seed itself.
std::uint64_t gameSeed(std::uint64_t seed, std::uint64_t index);

// Deal weights of 2, 4, 8, 16, 32, 64, wild and bomb; their running sums bound the draw.
inline constexpr std::array<int, 8> kDealBounds = {100, 250, 430, 620, 800, 990, 995, 1000};
inline constexpr int kDealRange = 1000;
inline constexpr int kScoreFor64 = 4000; // strictly above
inline constexpr int kLevelForWild = 2;  // strictly above
inline constexpr int kLevelForBomb = 3;  // strictly above
inline constexpr int kUndoItemPercent = 1;
inline constexpr int kLevelForUndoItems = 1; // strictly above

// The kind for the draw `a` (0 … 999) at this running score and level.
constexpr CardNum dealKind(int a, int score, int level) {
    if (a < kDealBounds[0]) {
        return CARD_NUM_2;
    }
    if (a < kDealBounds[1]) {
        return CARD_NUM_4;
    }
    if (a < kDealBounds[2]) {
        return CARD_NUM_8;
    }
    if (a < kDealBounds[3]) {
        return CARD_NUM_16;
    }
    if (a < kDealBounds[4]) {
        return CARD_NUM_32;
    }
    if (a < kDealBounds[5] && score > kScoreFor64) {
        return CARD_NUM_64;
    }
    if (a >= kDealBounds[5] && a < kDealBounds[6] && level > kLevelForWild) {
        return CARD_NUM_WILD;
    }
    if (a >= kDealBounds[6] && a < kDealBounds[7] && level > kLevelForBomb) {
        return CARD_NUM_BOMB;
    }
    return static_cast<CardNum>(a % 5 + 1);
}

// Which of the six tables the deal uses at this score and level (0 … 5): the deal changes only
// with the score above 4000 and the level above 2 and 3.
constexpr int dealTable(int score, int level) {
    const int band = level > kLevelForBomb ? 2 : (level > kLevelForWild ? 1 : 0);
    return (score > kScoreFor64 ? 3 : 0) + band;
}

// dealKind for every draw of each of the six tables, made when compiling. The model deals from
// it: a draw is random, so the comparisons of dealKind go the way the processor guessed only
// about half the time, and a wrong guess costs more than this table's read.
inline constexpr auto kDealKinds = [] {
    std::array<std::array<std::int8_t, kDealRange>, 6> kinds{};
    for (int high = 0; high < 2; ++high) {
        for (int band = 0; band < 3; ++band) {
            const int score = high != 0 ? kScoreFor64 + 1 : 0;
            const int level = band + kLevelForWild;
            for (int a = 0; a < kDealRange; ++a) {
                kinds[static_cast<std::size_t>(dealTable(score, level))][static_cast<std::size_t>(a)] =
                    static_cast<std::int8_t>(dealKind(a, score, level));
            }
        }
    }
    return kinds;
}();

// The same kind as dealKind(a, score, level), read from kDealKinds.
inline CardNum dealtKind(int a, int score, int level) {
    return static_cast<CardNum>(
        kDealKinds[static_cast<std::size_t>(dealTable(score, level))][static_cast<std::size_t>(a)]);
}

// The share (per 1000) of each kind in the deal at this score and level, indexed by kind.
std::array<int, 17> dealWeights(int score, int level);

// The deal's distribution as (kind, share) pairs, the shares summing to 1, for each of the six
// tables (made once).
struct DealShares {
    std::array<int, 8> kinds{};
    std::array<double, 8> shares{};
    int count = 0;
};
const DealShares& dealShares(int score, int level);

// Whether a numbered card dealt with the undo-item draw `draw` (0 … 99) carries an undo item.
inline bool undoItemFor(int draw, int level) {
    return draw % 100 < kUndoItemPercent && level > kLevelForUndoItems;
}

// Ten times the face value for kinds 1 … 11, nothing for the others.
inline int scoreValue(int kind) {
    return kind >= CARD_NUM_2 && kind <= CARD_NUM_2048 ? 10 << kind : 0;
}

inline bool isSpecial(int kind) {
    return kind == CARD_NUM_WILD || kind == CARD_NUM_BOMB;
}

// Kinds a dealt or merged card can have, and so the only ones a board may hold above slot 0.
inline bool isPlayableKind(int kind) {
    return (kind >= CARD_NUM_2 && kind <= CARD_NUM_2048) || isSpecial(kind);
}

// The experience from `level` to the next: n × 5000 × (n + 1) / 2 in wrapping 32-bit arithmetic.
inline int levelExp(int level) {
    // Each step wraps like the 32-bit signed product it stands for, without undefined behaviour.
    const auto wrap = [](std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); };
    const std::int32_t times5000 = wrap(static_cast<std::int64_t>(level) * 5000);
    const std::int32_t product =
        wrap(static_cast<std::int64_t>(times5000) * (static_cast<std::int64_t>(level) + 1));
    return product / 2;
}

} // namespace rules
