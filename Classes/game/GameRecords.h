#pragma once

// The games' records in the store's games table (README, "The settings store"): the running
// game's of each mode, written in the transaction of each move's save, and the last finished
// ones. A damaged record is skipped with a log line.
#include "game/rules/GameRecord.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class SettingsStore;
}

namespace records {

// Finished games kept, normal and daily alike.
inline constexpr int kKept = 30;

// The stored record of the running game of that mode; nothing when none is stored or it is
// damaged (logged).
std::optional<rules::GameRecord> running(engine::SettingsStore& store, bool daily);
void storeRunning(engine::SettingsStore& store, const rules::GameRecord& record);
// The running game of the record's mode ends with this record and its score; the oldest
// finished games beyond kKept go.
void finish(engine::SettingsStore& store, const rules::GameRecord& record);
// The finished games that replay, the latest first.
std::vector<rules::GameRecord> finished(engine::SettingsStore& store);
// The same with each game's place in the order the games ended (1 the first one kept).
struct FinishedGame {
    int number = 0;
    rules::GameRecord record;
};
std::vector<FinishedGame> finishedGames(engine::SettingsStore& store);

// --export-game: writes finished game `n` (1 the latest) of the store in `dataDir` to `file` as
// its JSON record, saying on stderr what went wrong. The exit code: 0 written, 1 no such game or
// the file cannot be written. A folder without a store is left without one.
int exportFinished(const std::string& dataDir, int n, const std::string& file);

} // namespace records
