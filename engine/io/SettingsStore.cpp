#include "engine/io/SettingsStore.h"

#include "engine/base/ContextSlot.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <mutex>
#include <optional>
#include <set>

namespace engine {

namespace {

constexpr int kBusyTimeoutMs = 5000;
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
constexpr const char* kSelect = "SELECT value FROM settings WHERE key=?1";
constexpr const char* kUpsert =
    "INSERT INTO settings(key,value) VALUES(?1,?2) ON CONFLICT(key) DO UPDATE SET value=excluded.value";
constexpr const char* kDelete = "DELETE FROM settings WHERE key=?1";
constexpr const char* kCreateGames =
    "CREATE TABLE IF NOT EXISTS games(id INTEGER PRIMARY KEY, mode TEXT NOT NULL, "
    "finished INTEGER NOT NULL, score INTEGER NOT NULL, record TEXT NOT NULL)";
constexpr const char* kGamesColumns[] = {"id", "mode", "finished", "score", "record"};

// Errors that mean the bytes of the file are not a usable store. Anything else (busy, I/O, no
// space, no permission) says nothing about the file, so the file is never moved aside for it.
bool isDamageCode(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT ||
           primary == SQLITE_ERROR;
}

// SQLite answers "out of memory" for some damaged headers (a page too small for its reserved
// bytes, say). That is the file's doing when a fresh in-memory database works at the same time;
// a real shortage fails here too and leaves the file where it is.
bool memoryWorks() {
    sqlite3* probe = nullptr;
    const bool works = sqlite3_open(":memory:", &probe) == SQLITE_OK &&
                       sqlite3_exec(probe, "CREATE TABLE t(x); INSERT INTO t VALUES(1); SELECT x FROM t",
                                    nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(probe);
    return works;
}

// Whether an error met while checking a file means the file is no usable store.
bool blamesTheFile(int code) {
    return isDamageCode(code) || ((code & 0xff) == SQLITE_NOMEM && memoryWorks());
}

// A statement run to completion, every column of each row collected as text.
struct QueryResult {
    int code = SQLITE_OK;
    std::vector<std::vector<std::string>> rows;
};

QueryResult runQuery(sqlite3* db, const char* sql) {
    QueryResult result;
    sqlite3_stmt* stmt = nullptr;
    result.code = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (result.code != SQLITE_OK) {
        return result;
    }
    while ((result.code = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            row.emplace_back(text ? text : "");
        }
        result.rows.push_back(std::move(row));
    }
    if (result.code == SQLITE_DONE) {
        result.code = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return result;
}

// quick_check reports several problems in one multi-line text; the log gets one line.
std::string oneLine(std::string text) {
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) {
        text.replace(at, 1, "; ");
    }
    return text;
}

bool equalsNoCase(const std::string& a, const char* b) {
    return sqlite3_stricmp(a.c_str(), b) == 0;
}

// Why an existing `settings` object is not ours, or nullopt when it has our shape (or is
// absent). Accepted: a table whose columns are exactly `key` (TEXT, the primary key) and `value`.
std::optional<std::string> shapeProblem(sqlite3* db, int& code) {
    QueryResult kind = runQuery(db, "SELECT type FROM sqlite_schema WHERE name='settings' COLLATE NOCASE");
    code = kind.code;
    if (code != SQLITE_OK) {
        return std::string("schema unreadable: ") + sqlite3_errmsg(db);
    }
    if (kind.rows.empty()) {
        return std::nullopt;
    }
    if (kind.rows[0][0] != "table") {
        return "'settings' is a " + kind.rows[0][0] + ", not a table";
    }
    QueryResult columns = runQuery(db, "SELECT name, type, pk FROM pragma_table_info('settings')");
    code = columns.code;
    if (code != SQLITE_OK) {
        return std::string("schema unreadable: ") + sqlite3_errmsg(db);
    }
    bool hasKey = false;
    bool hasValue = false;
    for (const auto& column : columns.rows) {
        if (equalsNoCase(column[0], "key") && equalsNoCase(column[1], "TEXT") && column[2] == "1") {
            hasKey = true;
        } else if (equalsNoCase(column[0], "value") && column[2] == "0") {
            hasValue = true;
        }
    }
    if (columns.rows.size() != 2 || !hasKey || !hasValue) {
        return std::string("the 'settings' table has other columns");
    }
    return std::nullopt;
}

// The tables that are the game's own in settings.db. A file holding tables, none of them one
// of these, is another program's database: it is moved aside like a damaged one. A table the
// game adds goes here.
constexpr const char* kOwnTables[] = {"settings", "games"};

// "tables a, b" when the file holds tables and none of them is the game's; nullopt otherwise
// (one of the game's tables is there, or the file is empty).
std::optional<std::string> foreignTables(sqlite3* db, int& code) {
    QueryResult tables = runQuery(db, "SELECT name FROM sqlite_schema WHERE type='table' AND name NOT LIKE "
                                      "'sqlite\\_%' ESCAPE '\\' ORDER BY name");
    code = tables.code;
    if (code != SQLITE_OK) {
        return std::string("schema unreadable: ") + sqlite3_errmsg(db);
    }
    std::string names;
    for (const auto& row : tables.rows) {
        for (const char* own : kOwnTables) {
            if (equalsNoCase(row[0], own)) {
                return std::nullopt;
            }
        }
        names += (names.empty() ? "" : ", ") + row[0];
    }
    if (names.empty()) {
        return std::nullopt;
    }
    return "another program's database, with table" + std::string(tables.rows.size() > 1 ? "s " : " ") +
           names + " and none of the game's";
}

// The outcome of checking a file at open: the connection when usable, else why not.
struct OpenCheck {
    sqlite3* db = nullptr;
    bool damaged = false;
    std::string reason;
};

// A non-empty file that does not start with SQLite's header is no store, however SQLite would
// treat it (a file shorter than a page it would silently start over).
bool hasForeignHeader(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false; // unreadable: nothing can be said about its bytes
    }
    char header[16] = {};
    in.read(header, sizeof header);
    return in.gcount() != sizeof header || std::memcmp(header, "SQLite format 3", sizeof header) != 0;
}

OpenCheck checkFile(const std::string& path) {
    OpenCheck check;
    if (hasForeignHeader(path)) {
        check.damaged = true;
        check.reason = "not an SQLite database";
        return check;
    }
    int code = sqlite3_open_v2(path.c_str(), &check.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        check.reason = check.db ? sqlite3_errmsg(check.db) : sqlite3_errstr(code);
        sqlite3_close(check.db);
        check.db = nullptr;
        return check;
    }
    sqlite3_busy_timeout(check.db, kBusyTimeoutMs);
    // Until the file is known to be good, closing must leave its -wal and -shm as they are so
    // that they can be moved aside with it (configure() turns checkpoint-on-close back on).
    sqlite3_db_config(check.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
    QueryResult quick = runQuery(check.db, "PRAGMA quick_check");
    const bool reportedProblems = !quick.rows.empty() && quick.rows[0][0] != "ok";
    if (quick.code != SQLITE_OK && !reportedProblems) {
        check.damaged = blamesTheFile(quick.code);
        check.reason = sqlite3_errmsg(check.db);
    } else if (reportedProblems || quick.rows.size() != 1) {
        // Problems quick_check has listed condemn the file even when its walk then failed for
        // another reason (a damaged tree can end it with "out of memory").
        check.damaged = true;
        check.reason =
            "quick_check: " + (quick.rows.empty() ? std::string("no answer") : oneLine(quick.rows[0][0]));
    } else if (auto problem = shapeProblem(check.db, code)) {
        check.damaged = code == SQLITE_OK || blamesTheFile(code);
        check.reason = *problem;
    } else if (auto foreign = foreignTables(check.db, code)) {
        check.damaged = code == SQLITE_OK || blamesTheFile(code);
        check.reason = *foreign;
    } else if (sqlite3_db_readonly(check.db, "main") == 1 && access(path.c_str(), W_OK) == 0) {
        // A file we may write that SQLite will only read: its header asks for a newer writer.
        // Every set would fail, so it is no store for us.
        check.damaged = true;
        check.reason = "SQLite can only read this file format";
    } else if (sqlite3_db_readonly(check.db, "main") == 1) {
        check.reason = "the file is read-only";
    }
    if (!check.reason.empty()) {
        sqlite3_close(check.db);
        check.db = nullptr;
    }
    return check;
}

// Renames `from` to `to` (replacing it); when `from` is absent an older `to` is removed so a
// .damaged set never mixes files of two different incidents.
void moveAside(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0 && errno == ENOENT) {
        std::remove(to.c_str());
    }
}

void moveDamagedFiles(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        moveAside(path + suffix, path + suffix + ".damaged");
    }
}

// Bound texts are copied by SQLite.
// NOLINTNEXTLINE(performance-no-int-to-ptr): SQLite's own value for that, a -1 cast to a function
const sqlite3_destructor_type kCopyText = SQLITE_TRANSIENT;

void bindKey(sqlite3_stmt* stmt, const std::string& key) {
    sqlite3_bind_text64(stmt, 1, key.data(), key.size(), kCopyText, SQLITE_UTF8);
}

SettingsStore::Durability& durability() {
    static SettingsStore::Durability chosen;
    return chosen;
}

} // namespace

