// What the profile's operations cost through the real settings store: a scoring merge
// (memory only unless a level is gained), the store-and-flush of a game start and end, and the
// running game's record that every move's save rewrites, by the moves it holds.

#include "GameContext.h"
#include "KaCardGame.h"
#include "game/GameRecords.h"

#include "engine/app/Engine.h"
#include "engine/base/FileUtils.h"
#include "engine/io/SettingsStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

// A fresh profile in a new data directory (engine and game contexts of its own), removed when the
// benchmark ends.
class FreshProfile {
public:
    FreshProfile() {
        char pattern[] = "/tmp/ka2048-bench-XXXXXX";
        m_dir = mkdtemp(pattern);
        m_engine->files().setWritablePath(m_dir);
        m_game = std::make_unique<GameContext>();
    }
    ~FreshProfile() {
        m_game.reset();
        m_engine.reset();
        std::filesystem::remove_all(m_dir);
    }
    FreshProfile(const FreshProfile&) = delete;
    FreshProfile& operator=(const FreshProfile&) = delete;
    KaCardGame* game() const { return KaCardGame::getInstance(); }

private:
    std::string m_dir;
    std::optional<engine::Engine> m_engine{std::in_place};
    std::unique_ptr<GameContext> m_game;
};

void addScore(benchmark::State& state) {
    FreshProfile profile;
    KaCardGame* game = profile.game();
    for (auto _ : state) {
        game->addScore(20);
    }
}
BENCHMARK(addScore);

void newGame(benchmark::State& state) {
    FreshProfile profile;
    KaCardGame* game = profile.game();
    for (auto _ : state) {
        game->newGame();
    }
}
BENCHMARK(newGame)->Unit(benchmark::kMicrosecond);

void endGame(benchmark::State& state) {
    FreshProfile profile;
    KaCardGame* game = profile.game();
    for (auto _ : state) {
        game->endGame();
    }
}
BENCHMARK(endGame)->Unit(benchmark::kMicrosecond);

// A record of `moves` placements (its cards need not play: the save does not replay it), as a
// move's save writes it inside its transaction, and as a start reads it back (without the replay).
rules::GameRecord recordOf(std::int64_t moves) {
    rules::GameRecord record;
    for (std::int64_t i = 0; i < moves + 2; ++i) {
        record.cards.push_back(rules::Card{static_cast<int>(1 + i % 6), i % 97 == 0});
    }
    for (std::int64_t i = 0; i < moves; ++i) {
        record.moves.push_back(rules::RecordedMove{static_cast<int>(i % 4), static_cast<int>(1 + i % 6)});
    }
    return record;
}

void storeRunningRecord(benchmark::State& state) {
    FreshProfile profile;
    engine::SettingsStore& store = *engine::SettingsStore::getInstance();
    const rules::GameRecord record = recordOf(state.range(0));
    for (auto _ : state) {
        const engine::SettingsStore::Transaction transaction(store);
        records::storeRunning(store, record);
    }
    state.counters["bytes"] = static_cast<double>(rules::recordJson(record).size());
}
BENCHMARK(storeRunningRecord)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

void readRecordJson(benchmark::State& state) {
    const std::string text = rules::recordJson(recordOf(state.range(0)));
    std::string damage;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rules::readRecordJson(text, damage));
    }
}
BENCHMARK(readRecordJson)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
