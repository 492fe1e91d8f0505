/*
 * Turns the game records kept as JSON text in the settings store into replayable objects and back.
 * Both readers pass through one check that parses the text and replays it, so callers get only
 * records that play to their end. Writers pick the store's slot from the record's own daily flag,
 * so no separate mode can disagree with it. The export builds on the same list and reports its
 * outcome as an exit code.
 */
#include "game/GameRecords.h"

#include "engine/base/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/SettingsStore.h"

#include <sys/stat.h>

#include <iostream>
#include <memory>
#include <string>

namespace records {

namespace {

const char* modeName(bool daily) {
    return daily ? "daily" : "normal";
}

// The record of a stored text when it reads and plays to its end; logged when not.
std::optional<rules::GameRecord> readChecked(const std::string& text, const std::string& what) {
    // Whichever step fails, parsing or replaying, fills this text, and the log line quotes it. The
    // replay is tried only on a record that parsed.
    std::string damage;
    std::optional<rules::GameRecord> record = rules::readRecordJson(text, damage);
    if (record && !rules::replayToEnd(*record, damage)) {
        record.reset();
    }
    if (!record) {
        engine::logWarning("Game records: %s is damaged (%s); skipped", what.c_str(), damage.c_str());
    }
    return record;
}

} // namespace

std::optional<rules::GameRecord> running(engine::SettingsStore& store, bool daily) {
    const std::optional<std::string> text = store.getRunningGame(modeName(daily));
    if (!text) {
        return std::nullopt;
    }
    return readChecked(*text, std::string("the running ") + modeName(daily) + " game's record");
}

void storeRunning(engine::SettingsStore& store, const rules::GameRecord& record) {
    store.setRunningGame(modeName(record.daily), rules::recordJson(record));
}

void finish(engine::SettingsStore& store, const rules::GameRecord& record) {
    store.finishGame(modeName(record.daily), rules::recordJson(record), record.score, kKept);
}

std::vector<FinishedGame> finishedGames(engine::SettingsStore& store) {
    std::vector<FinishedGame> games;
    for (const engine::SettingsStore::GameRow& row : store.getFinishedGames()) {
        std::optional<rules::GameRecord> record =
            readChecked(row.record, "the record of finished game " + std::to_string(row.finished));
        if (record) {
            games.push_back(FinishedGame{row.finished, std::move(*record)});
        }
    }
    return games;
}

std::vector<rules::GameRecord> finished(engine::SettingsStore& store) {
    std::vector<rules::GameRecord> games;
    // The list is a temporary that lives until the loop ends, so its records can be moved out
    // instead of copied.
    for (FinishedGame& game : finishedGames(store)) {
        games.push_back(std::move(game.record));
    }
    return games;
}

int exportFinished(const std::string& dataDir, int n, const std::string& file) {
    // Adds a slash only where one is needed: "saves" and "saves/" both give "saves/settings.db",
    // and an empty folder name gives plain "settings.db".
    const std::string path = dataDir + (dataDir.empty() || dataDir.back() == '/' ? "" : "/") + "settings.db";
    struct stat info {};
    std::vector<rules::GameRecord> games;
    if (::stat(path.c_str(), &info) == 0) {
        if (std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::open(path)) {
            games = finished(*store);
        }
    }
    // Counts only the records that replay, so a damaged latest game makes 1 mean the one before
    // it. With two such games, asking for 3 prints "2 kept, 1 the latest" and returns 1.
    if (n > static_cast<int>(games.size())) {
        std::cerr << "ka2048: --export-game: no finished game " << n << " in " << dataDir << " ("
                  << (games.empty() ? std::string("none is kept")
                                    : std::to_string(games.size()) + " kept, 1 the latest")
                  << ")\n";
        return 1;
    }
    if (!engine::writeFileAtomically(file,
                                     rules::recordJson(games[static_cast<std::size_t>(n - 1)]) + "\n")) {
        std::cerr << "ka2048: --export-game: cannot write " << file << "\n";
        return 1;
    }
    return 0;
}

} // namespace records
