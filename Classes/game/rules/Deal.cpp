#include "game/rules/Deal.h"

namespace rules {

std::uint64_t gameSeed(std::uint64_t seed, std::uint64_t index) {
    if (index == 0) {
        return seed;
    }
    DealRandom mix(seed ^ (index * 0xD1B54A32D192ED03ULL));
    return mix.next();
}

CardNum dealKind(int a, int score, int level) {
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

std::array<int, 17> dealWeights(int score, int level) {
    std::array<int, 17> weights{};
    for (int a = 0; a < kDealRange; ++a) {
        ++weights[static_cast<std::size_t>(dealKind(a, score, level))];
    }
    return weights;
}

const DealShares& dealShares(int score, int level) {
    static const std::array<DealShares, 6> tables = [] {
        std::array<DealShares, 6> made{};
        for (int high = 0; high < 2; ++high) {
            for (int band = 0; band < 3; ++band) {
                const int tableScore = high != 0 ? kScoreFor64 + 1 : 0;
                const int tableLevel = band + kLevelForWild;
                const std::array<int, 17> weights = dealWeights(tableScore, tableLevel);
                DealShares& table = made[static_cast<std::size_t>(dealTable(tableScore, tableLevel))];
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
    return tables[static_cast<std::size_t>(dealTable(score, level))];
}

int levelExp(int level) {
    // Each step wraps like the 32-bit signed product it stands for, without undefined behaviour.
    const auto wrap = [](std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); };
    const std::int32_t times5000 = wrap(static_cast<std::int64_t>(level) * 5000);
    const std::int32_t product =
        wrap(static_cast<std::int64_t>(times5000) * (static_cast<std::int64_t>(level) + 1));
    return product / 2;
}

} // namespace rules
