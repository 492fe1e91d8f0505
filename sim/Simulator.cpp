#include "Simulator.h"

#include "game/rules/Lookahead.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace sim {

const char* policyName(Policy policy) {
    switch (policy) {
    case Policy::Random:
        return "random";
    case Policy::Greedy:
        return "greedy";
    case Policy::Lookahead:
        return "lookahead";
    case Policy::Expectimax:
        return "expectimax";
    }
    return "?";
}

rules::Counters startCounters(const Options& options) {
    rules::Counters counters;
    counters.level = options.level;
    counters.discards = rules::kDiscardsPerGame;
    return counters;
}

namespace {

constexpr int kMoveLimit = 1000000; // no game comes near it; a guard against a rule gone wrong
constexpr std::uint64_t kPolicySalt = 0x9C1B2E7D5F3A4C61ULL;

int randomColumn(const rules::Game& game, rules::DealRandom& random) {
    std::array<int, rules::kColumns> legal{};
    const int count = game.legalColumns(legal);
    return count == 0 ? -1 : legal[static_cast<std::size_t>(random.belowFour(count))];
}

} // namespace

namespace {

// One game with the moves `choose` picks (−1 once the game is over, so the loop asks the rules
// nothing more); a loop of its own for each policy, so the random games' loop stays as short as
// a plain one.
template <class Choose>
GameResult playWith(rules::Game& game, int index, std::string* trace, Choose&& choose) {
    for (int move = 0; move < kMoveLimit; ++move) {
        const int choice = choose(game);
        if (choice < 0) {
            break;
        }
        const int card = game.current().kind;
        const int before = game.counters().score;
        if (choice == rules::kDiscardMove) {
            static_cast<void>(game.discard());
        } else {
            static_cast<void>(game.place(choice));
        }
        if (trace != nullptr) {
            *trace += "game=" + std::to_string(index) + " move=" + std::to_string(move) +
                      " card=" + std::to_string(card) + " to=" +
                      (choice == rules::kDiscardMove ? std::string("discard") : std::to_string(choice)) +
                      " points=" + std::to_string(game.counters().score - before) +
                      " score=" + std::to_string(game.counters().score) + "\n";
        }
    }
    return GameResult{game.counters().score, game.counters().made2048 > 0, game.longestChain(),
                      game.cardsPlayed()};
}

// Moves the calling thread onto the `index`-th processor it may run on (counting round), then
// lets it run anywhere again. Threads started together are often put on one processor at first,
// and the kernel may take tens of milliseconds to move one to an idle processor: a short run on
// every core then loses a tenth of its time. Moved once, each stays where it is unless the
// kernel has a reason to move it.
void spreadOnto(int index) {
#ifdef __linux__
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
        return;
    }
    const int count = CPU_COUNT(&allowed);
    if (count < 2) {
        return;
    }
    int wanted = index % count;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &allowed) && wanted-- == 0) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(cpu, &one);
            if (sched_setaffinity(0, sizeof one, &one) == 0) {
                static_cast<void>(sched_setaffinity(0, sizeof allowed, &allowed));
            }
            return;
        }
    }
#else
    static_cast<void>(index);
#endif
}

} // namespace

GameResult playGame(const Options& options, int index, std::string* trace) {
    const std::uint64_t seed = rules::gameSeed(options.seed, static_cast<std::uint64_t>(index));
    rules::Game game(seed);
    game.start(startCounters(options));
    switch (options.policy) {
    case Policy::Random: {
        rules::DealRandom policyRandom(seed ^ kPolicySalt); // the random policy's own choices
        return playWith(game, index, trace,
                        [&policyRandom](const rules::Game& g) { return randomColumn(g, policyRandom); });
    }
    case Policy::Greedy:
        return playWith(game, index, trace, [](const rules::Game& g) { return rules::greedyColumn(g); });
    case Policy::Lookahead:
        return playWith(game, index, trace,
                        [&options](const rules::Game& g) { return rules::bestMove(g, options.depth); });
    case Policy::Expectimax:
        break;
    }
    rules::Expectimax player(options.weights);
    const rules::SearchLimits limits{options.budget, options.depth, options.budgetMs};
    return playWith(game, index, trace,
                    [&player, &limits](const rules::Game& g) { return player.bestMove(g, limits); });
}

