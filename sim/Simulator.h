#pragma once

// Whole games on the rules' model alone, on as many threads as asked; the results depend only on
// the options, never on the number of threads.
#include "game/rules/Expectimax.h"
#include "game/rules/Game.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace sim {

enum class Policy { Random, Greedy, Lookahead, Expectimax };

const char* policyName(Policy policy);

struct Options {
    int games = 1000;
    std::uint64_t seed = 0;
    Policy policy = Policy::Greedy;
    int depth = 3; // lookahead: its horizon; expectimax: a cap on its deepening (0: none)
    std::int64_t budget = rules::kHintBudget; // expectimax: nodes per move (0: none)
    int budgetMs = 0;                         // expectimax: a time cap per move (0: none)
    rules::EvalWeights weights = rules::defaultWeights();
    int level = 5;
    int jobs = 1;
    bool trace = false;
};

struct GameResult {
    int score = 0;
    bool made2048 = false;
    int longestChain = 0;
    int cards = 0; // placements and discards
};

struct Summary {
    int games = 0;
    double mean = 0.0;
    double median = 0.0;
    int p90 = 0;
    int max = 0;
    double reached2048 = 0.0; // share of games that made a 2048
    int maxChain = 0;
    double meanCards = 0.0;
    double gamesPerSecond = 0.0;
};

// The counters a simulated game starts with: the level asked, two discards, no undos.
rules::Counters startCounters(const Options& options);

// Plays game `index` of the run; with `trace`, appends one line per move.
GameResult playGame(const Options& options, int index, std::string* trace);

// An allocator that leaves plain numbers unwritten when a vector is sized, so that each thread
// writes its own games' part first (4 000 000 scores are 16 MB, which one thread would otherwise
// fill with zeros before any game is played).
template <class T> struct Unfilled {
    using value_type = T;
    Unfilled() = default;
    template <class U> explicit Unfilled(const Unfilled<U>& /*other*/) noexcept {}
    T* allocate(std::size_t n) { return std::allocator<T>{}.allocate(n); }
    void deallocate(T* p, std::size_t n) noexcept { std::allocator<T>{}.deallocate(p, n); }
    template <class U> void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(place)) U;
    }
    template <class U, class... Args> void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
    template <class U> bool operator==(const Unfilled<U>& /*other*/) const noexcept { return true; }
};

// What a run keeps of its games: every score in game order (the median and p90 need them all)
// and the sums of the rest.
struct RunResults {
    std::vector<int, Unfilled<int>> scores;
    int made2048 = 0; // games that made a 2048
    int maxChain = 0;
    std::int64_t cards = 0;
};

// Plays every game of the run on `options.jobs` threads. `traceLine` receives each game's trace
// in game order; `done` counts finished games as they finish, a batch at a time.
RunResults playAll(const Options& options, const std::function<void(const std::string&)>& traceOut,
                   std::atomic<int>* done);

Summary summarize(const RunResults& results, double seconds);

} // namespace sim