// The open connection and its cached statements. Every public call holds the mutex, so a
// stray call from another thread cannot interleave with a statement in use.
struct SettingsStore::Impl {
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    // Recursive: a Transaction holds it while the calls inside it take it again.
    std::recursive_mutex mutex;
    std::string path;

    // The open transaction: its nesting depth, whether a write in it failed (the rest are
    // skipped and it rolls back), and whether a flush waits for its commit.
    int depth = 0;
    bool failed = false;
    // Whether the games table is there in the shape the game writes.
    bool gamesUsable = false;
    bool flushWanted = false;
    // Keys whose value was read as the wrong type or out of range, each logged once.
    std::set<std::string> oddKeys;

    // Fault injection for the crash tests, read from the environment at open (0: off):
    // KA_TEST_KILL_AFTER_COMMIT=N kills the process with SIGKILL right after its N-th commit
    // (a run that ends first logs how many it made);
    // KA_TEST_KILL_IN_TRANSACTION=N kills it inside its N-th transaction, after the first key.
    long killAfterCommit = 0;
    long killInTransaction = 0;
    long commits = 0;
    long transactions = 0;

    void readFaultHooks() {
        for (auto [name, target] : {std::pair{"KA_TEST_KILL_AFTER_COMMIT", &killAfterCommit},
                                    std::pair{"KA_TEST_KILL_IN_TRANSACTION", &killInTransaction}}) {
            if (const char* text = std::getenv(name)) {
                *target = std::strtol(text, nullptr, 10);
            }
        }
    }

