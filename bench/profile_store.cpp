// What the profile's operations cost through the real settings store: a scoring merge
// (memory only unless a level is gained), and the store-and-flush of a game start and end.

#include "GameContext.h"
#include "KaCardGame.h"

#include "engine/app/Engine.h"
#include "engine/base/FileUtils.h"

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

} // namespace

BENCHMARK_MAIN();
