/*
 * Derives the seed of each game in a run and tabulates how often the deal brings each kind. The
 * weights are counted from dealKind itself, so they follow its rules, and dealShares turns them
 * into six tables built on the first call and then shared.
 */
#include "game/rules/Deal.h"

namespace rules {

std::uint64_t gameSeed(std::uint64_t seed, std::uint64_t index) {
    if (index == 0) {
        return seed;
    }
    DealRandom mix(seed ^ (index * 0xD1B54A32D192ED03ULL));
    return mix.next();
}

std::array<int, 17> dealWeights(int score, int level) {
    std::array<int, 17> weights{};
    for (int a = 0; a < kDealRange; ++a) {
        // At score 0 and level 1, draws 800 to 999 fall through to a % 5 + 1, adding 40 to each of
        // kinds 1 to 5; kind 1 gets 140.
        ++weights[static_cast<std::size_t>(dealKind(a, score, level))];
    }
    return weights;
}

const DealShares& dealShares(int score, int level) {
    static const std::array<DealShares, 6> tables = [] {
        std::array<DealShares, 6> made{};
        for (int high = 0; high < 2; ++high) {
            for (int band = 0; band < 3; ++band) {
                // One score and level stand for each table: 4001 and 4 fill table 5.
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

} // namespace rules