    void committed() {
        if (++commits == killAfterCommit) {
            std::raise(SIGKILL);
        }
        if (durability().afterCommit) {
            durability().afterCommit();
        }
    }

    ~Impl() {
        if (killAfterCommit > 0) {
            // The crash tests learn from a run that was not killed how many points it has.
            log("Settings store %s: %ld commits", path.c_str(), commits);
        }
        for (sqlite3_stmt* stmt : {select, upsert, remove}) {
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
    }

    bool prepare(const char* sql, sqlite3_stmt** stmt) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) == SQLITE_OK) {
            return true;
        }
        logWarning("Settings store %s: cannot prepare \"%s\": %s", path.c_str(), sql, sqlite3_errmsg(db));
        return false;
    }

    // WAL, the table, the statements; false (logged) when the connection cannot serve.
    bool configure() {
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, static_cast<int*>(nullptr));
        sqlite3_exec(db,
                     durability().writeAheadLog ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE",
                     nullptr, nullptr, nullptr);
        sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        if (sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK) {
            logError("Settings store %s: cannot create the table: %s", path.c_str(), sqlite3_errmsg(db));
            return false;
        }
        if (!prepare(kSelect, &select) || !prepare(kUpsert, &upsert) || !prepare(kDelete, &remove)) {
            return false;
        }
        gamesUsable = gamesTableFits();
        return true;
    }

    // The games' records are no reason to give up the store: a table that cannot be made or has
    // another shape only turns them off.
    bool gamesTableFits() {
        if (sqlite3_exec(db, kCreateGames, nullptr, nullptr, nullptr) != SQLITE_OK) {
            logWarning("Settings store %s: no games' records: %s", path.c_str(), sqlite3_errmsg(db));
            return false;
        }
        QueryResult columns = runQuery(db, "SELECT name FROM pragma_table_info('games') ORDER BY cid");
        bool fits = columns.code == SQLITE_OK && columns.rows.size() == std::size(kGamesColumns);
        for (std::size_t i = 0; fits && i < columns.rows.size(); ++i) {
            fits = equalsNoCase(columns.rows[i][0], kGamesColumns[i]);
        }
        if (!fits) {
            logWarning("Settings store %s: its games table has another shape; the games' records are left "
                       "alone and none is kept",
                       path.c_str());
        }
        return fits;
    }

    // One statement on the games table with its parameters bound in order (ints and texts);
    // its rows, every column as text, go to `rows` when given. False (logged) on failure.
    bool runGames(const char* sql, std::initializer_list<Value> params,
                  std::vector<std::vector<std::string>>* rows = nullptr) {
        if (!gamesUsable || (depth > 0 && failed)) {
            return false;
        }
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            logWarning("Settings store %s: games: %s", path.c_str(), sqlite3_errmsg(db));
            return false;
        }
        int index = 1;
        for (const Value& param : params) {
            if (const int* i = std::get_if<int>(&param)) {
                sqlite3_bind_int(stmt, index, *i);
            } else if (const auto* text = std::get_if<std::string>(&param)) {
                sqlite3_bind_text64(stmt, index, text->data(), text->size(), kCopyText, SQLITE_UTF8);
            }
            ++index;
        }
        int code = SQLITE_OK;
        while ((code = sqlite3_step(stmt)) == SQLITE_ROW) {
            if (rows == nullptr) {
                continue;
            }
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                row.emplace_back(
                    text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, i)))
                         : std::string());
            }
            rows->push_back(std::move(row));
        }
        sqlite3_finalize(stmt);
        if (code != SQLITE_DONE) {
            logWarning("Settings store %s: games: %s", path.c_str(), sqlite3_errmsg(db));
        }
        return code == SQLITE_DONE;
    }

    // The records' writes go in a savepoint of their own: when one fails (a trigger or an index
    // another program put on the games table), only they are rolled back, and the keys of the
    // same transaction (a move's board and profile) still commit. A failure that ended the
    // whole transaction (SQLite rolls some back itself: a full disk, an I/O error) fails it as
    // any write would. A failed record write is logged by runGames.
    template <class Writes> void recordWrites(const Writes& writes) {
        if ((depth > 0 && failed) || !exec("SAVEPOINT game_records")) {
            failed = failed || (depth > 0 && sqlite3_get_autocommit(db) != 0);
            return;
        }
        if (!writes()) {
            exec("ROLLBACK TO game_records");
        }
        exec("RELEASE game_records");
        failed = failed || (depth > 0 && sqlite3_get_autocommit(db) != 0);
    }

    void bindValue(const Value& value) {
        if (const bool* b = std::get_if<bool>(&value)) {
            sqlite3_bind_int(upsert, 2, *b ? 1 : 0);
        } else if (const int* i = std::get_if<int>(&value)) {
            sqlite3_bind_int(upsert, 2, *i);
        } else if (const float* f = std::get_if<float>(&value)) {
            sqlite3_bind_double(upsert, 2, static_cast<double>(*f));
        } else {
            const auto& s = std::get<std::string>(value);
            sqlite3_bind_text64(upsert, 2, s.data(), s.size(), kCopyText, SQLITE_UTF8);
        }
    }

    // Runs a bound statement that returns no rows, then resets it; false (logged) on failure.
    bool finish(sqlite3_stmt* stmt, const std::string& key) {
        const int code = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (code == SQLITE_DONE) {
            return true;
        }
        logWarning("Settings store %s: cannot write \"%s\": %s", path.c_str(), key.c_str(),
                   sqlite3_errmsg(db));
        return false;
    }

    // A write outside a transaction commits at once; inside one it joins it.
    bool write(const std::string& key, const Value& value) {
        if (depth > 0 && failed) {
            return false;
        }
        bindKey(upsert, key);
        bindValue(value);
        return settle(finish(upsert, key));
    }

    bool settle(bool ok) {
        if (depth == 0) {
            if (ok) {
                committed();
            }
            return ok;
        }
        failed = failed || !ok;
        if (ok && transactions == killInTransaction) {
            std::raise(SIGKILL);
        }
        return ok;
    }

    void begin() {
        if (depth++ > 0) {
            return;
        }
        ++transactions;
        failed = false;
        // IMMEDIATE takes the write lock up front, so a concurrent writer makes us wait (busy
        // timeout) instead of failing half-way through the group.
        failed = !exec("BEGIN IMMEDIATE");
    }

    void end() {
        if (--depth > 0) {
            return;
        }
        if (failed) {
            // The failed write (or BEGIN) has said why.
            if (sqlite3_get_autocommit(db) == 0) {
                exec("ROLLBACK");
            }
        } else if (exec("COMMIT")) {
            committed();
        } else {
            exec("ROLLBACK");
        }
        if (flushWanted) {
            flushWanted = false;
            checkpoint();
        }
    }

    // Folds the WAL into the file, then hands the file to the platform (see Durability).
    void checkpoint() {
        if (durability().writeAheadLog) {
            exec("PRAGMA wal_checkpoint(TRUNCATE)");
        }
        if (durability().afterFlush) {
            durability().afterFlush();
        }
    }

    bool exec(const char* sql) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) {
            return true;
        }
        logWarning("Settings store %s: %s failed: %s", path.c_str(), sql, sqlite3_errmsg(db));
        return false;
    }
};

