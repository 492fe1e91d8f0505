// The hint's decision time on one core over many real positions: the positions of games played by
// the strong player (depth 2, level 5, seed 2027), each searched at a node budget, with the
// percentiles of the time one decision takes and the depth it reached. The time is given twice: as
// the clock on the wall saw it, and as the CPU time of the searching thread, which a loaded machine
// leaves alone (it is what the decision takes on a core of its own).
// Usage: bench_hint_latency [POSITIONS] [BUDGET …]   (default 10000 positions, the hint's budget)
#include "game/rules/Expectimax.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

std::vector<rules::Game> positions(std::size_t wanted) {
    std::vector<rules::Game> found;
    rules::Expectimax player;
    rules::Events events;
    for (std::uint64_t index = 0; found.size() < wanted; ++index) {
        rules::Game game(rules::gameSeed(2027, index));
        game.start(rules::Counters{0, 5, 0, 0, 2, 0});
        while (!game.isOver() && found.size() < wanted) {
            found.push_back(game);
            const int move = player.bestMove(game, rules::SearchLimits{0, 2, 0});
            if (move == rules::kDiscardMove) {
                static_cast<void>(game.discard());
            } else {
                static_cast<void>(game.place(move, events));
            }
        }
    }
    return found;
}

double threadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

double percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::lround(share * static_cast<double>(values.size() - 1)));
    return values[rank];
}

} // namespace

int main(int argc, char** argv) {
    const auto count = static_cast<std::size_t>(argc > 1 ? std::atol(argv[1]) : 10000);
    std::vector<std::int64_t> budgets;
    for (int i = 2; i < argc; ++i) {
        budgets.push_back(std::atoll(argv[i]));
    }
    if (budgets.empty()) {
        budgets.push_back(rules::kHintBudget);
    }
    const std::vector<rules::Game> games = positions(std::max<std::size_t>(count, 1));
    std::printf("%10s %9s %9s %9s %9s %9s %9s %9s %7s\n", "budget", "mean ms", "p50 ms", "p99 ms", "max ms",
                "cpu mean", "cpu p99", "nodes", "depth");
    rules::Expectimax player;
    for (const std::int64_t budget : budgets) {
        std::vector<double> times;
        std::vector<double> cpu;
        double nodes = 0.0;
        double depth = 0.0;
        for (const rules::Game& game : games) {
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = threadMilliseconds();
            const rules::SearchResult result = player.search(game, rules::SearchLimits{budget, 0, 0});
            cpu.push_back(threadMilliseconds() - cpuStart);
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            nodes += static_cast<double>(result.nodes);
            depth += result.depth;
        }
        double total = 0.0;
        double cpuTotal = 0.0;
        for (std::size_t i = 0; i < times.size(); ++i) {
            total += times[i];
            cpuTotal += cpu[i];
        }
        const auto n = static_cast<double>(times.size());
        std::printf("%10lld %9.3f %9.3f %9.3f %9.3f %9.3f %9.3f %9.0f %7.2f\n",
                    static_cast<long long>(budget), total / n, percentile(times, 0.5),
                    percentile(times, 0.99), percentile(times, 1.0), cpuTotal / n, percentile(cpu, 0.99),
                    nodes / n, depth / n);
    }
    return 0;
}