RunResults playAll(const Options& options, const std::function<void(const std::string&)>& traceOut,
                   std::atomic<int>* done) {
    RunResults run;
    run.scores.resize(static_cast<std::size_t>(std::max(0, options.games))); // left unwritten
    std::atomic<int> nextGame{0};
    // Traces leave in game order: a finished game's lines wait until those before it are out.
    std::mutex lock; // the traces waiting, and the sums at the end
    std::map<int, std::string> waiting;
    int nextOut = 0;
    const int threads = std::max(1, std::min(options.jobs, options.games));
    // Games are taken in batches, so that short games do not queue on the shared counters; a
    // batch is small enough to leave every thread some of a run's last games.
    const int batch = std::clamp(options.games / (threads * 16), 1, 256);
    const auto worker = [&](int thread) {
        if (threads > 1) {
            spreadOnto(thread);
        }
        std::string trace;
        int made = 0;
        int maxChain = 0;
        std::int64_t cards = 0;
        for (int first = nextGame.fetch_add(batch); first < options.games;
             first = nextGame.fetch_add(batch)) {
            const int last = std::min(first + batch, options.games);
            for (int i = first; i < last; ++i) {
                trace.clear();
                const GameResult result = playGame(options, i, options.trace ? &trace : nullptr);
                run.scores[static_cast<std::size_t>(i)] = result.score;
                made += result.made2048 ? 1 : 0;
                maxChain = std::max(maxChain, result.longestChain);
                cards += result.cards;
                if (options.trace) {
                    const std::lock_guard<std::mutex> hold(lock);
                    waiting.emplace(i, trace);
                    for (auto it = waiting.find(nextOut); it != waiting.end(); it = waiting.find(nextOut)) {
                        traceOut(it->second);
                        waiting.erase(it);
                        ++nextOut;
                    }
                }
            }
            if (done != nullptr) {
                *done += last - first;
            }
        }
        const std::lock_guard<std::mutex> hold(lock);
        run.made2048 += made;
        run.maxChain = std::max(run.maxChain, maxChain);
        run.cards += cards;
    };
    std::vector<std::thread> pool;
    pool.reserve(static_cast<std::size_t>(threads - 1));
    for (int t = 1; t < threads; ++t) {
        pool.emplace_back(worker, t);
    }
    worker(0);
    for (std::thread& thread : pool) {
        thread.join();
    }
    return run;
}

Summary summarize(const RunResults& results, double seconds) {
    Summary summary;
    summary.games = static_cast<int>(results.scores.size());
    if (results.scores.empty()) {
        return summary;
    }
    std::vector<int> scores(results.scores.begin(), results.scores.end());
    double total = 0.0;
    for (const int score : scores) {
        total += score;
    }
    std::sort(scores.begin(), scores.end());
    const std::size_t n = scores.size();
    summary.mean = total / static_cast<double>(n);
    summary.median = n % 2 == 1 ? scores[n / 2] : (scores[n / 2 - 1] + scores[n / 2]) / 2.0;
    summary.p90 = scores[(n * 9 + 9) / 10 - 1]; // the nearest rank
    summary.max = scores.back();
    summary.maxChain = results.maxChain;
    summary.reached2048 = results.made2048 / static_cast<double>(n);
    summary.meanCards = static_cast<double>(results.cards) / static_cast<double>(n);
    summary.gamesPerSecond = seconds > 0.0 ? static_cast<double>(n) / seconds : 0.0;
    return summary;
}

} // namespace sim