namespace {

// A looked-up value: its SQLite type, or SQLITE_NULL when the key is absent.
struct Stored {
    int type = SQLITE_NULL;
    sqlite3_int64 integer = 0;
    double real = 0.0;
    std::string text;
    bool found = false;
};

Stored lookUp(sqlite3_stmt* select, const std::string& key) {
    Stored stored;
    bindKey(select, key);
    if (sqlite3_step(select) == SQLITE_ROW) {
        stored.found = true;
        stored.type = sqlite3_column_type(select, 0);
        stored.integer = sqlite3_column_int64(select, 0);
        stored.real = sqlite3_column_double(select, 0);
        if (stored.type == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
            stored.text.assign(text, static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
        }
    }
    sqlite3_reset(select);
    sqlite3_clear_bindings(select);
    return stored;
}

// Integer and real values convert into each other; a real becomes an int truncated toward
// zero; anything out of int range, text, blob or NULL does not convert.
std::optional<int> asInt(const Stored& stored) {
    constexpr auto lo = std::numeric_limits<int>::min();
    constexpr auto hi = std::numeric_limits<int>::max();
    if (stored.type == SQLITE_INTEGER && stored.integer >= lo && stored.integer <= hi) {
        return static_cast<int>(stored.integer);
    }
    if (stored.type == SQLITE_FLOAT && std::isfinite(stored.real) && stored.real > lo - 1.0 &&
        stored.real < hi + 1.0) {
        return static_cast<int>(stored.real);
    }
    return std::nullopt;
}

// A stored value as a log line shows it: numbers as they are, a text quoted (its first 40
// bytes, control characters as '?'), a blob by its size.
std::string describe(const Stored& stored) {
    switch (stored.type) {
    case SQLITE_INTEGER:
        return std::to_string(stored.integer);
    case SQLITE_FLOAT: {
        char number[32];
        std::snprintf(number, sizeof number, "%.15g", stored.real);
        return number;
    }
    case SQLITE_TEXT: {
        std::string shown = stored.text.substr(0, 40);
        for (char& c : shown) {
            c = std::iscntrl(static_cast<unsigned char>(c)) != 0 ? '?' : c;
        }
        return "'" + shown + (stored.text.size() > 40 ? "...'" : "'");
    }
    case SQLITE_BLOB:
        return "a blob";
    default:
        return "NULL";
    }
}

// One log line per key of the store whose value a read could not take as it is.
void reportOdd(std::set<std::string>& reported, const std::string& path, const std::string& key,
               const Stored& stored, const char* why) {
    if (reported.insert(key).second) {
        logWarning("Settings store %s: %s holds %s, %s", path.c_str(), key.c_str(), describe(stored).c_str(),
                   why);
    }
}

// The current context's store; closed (the WAL folded into the file) when the context goes or
// by destroyInstance().
std::unique_ptr<SettingsStore>& instanceHolder() {
    return ContextSlot<std::unique_ptr<SettingsStore>>::holder("settings store");
}

} // namespace

SettingsStore* SettingsStore::getInstance() {
    std::unique_ptr<SettingsStore>& instance = instanceHolder();
    if (instance) {
        return instance.get();
    }
    const std::string dir = FileUtils::getInstance().getWritablePath();
    std::string why;
    instance = open(dir + "settings.db", &why);
    if (!instance) {
        const std::string folder = dir.size() > 1 && dir.back() == '/' ? dir.substr(0, dir.size() - 1) : dir;
        struct stat info {};
        if (::stat(folder.c_str(), &info) != 0) {
            why = "it cannot be created";
        } else if (!S_ISDIR(info.st_mode)) {
            why = "it is not a folder";
        }
        // The game must still run: it plays on with what the file holds, in memory only.
        instance = openInMemory(dir + "settings.db");
        instance->m_problem = folder + " (" + why + ")";
        logWarning(
            "Settings store: progress cannot be saved in %s (%s); keeping it in memory for this session",
            folder.c_str(), why.c_str());
    }
    return instance.get();
}

void SettingsStore::destroyInstance() {
    if (auto* instance = ContextSlot<std::unique_ptr<SettingsStore>>::installed()) {
        instance->reset();
    }
}

namespace {

// A path as an SQLite URI file name: everything but unreserved characters percent-encoded.
std::string fileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (const char raw : path) {
        const auto c = static_cast<unsigned char>(raw);
        if (std::isalnum(c) != 0 || c == '/' || c == '.' || c == '-' || c == '_') {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri + "?" + query;
}

// Copies a readable store into `memory`. A store on a read-only or full medium cannot make the
// side files WAL reads through, so when a plain read-only open fails the file is read as it is
// on disk (immutable); what a killed writer left in its -wal is then not seen.
bool copyReadableStore(const std::string& path, sqlite3* memory) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || hasForeignHeader(path)) {
        return false;
    }
    for (const char* query : {"mode=ro", "immutable=1"}) {
        sqlite3* source = nullptr;
        const std::string uri = fileUri(path, query);
        bool copied = false;
        if (sqlite3_open_v2(uri.c_str(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
            SQLITE_OK) {
            int code = SQLITE_OK;
            QueryResult quick = runQuery(source, "PRAGMA quick_check");
            if (quick.code == SQLITE_OK && quick.rows.size() == 1 && quick.rows[0][0] == "ok" &&
                !shapeProblem(source, code) && code == SQLITE_OK) {
                sqlite3_backup* backup = sqlite3_backup_init(memory, "main", source, "main");
                copied = backup != nullptr && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
                copied = sqlite3_backup_finish(backup) == SQLITE_OK && copied;
            }
        }
        sqlite3_close(source);
        if (copied) {
            return true;
        }
    }
    return false;
}

} // namespace

std::unique_ptr<SettingsStore> SettingsStore::openInMemory(const std::string& path) {
    std::unique_ptr<SettingsStore> store(new SettingsStore());
    store->m_path = ":memory:";
    store->m_impl = std::make_unique<Impl>();
    store->m_impl->path = ":memory:";
    sqlite3_open(":memory:", &store->m_impl->db);
    if (copyReadableStore(path, store->m_impl->db)) {
        log("Settings store: read the values of %s", path.c_str());
    }
    store->m_impl->configure();
    return store;
}

std::unique_ptr<SettingsStore> SettingsStore::copyInMemory() {
    std::unique_ptr<SettingsStore> copy(new SettingsStore());
    copy->m_path = ":memory:";
    copy->m_impl = std::make_unique<Impl>();
    copy->m_impl->path = ":memory:";
    sqlite3_open(":memory:", &copy->m_impl->db);
    {
        // The live connection: what its write-ahead log holds is copied too.
        std::lock_guard lock(m_impl->mutex);
        sqlite3_backup* backup = sqlite3_backup_init(copy->m_impl->db, "main", m_impl->db, "main");
        const bool done = backup != nullptr && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        if (sqlite3_backup_finish(backup) != SQLITE_OK || !done) {
            logWarning("Settings store: the copy in memory of %s starts empty (%s)", m_path.c_str(),
                       sqlite3_errmsg(copy->m_impl->db));
        }
    }
    copy->m_impl->configure();
    return copy;
}

std::unique_ptr<SettingsStore> SettingsStore::open(const std::string& path, std::string* why) {
    OpenCheck check = checkFile(path);
    const bool setAside = check.damaged;
    if (check.damaged) {
        moveDamagedFiles(path);
        logWarning("Settings store %s is damaged or foreign (%s); moved it aside to %s.damaged and started a "
                   "fresh store",
                   path.c_str(), check.reason.c_str(), path.c_str());
        check = checkFile(path);
    }
    if (!check.db) {
        if (why != nullptr) {
            *why = check.reason; // the caller says what it does about it
        } else {
            logError("Settings store %s cannot be opened: %s", path.c_str(), check.reason.c_str());
        }
        return nullptr;
    }
    std::unique_ptr<SettingsStore> store(new SettingsStore());
    store->m_path = path;
    store->m_impl = std::make_unique<Impl>();
    store->m_impl->db = check.db;
    store->m_impl->path = path;
    if (!store->m_impl->configure()) {
        if (why != nullptr) {
            *why = sqlite3_errmsg(check.db);
        }
        return nullptr;
    }
    store->m_impl->readFaultHooks();
    if (setAside) {
        store->m_setAside = path + ".damaged";
    }
    return store;
}

SettingsStore::Transaction::Transaction(SettingsStore& store) : m_store(store) {
    m_store.m_impl->mutex.lock();
    m_store.m_impl->begin();
}

SettingsStore::Transaction::~Transaction() {
    m_store.m_impl->end();
    m_store.m_impl->mutex.unlock();
}

SettingsStore::~SettingsStore() = default;

bool SettingsStore::getBoolForKey(const std::string& key, bool defaultValue) {
    std::lock_guard lock(m_impl->mutex);
    const Stored stored = lookUp(m_impl->select, key);
    if (stored.type == SQLITE_INTEGER) {
        return stored.integer != 0;
    }
    if (stored.type == SQLITE_FLOAT) {
        return stored.real != 0.0;
    }
    if (stored.found) {
        reportOdd(m_impl->oddKeys, m_impl->path, key, stored, "not a switch; read as the default");
    }
    return defaultValue;
}

int SettingsStore::getIntegerForKey(const std::string& key, int defaultValue) {
    std::lock_guard lock(m_impl->mutex);
    const Stored stored = lookUp(m_impl->select, key);
    const std::optional<int> value = asInt(stored);
    if (!value && stored.found) {
        const bool number = stored.type == SQLITE_INTEGER || stored.type == SQLITE_FLOAT;
        reportOdd(m_impl->oddKeys, m_impl->path, key, stored,
                  number ? "out of the integer range; read as the default"
                         : "not a number; read as the default");
    }
    return value.value_or(defaultValue);
}

float SettingsStore::getFloatForKey(const std::string& key, float defaultValue) {
    std::lock_guard lock(m_impl->mutex);
    const Stored stored = lookUp(m_impl->select, key);
    if (stored.type == SQLITE_INTEGER) {
        return static_cast<float>(stored.integer);
    }
    if (stored.type == SQLITE_FLOAT) {
        if (!std::isfinite(static_cast<float>(stored.real))) {
            reportOdd(m_impl->oddKeys, m_impl->path, key, stored, "out of the float range");
        }
        return static_cast<float>(stored.real);
    }
    if (stored.found) {
        reportOdd(m_impl->oddKeys, m_impl->path, key, stored, "not a number; read as the default");
    }
    return defaultValue;
}

std::string SettingsStore::getStringForKey(const std::string& key, const std::string& defaultValue) {
    std::lock_guard lock(m_impl->mutex);
    Stored stored = lookUp(m_impl->select, key);
    if (stored.type == SQLITE_TEXT) {
        return std::move(stored.text);
    }
    if (stored.found) {
        reportOdd(m_impl->oddKeys, m_impl->path, key, stored, "not a text; read as the default");
    }
    return defaultValue;
}

bool SettingsStore::hasKey(const std::string& key) {
    std::lock_guard lock(m_impl->mutex);
    return lookUp(m_impl->select, key).found;
}

void SettingsStore::setBoolForKey(const std::string& key, bool value) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->write(key, value);
}

void SettingsStore::setIntegerForKey(const std::string& key, int value) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->write(key, value);
}

