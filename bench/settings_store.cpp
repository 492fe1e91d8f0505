// The cost of the settings store's writes as the game makes them: one set (one committed
// UPSERT), the saved board's group write, one read, and the flush at game start/end.
// Run: bench_settings_store (median of 10 repetitions, in microseconds).
#include "engine/io/SettingsStore.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// A store in a fresh directory, removed with it.
class BenchStore {
public:
    BenchStore() {
        char pattern[] = "/tmp/ka_bench_settings_XXXXXX";
        m_dir = mkdtemp(pattern) ? pattern : "/tmp";
        m_store = engine::SettingsStore::open(m_dir + "/settings.db");
    }
    ~BenchStore() {
        m_store.reset();
        std::filesystem::remove_all(m_dir);
    }
    engine::SettingsStore& operator*() { return *m_store; }

private:
    std::string m_dir;
    std::unique_ptr<engine::SettingsStore> m_store;
};

void setInteger(benchmark::State& state) {
    BenchStore store;
    int value = 0;
    for (auto _ : state) {
        (*store).setIntegerForKey("KA_CURRENT_SCORE", ++value);
    }
}

void setString(benchmark::State& state) {
    BenchStore store;
    // Two boards in turn: rewriting an identical row would cost SQLite nothing.
    const std::string boards[] = {"1,2,3,4,5,6,7,8|2,3,4,5|9,10,11|1,1,2,3", "1,2,3|2,3,4,5|9,10|1,1,2,3,4"};
    std::size_t turn = 0;
    for (auto _ : state) {
        (*store).setStringForKey("KA_GAME_CARDS", boards[turn++ % 2]);
    }
}

// The saved board: three keys in one transaction.
void setValuesBoard(benchmark::State& state) {
    BenchStore store;
    int value = 0;
    for (auto _ : state) {
        ++value;
        (*store).setValues({{"KA_GAME_CARDS", std::string("1,2,3,4|5,6|7|8,9,10")},
                            {"KA_GAME_CURRENT_CARD", value % 16},
                            {"KA_GAME_NEXT_CARD", (value + 1) % 16}});
    }
}

void getInteger(benchmark::State& state) {
    BenchStore store;
    (*store).setIntegerForKey("KA_TOP_SCORE", 123456);
    for (auto _ : state) {
        benchmark::DoNotOptimize((*store).getIntegerForKey("KA_TOP_SCORE"));
    }
}

// One flush after the handful of sets a move makes (the sets are not timed).
void flushAfterSets(benchmark::State& state) {
    BenchStore store;
    int value = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 5; ++i) {
            (*store).setIntegerForKey("key" + std::to_string(i), ++value);
        }
        state.ResumeTiming();
        (*store).flush();
    }
}

void configure(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);
}

} // namespace

BENCHMARK(setInteger)->Apply(configure);
BENCHMARK(setString)->Apply(configure);
BENCHMARK(setValuesBoard)->Apply(configure);
BENCHMARK(getInteger)->Apply(configure);
BENCHMARK(flushAfterSets)->Apply(configure);

BENCHMARK_MAIN();
