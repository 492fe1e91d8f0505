#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// The key-value settings store: one SQLite file "settings.db" in the writable directory,
// table settings(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID. Integers and bools are
// SQLite integers (bools 0/1), floats reals, texts text. A read of an absent key (or of a
// value that does not convert) returns the caller's default. Every set is one committed
// UPSERT in WAL mode (synchronous=NORMAL): it survives a killed process. flush() checkpoints
// the WAL into the main file. A damaged or foreign file found at open is moved aside
// ("settings.db.damaged", with its -wal and -shm) and a fresh store is started, with one log
// line. Every process opens its own connection; the file layout is a public interface.
//
// A store that cannot be written (a read-only folder or medium, a full disk, a path that is a
// folder) keeps its values in memory for the session: getInstance() then loads what the file
// holds, when it can be read, and says why in getProblem().
class SettingsStore {
public:
    using Value = std::variant<bool, int, float, std::string>;

    // Groups every write made while it lives (on this store, from any caller) into one
    // transaction, committed when the outermost one ends; a failed write rolls the whole group
    // back. Holds the store's lock, so another thread's writes wait for it.
    class Transaction {
    public:
        explicit Transaction(SettingsStore& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        SettingsStore& m_store;
    };

    // The store of the writable directory, opened on first use.
    static SettingsStore* getInstance();
    // Closes (flushes) the current engine context's store; the next getInstance() reopens it.
    // Dropping the context does this; the Runtime's shutdown closes the program's early.
    static void destroyInstance();

    // Opens (or creates) a store at an explicit path; null (logged, the reason in `why`) when
    // the file cannot serve as a writable store even after a damaged one was moved aside.
    static std::unique_ptr<SettingsStore> open(const std::string& path, std::string* why = nullptr);
    ~SettingsStore();

    // A store in memory holding a copy of everything this one holds now, for a screen that
    // plays with the player's settings but must leave their store untouched (the demo, the
    // review of a game). It reads the same values and keeps whatever is written to it until it
    // goes; nothing reaches this store or its file.
    std::unique_ptr<SettingsStore> copyInMemory();

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0.f);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");
    bool hasKey(const std::string& key);

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setStringForKey(const std::string& key, const std::string& value);
    void deleteValueForKey(const std::string& key);
    // Writes all pairs in one transaction (all or nothing).
    void setValues(const std::vector<std::pair<std::string, Value>>& values);

    // The `games` table beside the settings: the game's record of each game, as a text of the
    // game's own, with one running game per mode and the finished ones numbered in the order
    // they ended. Its writes join an open transaction like any set, but one that fails (a
    // trigger or an index another program added) loses the records alone, logged, and the
    // transaction's other writes still commit. A `games` table of another shape is left as it
    // is (logged once): no record is then read or written.
    struct GameRow {
        std::string mode;
        int finished = 0; // 0 while running; then 1, 2, … in the order the games ended
        int score = 0;
        std::string record;
    };
    void setRunningGame(const std::string& mode, const std::string& record);
    std::optional<std::string> getRunningGame(const std::string& mode);
    // The running game of `mode` (if any) becomes the latest finished game, with this record and
    // final score; only the newest `keep` finished games stay.
    void finishGame(const std::string& mode, const std::string& record, int score, int keep);
    // The finished games, the latest first.
    std::vector<GameRow> getFinishedGames();
    void deleteGames();

    // Makes everything durable in the main file (WAL checkpoint, TRUNCATE), then runs the
    // platform's afterFlush. Inside a transaction it waits for the commit.
    void flush();

    // How the platform keeps files; set before the first store opens. The browser's file system
    // has no shared memory for a write-ahead log (so a rollback journal is used there) and holds
    // files in memory until they are copied to the browser's lasting storage.
    struct Durability {
        bool writeAheadLog = true;
        // Runs after every flush, on the caller's thread.
        std::function<void()> afterFlush;
        // Runs after every commit (a write outside a transaction, or the outermost transaction
        // of a group), on the caller's thread with the store's lock held: it must not call the
        // store.
        std::function<void()> afterCommit;
    };
    static void setDurability(Durability chosen);
    const std::string& getPath() const { return m_path; }
    // Why values are kept in memory only, or "" for a store on disk.
    const std::string& getProblem() const { return m_problem; }
    // Where the damaged or foreign file found at open was moved ("DIR/settings.db.damaged"), or
    // "" when the store opened as it was.
    const std::string& getSetAside() const { return m_setAside; }

private:
    SettingsStore() = default;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_path;
    std::string m_problem;
    std::string m_setAside;

    // A store in memory holding a copy of what the file at `path` can still give (or nothing).
    static std::unique_ptr<SettingsStore> openInMemory(const std::string& path);
};

} // namespace engine