void SettingsStore::setFloatForKey(const std::string& key, float value) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->write(key, value);
}

void SettingsStore::setStringForKey(const std::string& key, const std::string& value) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->write(key, value);
}

void SettingsStore::deleteValueForKey(const std::string& key) {
    std::lock_guard lock(m_impl->mutex);
    if (m_impl->depth > 0 && m_impl->failed) {
        return;
    }
    bindKey(m_impl->remove, key);
    m_impl->settle(m_impl->finish(m_impl->remove, key));
}

void SettingsStore::setValues(const std::vector<std::pair<std::string, Value>>& values) {
    Transaction transaction(*this);
    for (const auto& [key, value] : values) {
        if (!m_impl->write(key, value)) {
            return;
        }
    }
}

void SettingsStore::setRunningGame(const std::string& mode, const std::string& record) {
    if (!m_impl->gamesUsable) {
        return;
    }
    Transaction transaction(*this);
    Impl& impl = *m_impl;
    impl.recordWrites([&impl, &mode, &record] {
        return impl.runGames("DELETE FROM games WHERE finished=0 AND mode=?1", {mode}) &&
               impl.runGames("INSERT INTO games(mode,finished,score,record) VALUES(?1,0,0,?2)",
                             {mode, record});
    });
    impl.settle(!impl.failed); // a record that could not be written does not fail the transaction
}

