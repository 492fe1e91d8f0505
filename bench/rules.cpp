// The rules' model on one core: placements per second, whole games per second for each policy
// of the simulator, and the hint's latency on a mid-game board.
#include "Simulator.h"

#include "game/rules/Lookahead.h"

#include <benchmark/benchmark.h>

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
        game.place(rules::greedyColumn(game), events);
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

// A mid-game board: 40 greedy moves into a seeded game, every column taken, a discard left.
rules::Game midGame() {
    rules::Game game(7);
    game.start(rules::Counters{0, 5, 0, 0, 2, 0});
    rules::Events events;
    for (int move = 0; move < 40 && !game.isOver(); ++move) {
        game.place(rules::greedyColumn(game), events);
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
