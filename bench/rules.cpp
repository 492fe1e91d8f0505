// The rules' model on one core: placements per second, whole games per second for each policy
// of the simulator, and the hint's latency on a mid-game board.
#include "Simulator.h"

#include "game/rules/Lookahead.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

namespace {

// Greedy games back to back: every placement the model plays, chains and clears included.
void modelPlacements(benchmark::State& state) {
    std::uint64_t seed = 1;
    rules::Game game(seed);
    game.start(rules::Counters{0, 5, 0, 0, 2, 0});
    rules::Events events;
    std::int64_t placements = 0;
    for (auto _ : state) {
        if (game.isOver()) {
            game = rules::Game(++seed);
            game.start(rules::Counters{0, 5, 0, 0, 2, 0});
        }
        static_cast<void>(game.place(rules::greedyColumn(game), events));
        benchmark::DoNotOptimize(events.size());
        ++placements;
    }
    state.SetItemsProcessed(placements);
}
BENCHMARK(modelPlacements);

// Whole games of one policy, one after the other on one core (argument: policy, depth).
void wholeGames(benchmark::State& state) {
    sim::Options options;
    options.policy = static_cast<sim::Policy>(state.range(0));
    options.depth = static_cast<int>(state.range(1));
    options.seed = 2026;
    int index = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sim::playGame(options, index++, nullptr));
    }
    state.SetItemsProcessed(index);
    state.SetLabel(sim::policyName(options.policy));
}
BENCHMARK(wholeGames)
    ->Args({static_cast<int>(sim::Policy::Random), 0})
    ->Args({static_cast<int>(sim::Policy::Greedy), 0})
    ->Args({static_cast<int>(sim::Policy::Lookahead), 2})
    ->Args({static_cast<int>(sim::Policy::Lookahead), 3})
    ->Unit(benchmark::kMicrosecond);

// The yardstick of the simulator's speed: a random player written as one loop over plain arrays
// from the same rules (the same deal, the same draws, the same policy numbers), with nothing a
// screen or a trace would need. Its scores are the simulator's random games', checked below.
constexpr std::uint64_t kPolicySalt = 0x9C1B2E7D5F3A4C61ULL; // the simulator's

// With `simDraws` the loop makes its draws as the model and the simulator make them (the same
// numbers): the kind read from the table kDealKinds instead of dealKind's comparisons, and the
// column picked with DealRandom::belowFour instead of below. The two loops then differ only in
// what the model keeps besides the board and in how it is called.
template <bool simDraws> int kindFor(int a, int score, int level) {
    return simDraws ? rules::dealtKind(a, score, level) : rules::dealKind(a, score, level);
}
template <bool simDraws> std::size_t pickOf(rules::DealRandom& policy, int count) {
    return static_cast<std::size_t>(simDraws ? policy.belowFour(count) : policy.below(count));
}

template <bool simDraws> int plainRandomGame(std::uint64_t seed) {
    rules::DealRandom deal(seed);
    rules::DealRandom policy(seed ^ kPolicySalt);
    std::array<std::array<int, rules::kSlots>, rules::kColumns> kinds{};
    std::array<int, rules::kColumns> tops{};
    int score = 0;
    const int level = 5; // no band of the deal changes above it
    const auto draw = [&](bool item) {
        const int kind = kindFor<simDraws>(deal.below(rules::kDealRange), score, level);
        if (item && !rules::isSpecial(kind)) {
            deal.below(100);
        }
        return kind;
    };
    int current = draw(false);
    int next = draw(false);
    for (;;) {
        std::array<int, rules::kColumns> legal{};
        int count = 0;
        for (int c = 0; c < rules::kColumns; ++c) {
            const auto i = static_cast<std::size_t>(c);
            const int slot = tops[i] + 1;
            if (slot <= 9 || (slot == 10 && (kinds[i][9] == current || rules::isSpecial(current)))) {
                legal[static_cast<std::size_t>(count++)] = c;
            }
        }
        if (count == 0) {
            return score;
        }
        const auto c = static_cast<std::size_t>(legal[pickOf<simDraws>(policy, count)]);
        const int dealt = draw(true);
        int kind = current;
        current = next;
        next = dealt;
        if (kind == CARD_NUM_BOMB) {
            tops[c] = 0;
        } else {
            if (kind == CARD_NUM_WILD) {
                kind = tops[c] == 0 ? CARD_NUM_64 : kinds[c][static_cast<std::size_t>(tops[c])];
            }
            int slot = ++tops[c];
            kinds[c][static_cast<std::size_t>(slot)] = kind;
            for (int chain = 1; slot >= 2 && kinds[c][static_cast<std::size_t>(slot - 1)] == kind; ++chain) {
                score += rules::scoreValue(kind) * chain * 2;
                slot = --tops[c];
                kinds[c][static_cast<std::size_t>(slot)] = ++kind;
                if (kind == CARD_NUM_2048) {
                    tops[c] = 0;
                    break;
                }
            }
        }
        bool over = !rules::isSpecial(current);
        for (std::size_t i = 0; i < tops.size() && over; ++i) {
            over = tops[i] >= rules::kFullSlot && kinds[i][static_cast<std::size_t>(tops[i])] != current;
        }
        if (over) {
            return score;
        }
    }
}

template <bool simDraws> void plainGames(benchmark::State& state) {
    sim::Options options;
    options.policy = sim::Policy::Random;
    options.seed = 2026;
    for (int i = 0; i < 200; ++i) {
        if (plainRandomGame<simDraws>(rules::gameSeed(2026, static_cast<std::uint64_t>(i))) !=
            sim::playGame(options, i, nullptr).score) {
            state.SkipWithError("the plain loop and the simulator disagree");
            return;
        }
    }
    std::uint64_t index = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(plainRandomGame<simDraws>(rules::gameSeed(2026, index++)));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(index));
}

// The yardstick, written from the rules as they read: dealKind and DealRandom::below.
void plainRandomGames(benchmark::State& state) {
    plainGames<false>(state);
}
BENCHMARK(plainRandomGames)->Unit(benchmark::kMicrosecond);

// The same loop with the simulator's draws: what the model's bookkeeping and calls cost.
void plainRandomGamesSimDraws(benchmark::State& state) {
    plainGames<true>(state);
}
BENCHMARK(plainRandomGamesSimDraws)->Unit(benchmark::kMicrosecond);

// A mid-game board: 40 greedy moves into a seeded game, every column taken, a discard left.
rules::Game midGame() {
    rules::Game game(7);
    game.start(rules::Counters{0, 5, 0, 0, 2, 0});
    rules::Events events;
    for (int move = 0; move < 40 && !game.isOver(); ++move) {
        static_cast<void>(game.place(rules::greedyColumn(game), events));
    }
    return game;
}

void hintLatency(benchmark::State& state) {
    const rules::Game game = midGame();
    if (game.isOver()) {
        state.SkipWithError("the seeded game ended before the middle");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(rules::rankMoves(game, static_cast<int>(state.range(0))));
    }
}
BENCHMARK(hintLatency)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