std::optional<std::string> SettingsStore::getRunningGame(const std::string& mode) {
    std::lock_guard lock(m_impl->mutex);
    std::vector<std::vector<std::string>> rows;
    if (!m_impl->runGames("SELECT record FROM games WHERE finished=0 AND mode=?1 ORDER BY id DESC LIMIT 1",
                          {mode}, &rows) ||
        rows.empty()) {
        return std::nullopt;
    }
    return rows[0][0];
}

void SettingsStore::finishGame(const std::string& mode, const std::string& record, int score, int keep) {
    if (!m_impl->gamesUsable) {
        return;
    }
    Transaction transaction(*this);
    Impl& impl = *m_impl;
    impl.recordWrites([&impl, &mode, &record, score, keep] {
        return impl.runGames("DELETE FROM games WHERE finished=0 AND mode=?1", {mode}) &&
               impl.runGames("INSERT INTO games(mode,finished,score,record) VALUES(?1,(SELECT "
                             "COALESCE(MAX(finished),0)+1 FROM games),?2,?3)",
                             {mode, score, record}) &&
               impl.runGames("DELETE FROM games WHERE finished>0 AND id NOT IN (SELECT id FROM games "
                             "WHERE finished>0 ORDER BY finished DESC LIMIT ?1)",
                             {keep});
    });
    impl.settle(!impl.failed); // a record that could not be written does not fail the transaction
}

std::vector<SettingsStore::GameRow> SettingsStore::getFinishedGames() {
    std::lock_guard lock(m_impl->mutex);
    std::vector<std::vector<std::string>> rows;
    std::vector<GameRow> games;
    if (!m_impl->runGames(
            "SELECT mode, finished, score, record FROM games WHERE finished>0 ORDER BY finished DESC", {},
            &rows)) {
        return games;
    }
    for (auto& row : rows) {
        games.push_back(
            GameRow{row[0], std::atoi(row[1].c_str()), std::atoi(row[2].c_str()), std::move(row[3])});
    }
    return games;
}

void SettingsStore::deleteGames() {
    if (!m_impl->gamesUsable) {
        return;
    }
    Transaction transaction(*this);
    m_impl->settle(m_impl->runGames("DELETE FROM games", {}));
}

void SettingsStore::flush() {
    std::lock_guard lock(m_impl->mutex);
    if (m_impl->depth > 0) {
        m_impl->flushWanted = true;
    } else {
        m_impl->checkpoint();
    }
}

void SettingsStore::setDurability(Durability chosen) {
    durability() = std::move(chosen);
}

} // namespace engine
