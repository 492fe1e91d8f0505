#include "engine/app/Engine.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/io/SettingsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using engine::SettingsStore;

namespace {

// A fresh directory per test, removed afterwards; the log is captured for the test's checks.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ka_settings_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_path = m_dir + "/settings.db";
        engine::setLogCaptureEnabled(true);
        engine::takeLogCapture();
    }
    void TearDown() override {
        engine::setLogCaptureEnabled(false);
        fs::remove_all(m_dir);
    }

    std::unique_ptr<SettingsStore> openStore() {
        auto store = SettingsStore::open(m_path);
        EXPECT_NE(store, nullptr);
        return store;
    }

    std::string m_dir;
    std::string m_path;
};

std::vector<std::string> logLines() {
    std::vector<std::string> lines;
    std::istringstream in(engine::takeLogCapture());
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Runs the sqlite3 command-line tool on `file` and returns what it printed.
std::string sqliteCli(const std::string& file, const std::string& sql) {
    const std::string command = "sqlite3 '" + file + "' \"" + sql + "\" 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[512];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) {
        out += buffer;
    }
    if (pipe) {
        pclose(pipe);
    }
    return out;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& data) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
}

// Reads every row with the C API, bypassing the store: key → typeof(value).
std::map<std::string, std::string> storedTypes(const std::string& path) {
    std::map<std::string, std::string> types;
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, typeof(value) FROM settings", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const int keyBytes = sqlite3_column_bytes(stmt, 0);
        types[std::string(key, static_cast<std::size_t>(keyBytes))] =
            reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return types;
}

struct TypedCase {
    std::string key;
    SettingsStore::Value value;
    const char* sqliteType;
};

const std::vector<TypedCase>& typedCases() {
    static const std::vector<TypedCase> cases = {
        {"flag.true", true, "integer"},
        {"flag.false", false, "integer"},
        {"int.zero", 0, "integer"},
        {"int.negative", -42, "integer"},
        {"int.max", INT_MAX, "integer"},
        {"int.min", INT_MIN, "integer"},
        {"float.fraction", 3.25f, "real"},
        {"float.tiny", -1.0e-7f, "real"},
        {"text.utf8", std::string("Olá, 世界 \"quoted\" it's ✓"), "text"},
        {"text.empty", std::string(), "text"},
        {"text.nul", std::string("before\0after", 12), "text"},
        {"ключ \"with\" 'quotes'", std::string("KA_OWEN_THEMES"), "text"},
    };
    return cases;
}

void setTyped(SettingsStore& store, const TypedCase& c) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                store.setBoolForKey(c.key, v);
            } else if constexpr (std::is_same_v<T, int>) {
                store.setIntegerForKey(c.key, v);
            } else if constexpr (std::is_same_v<T, float>) {
                store.setFloatForKey(c.key, v);
            } else {
                store.setStringForKey(c.key, v);
            }
        },
        c.value);
}

// Reads the case back with the getter of its own type; defaults chosen to differ from the value.
void expectTyped(SettingsStore& store, const TypedCase& c) {
    SCOPED_TRACE(c.key);
    EXPECT_TRUE(store.hasKey(c.key));
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                EXPECT_EQ(store.getBoolForKey(c.key, !v), v);
            } else if constexpr (std::is_same_v<T, int>) {
                EXPECT_EQ(store.getIntegerForKey(c.key, v == 7 ? 8 : 7), v);
            } else if constexpr (std::is_same_v<T, float>) {
                EXPECT_EQ(store.getFloatForKey(c.key, 99.f), v);
            } else {
                EXPECT_EQ(store.getStringForKey(c.key, "default"), v);
            }
        },
        c.value);
}

} // namespace

TEST_F(SettingsStoreTest, TypedValuesRoundTripThroughAFreshConnection) {
    {
        auto store = openStore();
        for (const auto& c : typedCases()) {
            setTyped(*store, c);
        }
        for (const auto& c : typedCases()) {
            expectTyped(*store, c);
        }
    }
    auto reopened = openStore();
    for (const auto& c : typedCases()) {
        expectTyped(*reopened, c);
    }
    const auto types = storedTypes(m_path);
    ASSERT_EQ(types.size(), typedCases().size());
    for (const auto& c : typedCases()) {
        EXPECT_EQ(types.at(c.key), c.sqliteType) << c.key;
    }
    EXPECT_TRUE(logLines().empty());
}

TEST_F(SettingsStoreTest, AbsentKeysGiveTheCallersDefault) {
    auto store = openStore();
    store->setIntegerForKey("present", 1);
    EXPECT_FALSE(store->hasKey("absent"));
    EXPECT_TRUE(store->getBoolForKey("absent", true));
    EXPECT_FALSE(store->getBoolForKey("absent", false));
    EXPECT_EQ(store->getIntegerForKey("absent", -5), -5);
    EXPECT_EQ(store->getFloatForKey("absent", 2.5f), 2.5f);
    EXPECT_EQ(store->getStringForKey("absent", "fallback"), "fallback");
    EXPECT_EQ(store->getIntegerForKey("absent"), 0);
    // Keys compare byte for byte: case and a trailing space make other keys.
    EXPECT_FALSE(store->hasKey("Present"));
    EXPECT_FALSE(store->hasKey("present "));

    store->deleteValueForKey("present");
    EXPECT_FALSE(store->hasKey("present"));
    EXPECT_EQ(store->getIntegerForKey("present", 9), 9);
}

// Values as other tools may leave them (written with SQL) read through each getter: numbers
// convert among bool/int/float, nothing converts to or from text.
TEST_F(SettingsStoreTest, ReadsConvertOnlyBetweenNumericTypes) {
    openStore();
    const std::string out =
        sqliteCli(m_path, "INSERT INTO settings VALUES ('i', 12), ('r', -2.75), ('t', '12'), ('two', 2), "
                          "('big', 10000000000), ('null', NULL), ('blob', x'3132')");
    ASSERT_EQ(out, "");
    auto store = openStore();
    struct Case {
        const char* key;
        bool asBool;
        int asInt;
        float asFloat;
        const char* asText;
    };
    // Defaults used: bool false, int -1, float -1, text "d".
    const Case cases[] = {
        {"i", true, 12, 12.f, "d"},     {"r", true, -2, -2.75f, "d"},    {"t", false, -1, -1.f, "12"},
        {"two", true, 2, 2.f, "d"},     {"big", true, -1, 1.0e10f, "d"}, {"null", false, -1, -1.f, "d"},
        {"blob", false, -1, -1.f, "d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store->getBoolForKey(c.key, false), c.asBool);
        EXPECT_EQ(store->getIntegerForKey(c.key, -1), c.asInt);
        EXPECT_EQ(store->getFloatForKey(c.key, -1.f), c.asFloat);
        EXPECT_EQ(store->getStringForKey(c.key, "d"), c.asText);
        EXPECT_TRUE(store->hasKey(c.key));
    }
}

TEST_F(SettingsStoreTest, FileLayoutIsTheDocumentedTable) {
    auto store = openStore();
    store->setBoolForKey("b", true);
    store->setIntegerForKey("i", 7);
    store->setFloatForKey("f", 0.5f);
    store->setStringForKey("s", "x");

    EXPECT_EQ(sqliteCli(m_path, "select key, typeof(value) from settings order by key"),
              "b|integer\nf|real\ni|integer\ns|text\n");
    EXPECT_EQ(sqliteCli(m_path, "select value from settings where key='b'"), "1\n");
    // Name, WITHOUT ROWID flag and columns as the C API sees them.
    EXPECT_EQ(sqliteCli(m_path, "select type, ncol, wr from pragma_table_list where name='settings'"),
              "table|2|1\n");
    EXPECT_EQ(sqliteCli(m_path, "select name, type, \\\"notnull\\\", pk from pragma_table_info('settings')"),
              "key|TEXT|1|1\nvalue||0|0\n");
    EXPECT_EQ(sqliteCli(m_path, "pragma journal_mode"), "wal\n");
}

// Another process (the CLI) writes while the store is open; the store sees it on its next read,
// and the CLI sees the store's writes without any flush.
TEST_F(SettingsStoreTest, ConnectionsOfOtherProcessesShareTheFile) {
    auto store = openStore();
    store->setIntegerForKey("mine", 5);
    EXPECT_EQ(sqliteCli(m_path, "select value from settings where key='mine'"), "5\n");
    ASSERT_EQ(sqliteCli(m_path,
                        "insert into settings(key,value) values('KA_TOP_SCORE', 123456) on conflict(key) "
                        "do update set value=excluded.value"),
              "");
    ASSERT_EQ(sqliteCli(m_path, "insert into settings values('name', 'Zoë')"), "");
    EXPECT_EQ(store->getIntegerForKey("KA_TOP_SCORE"), 123456);
    EXPECT_EQ(store->getStringForKey("name"), "Zoë");
}

// A failing key (here refused by a trigger) rolls back the keys written before it in the group.
TEST_F(SettingsStoreTest, SetValuesIsAllOrNothing) {
    auto store = openStore();
    store->setValues({{"KA_GAME_CARDS", std::string("1,2,3")}, {"KA_GAME_CURRENT_CARD", 4}, {"ok", true}});
    EXPECT_EQ(store->getStringForKey("KA_GAME_CARDS"), "1,2,3");
    EXPECT_EQ(store->getIntegerForKey("KA_GAME_CURRENT_CARD"), 4);

    ASSERT_EQ(sqliteCli(m_path, "create trigger refuse before insert on settings when new.key='poison' "
                                "begin select raise(abort, 'refused'); end"),
              "");
    store->setValues({{"KA_GAME_CARDS", std::string("9,9")}, {"poison", 1}, {"KA_GAME_NEXT_CARD", 2}});
    EXPECT_EQ(store->getStringForKey("KA_GAME_CARDS"), "1,2,3");
    EXPECT_FALSE(store->hasKey("KA_GAME_NEXT_CARD"));
    EXPECT_FALSE(store->hasKey("poison"));
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("poison"), std::string::npos) << lines[0];

    // The connection is usable after the rollback.
    store->setValues({{"KA_GAME_NEXT_CARD", 3}});
    EXPECT_EQ(store->getIntegerForKey("KA_GAME_NEXT_CARD"), 3);
}

// After flush the main file alone (copied without -wal) holds every value.
TEST_F(SettingsStoreTest, FlushFoldsTheWalIntoTheMainFile) {
    auto store = openStore();
    for (int i = 0; i < 50; ++i) {
        // Appended, not "k" + …: GCC 12 sees a false overlap there in a Release build (-Wrestrict).
        std::string key = "k";
        key += std::to_string(i);
        store->setIntegerForKey(key, i);
    }
    ASSERT_GT(fs::file_size(m_path + "-wal"), 0u);
    store->flush();
    EXPECT_EQ(fs::file_size(m_path + "-wal"), 0u);

    const std::string copy = m_dir + "/copy.db";
    fs::copy_file(m_path, copy);
    EXPECT_EQ(sqliteCli(copy, "select count(*), sum(value) from settings"), "50|1225\n");
    EXPECT_TRUE(logLines().empty());
}

TEST_F(SettingsStoreTest, InstanceLivesInTheWritableDirectory) {
    {
        engine::Engine context;
        context.files().setWritablePath(m_dir + "/");
        SettingsStore* store = SettingsStore::getInstance();
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->getPath(), m_path);
        store->setIntegerForKey("_vtSoundOn", 0);
        EXPECT_EQ(SettingsStore::getInstance(), store);
    } // dropping the context closes its store
    EXPECT_EQ(sqliteCli(m_path, "select value from settings where key='_vtSoundOn'"), "0\n");
}

// When not even a fresh file can be made (here settings.db is a directory) the game still gets
// a working store, kept in memory, and a log line; nothing is moved aside.
TEST_F(SettingsStoreTest, UnopenableFileFallsBackToMemory) {
    fs::create_directory(m_path);
    EXPECT_EQ(SettingsStore::open(m_path), nullptr);
    EXPECT_FALSE(logLines().empty());

    engine::Engine context;
    context.files().setWritablePath(m_dir + "/");
    SettingsStore* store = SettingsStore::getInstance();
    ASSERT_NE(store, nullptr);
    store->setIntegerForKey("KA_LEVEL", 3);
    EXPECT_EQ(store->getIntegerForKey("KA_LEVEL"), 3);
    EXPECT_TRUE(fs::is_directory(m_path));
    EXPECT_FALSE(fs::exists(m_path + ".damaged"));
}

namespace {

struct DamageCase {
    const char* name;
    // Leaves a damaged or foreign settings.db at the path.
    std::function<void(const std::string& path)> make;
};

std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(rng() & 0xff);
    }
    return bytes;
}

void makeTruncatedStore(const std::string& path) {
    {
        auto store = SettingsStore::open(path);
        for (int i = 0; i < 400; ++i) {
            store->setStringForKey("key" + std::to_string(i),
                                   std::string(200, static_cast<char>('a' + i % 26)));
        }
        store->flush();
    }
    fs::resize_file(path, fs::file_size(path) / 2);
}

// A settings file the fuzzer found, copied to the path.
std::function<void(const std::string&)> copyOfRegression(const std::string& name) {
    return [name](const std::string& p) {
        fs::copy_file(KA_SOURCE_DIR "/tests/data/fuzz-regressions/settings_store/" + name, p);
    };
}

const std::vector<DamageCase>& damageCases() {
    static const std::vector<DamageCase> cases = {
        {"random bytes", [](const std::string& p) { writeFile(p, randomBytes(8192, 7)); }},
        {"text file", [](const std::string& p) { writeFile(p, "KA_TOP_SCORE=1200\nKA_LEVEL=3\n"); }},
        // SQLite itself would take a file shorter than a page for an empty store.
        {"one byte", [](const std::string& p) { writeFile(p, "x"); }},
        {"a page of text", [](const std::string& p) { writeFile(p, std::string(4096, 'k')); }},
        {"other settings table",
         [](const std::string& p) {
             sqliteCli(p, "create table settings(id integer primary key, name text, data blob); "
                          "insert into settings(name) values('x')");
         }},
        {"another program's tables only",
         [](const std::string& p) {
             sqliteCli(p, "create table people(id, name); insert into people values(1, 'x')");
         }},
        {"settings is a view",
         [](const std::string& p) { sqliteCli(p, "create view settings as select 1 as key, 2 as value"); }},
        {"truncated store", makeTruncatedStore},
        // Damaged files on which SQLite reports "out of memory": quick_check after listing
        // broken cells, and every statement for a header whose pages are too small.
        {"tree damaged past quick_check", copyOfRegression("quick-check-out-of-memory.db")},
        {"header SQLite cannot page", copyOfRegression("header-out-of-memory.db")},
        // A header asking for a newer writer: SQLite only reads it, so no set would ever land.
        {"format SQLite can only read", copyOfRegression("newer-write-format.db")},
    };
    return cases;
}

} // namespace

// Each damaged file is moved aside with its -wal and -shm, exactly one log line names it, and
// a fresh, empty, working store takes its place.
TEST_F(SettingsStoreTest, DamagedOrForeignFileIsMovedAsideAndReplaced) {
    for (const auto& c : damageCases()) {
        SCOPED_TRACE(c.name);
        for (const char* suffix : {"", "-wal", "-shm"}) {
            fs::remove(m_path + suffix);
        }
        c.make(m_path);
        const std::string original = readFile(m_path);
        const std::string wal = "leftover wal of " + std::string(c.name);
        writeFile(m_path + "-wal", wal);
        writeFile(m_path + "-shm", std::string(32768, '\0'));
        engine::takeLogCapture();

        auto store = SettingsStore::open(m_path);
        ASSERT_NE(store, nullptr);
        const auto lines = logLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(m_path), std::string::npos) << lines[0];
        EXPECT_EQ(readFile(m_path + ".damaged"), original);
        EXPECT_EQ(readFile(m_path + "-wal.damaged"), wal);
        EXPECT_TRUE(fs::exists(m_path + "-shm.damaged"));

        EXPECT_FALSE(store->hasKey("key1"));
        store->setIntegerForKey("KA_LEVEL", 2);
        store.reset();
        auto again = openStore();
        EXPECT_EQ(again->getIntegerForKey("KA_LEVEL"), 2);
        EXPECT_TRUE(logLines().empty());
    }
}

// A second incident replaces the first one's copies, including a -wal copy it no longer has.
TEST_F(SettingsStoreTest, LatestDamagedCopyIsKept) {
    writeFile(m_path, "first damaged file");
    writeFile(m_path + "-wal", "first wal");
    openStore();
    EXPECT_EQ(readFile(m_path + "-wal.damaged"), "first wal");

    for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::remove(m_path + suffix);
    }
    writeFile(m_path, "second damaged file");
    openStore();
    EXPECT_EQ(readFile(m_path + ".damaged"), "second damaged file");
    EXPECT_FALSE(fs::exists(m_path + "-wal.damaged"));
    EXPECT_EQ(logLines().size(), 2u);
}

namespace {

// The child of the crash test: continues the counter, reporting each value once its set (and
// the paired group write) returned, until it is killed.
[[noreturn]] void runCounterChild(const std::string& path, int reportFd) {
    auto store = SettingsStore::open(path);
    if (!store) {
        _exit(3);
    }
    for (int value = store->getIntegerForKey("counter") + 1;; ++value) {
        store->setIntegerForKey("counter", value);
        store->setValues({{"pair.a", value}, {"pair.b", value}});
        if (write(reportFd, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) {
            _exit(4);
        }
    }
}

// Every value the pipe delivers until the child's end closes it; the last one or `fallback`.
int lastReported(int readFd, int fallback) {
    int value = 0;
    int last = fallback;
    while (read(readFd, &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
        last = value;
    }
    return last;
}

} // namespace

// SIGKILL at random moments must never lose a committed value nor damage the file.
TEST_F(SettingsStoreTest, KilledWriterLosesNoCommittedValue) {
    std::mt19937 rng(2048);
    std::uniform_int_distribution<int> delayUs(200, 40000);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int committed = 0;
    int rounds = 0;
    for (; rounds < 30 && std::chrono::steady_clock::now() < deadline; ++rounds) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            runCounterChild(m_path, fds[1]);
        }
        close(fds[1]);
        // Wait for the writer's first commit, so a loaded machine still kills it mid-loop.
        int first = committed;
        if (read(fds[0], &first, sizeof first) != static_cast<ssize_t>(sizeof first)) {
            first = committed;
        }
        usleep(static_cast<useconds_t>(delayUs(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
        const int reported = lastReported(fds[0], first);
        close(fds[0]);

        auto store = openStore();
        const int stored = store->getIntegerForKey("counter", 0);
        EXPECT_GE(stored, reported) << "round " << rounds;
        EXPECT_LE(stored, reported + 1) << "round " << rounds;
        // Both halves of the group write land together, or neither does (absent reads -1 for both).
        EXPECT_EQ(store->getIntegerForKey("pair.a", -1), store->getIntegerForKey("pair.b", -1));
        committed = stored;
    }
    EXPECT_GE(rounds, 10);
    EXPECT_GT(committed, 0);
    EXPECT_EQ(sqliteCli(m_path, "pragma integrity_check"), "ok\n");
    EXPECT_FALSE(fs::exists(m_path + ".damaged"));
    EXPECT_TRUE(logLines().empty());
}

TEST_F(SettingsStoreTest, TransactionGroupsEveryWriteUntilTheOutermostEnds) {
    auto store = openStore();
    {
        SettingsStore::Transaction outer(*store);
        store->setIntegerForKey("a", 1);
        {
            SettingsStore::Transaction inner(*store);
            store->setValues({{"b", 2}, {"c", std::string("three")}});
        }
        store->flush(); // waits for the commit
        // Nothing is visible to another connection before the outermost end.
        EXPECT_EQ(sqliteCli(m_path, "select count(*) from settings"), "0\n");
        EXPECT_EQ(store->getIntegerForKey("b"), 2); // but this connection reads its own writes
    }
    EXPECT_EQ(
        sqliteCli(m_path, "select group_concat(value, ' ') from (select value from settings order by key)"),
        "1 2 three\n");
    EXPECT_EQ(fs::file_size(m_path + "-wal"), 0u) << "the deferred flush ran at the commit";

    ASSERT_EQ(sqliteCli(m_path, "create trigger refuse before insert on settings when new.key='poison' "
                                "begin select raise(abort, 'refused'); end"),
              "");
    {
        SettingsStore::Transaction group(*store);
        store->setIntegerForKey("a", 10);
        store->setIntegerForKey("poison", 1);
        store->setIntegerForKey("b", 20); // skipped: the group is lost already
    }
    EXPECT_EQ(store->getIntegerForKey("a"), 1);
    EXPECT_EQ(store->getIntegerForKey("b"), 2);
    EXPECT_FALSE(store->hasKey("poison"));
    store->setIntegerForKey("a", 5);
    EXPECT_EQ(store->getIntegerForKey("a"), 5);
}

// The browser copies the store to lasting storage after each commit: one call per committed
// write or group, none for a group that rolled back.
TEST_F(SettingsStoreTest, AfterCommitRunsOncePerCommittedWriteOrGroup) {
    int commits = 0;
    SettingsStore::setDurability({true, nullptr, [&commits] { ++commits; }});
    auto store = openStore();
    store->setIntegerForKey("a", 1);
    store->deleteValueForKey("a");
    EXPECT_EQ(commits, 2);
    {
        SettingsStore::Transaction outer(*store);
        store->setIntegerForKey("a", 1);
        SettingsStore::Transaction inner(*store);
        store->setValues({{"b", 2}, {"c", 3}});
        EXPECT_EQ(commits, 2) << "nothing is committed before the outermost end";
    }
    EXPECT_EQ(commits, 3);
    ASSERT_EQ(sqliteCli(m_path, "create trigger refuse before insert on settings when new.key='poison' "
                                "begin select raise(abort, 'refused'); end"),
              "");
    store->setValues({{"a", 5}, {"poison", 1}});
    store->setIntegerForKey("poison", 1);
    EXPECT_EQ(commits, 3) << "a rolled-back group and a refused write commit nothing";
    SettingsStore::setDurability({});
}

namespace {

// Runs `body` in a child process with `env` set; returns how the child ended.
int runChild(const std::vector<std::pair<const char*, const char*>>& env, const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        for (const auto& [name, value] : env) {
            setenv(name, value, 1);
        }
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

} // namespace

// The crash tests' hooks: a kill right after the N-th commit, and one inside the N-th
// transaction, after its first key, which must lose the whole group.
TEST_F(SettingsStoreTest, FaultHooksKillAtTheChosenCommit) {
    const std::string path = m_path;
    const auto writer = [path] {
        auto store = SettingsStore::open(path);
        store->setIntegerForKey("one", 1);                  // commit 1
        store->setValues({{"two.a", 2}, {"two.b", 2}});     // commit 2, transaction 1
        store->setValues({{"three.a", 3}, {"three.b", 3}}); // commit 3, transaction 2
        return 0;
    };
    int status = runChild({{"KA_TEST_KILL_AFTER_COMMIT", "2"}}, writer);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    {
        auto store = openStore();
        EXPECT_EQ(store->getIntegerForKey("two.b"), 2);
        EXPECT_FALSE(store->hasKey("three.a"));
    }
    fs::remove(m_path);
    status = runChild({{"KA_TEST_KILL_IN_TRANSACTION", "2"}}, writer);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    auto store = openStore();
    EXPECT_EQ(store->getIntegerForKey("two.b"), 2);
    EXPECT_FALSE(store->hasKey("three.a")) << "half a transaction survived the kill";
    EXPECT_EQ(sqliteCli(m_path, "pragma integrity_check"), "ok\n");
}

namespace {

// Turns the process into an unprivileged user when it runs as root, so that file modes hold.
bool dropRoot() {
    return geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0);
}

// In a child: the store of `dir` plays on in memory, with the stored values (KA_LV 7, the cards
// "0,1,") and the reason naming the folder; 0 when it does, else 1.
int expectInMemoryCopy(const std::string& dir) {
    engine::Engine context;
    context.files().setWritablePath(dir + "/");
    SettingsStore* store = SettingsStore::getInstance();
    const bool ok = store->getIntegerForKey("KA_LV") == 7 &&
                    store->getStringForKey("KA_GAME_CARDS") == "0,1," &&
                    store->getProblem().find(dir) != std::string::npos;
    store->setIntegerForKey("KA_LV", 8);
    store->flush();
    const bool kept = store->getIntegerForKey("KA_LV") == 8;
    return ok && kept ? 0 : 1;
}

} // namespace

// Every unusable store plays on in memory with the reason at hand; one that can still be read
// brings its values along, and nothing is written to it.
TEST_F(SettingsStoreTest, UnwritableStoreKeepsItsValuesInMemory) {
    {
        auto store = openStore();
        store->setIntegerForKey("KA_LV", 7);
        store->setStringForKey("KA_GAME_CARDS", "0,1,");
        store->flush();
    }
    const std::string before = readFile(m_path);
    const std::string dir = m_dir;
    // Each case plays on in memory (expectInMemoryCopy) and leaves the file as it was.
    struct Case {
        const char* name;
        std::function<void()> prepare;
    };
    const std::vector<Case> cases = {
        {"read-only folder",
         [dir] {
             fs::permissions(dir + "/settings.db", fs::perms::owner_read | fs::perms::others_read);
             fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
         }},
        {"read-only file",
         [dir] { fs::permissions(dir + "/settings.db", fs::perms::owner_read | fs::perms::others_read); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int status = runChild({}, [&] {
            fs::permissions(dir, fs::perms::all);
            fs::permissions(dir + "/settings.db", fs::perms::all);
            c.prepare();
            return dropRoot() ? expectInMemoryCopy(dir) : 2;
        });
        fs::permissions(dir, fs::perms::owner_all);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(readFile(m_path), before);
        EXPECT_FALSE(fs::exists(m_path + ".damaged"));
    }
    // A full disk: no file may grow (SIGXFSZ ignored, so writes fail with EFBIG).
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::remove(m_path + suffix);
    }
    const int status = runChild({}, [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit none{0, 0};
        setrlimit(RLIMIT_FSIZE, &none);
        return expectInMemoryCopy(dir);
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "full disk: " << status;
    EXPECT_EQ(readFile(m_path), before);
}

TEST_F(SettingsStoreTest, DataDirectoryThatIsAFilePlaysOnInMemory) {
    writeFile(m_dir + "/data", "not a folder");
    {
        engine::Engine context;
        context.files().setWritablePath(m_dir + "/data/");
        SettingsStore* store = SettingsStore::getInstance();
        EXPECT_NE(store->getProblem().find(m_dir + "/data"), std::string::npos) << store->getProblem();
        store->setIntegerForKey("KA_LV", 3);
        EXPECT_EQ(store->getIntegerForKey("KA_LV"), 3);
    }
    EXPECT_EQ(readFile(m_dir + "/data"), "not a folder");
}

// A database holding only other programs' tables is named table by table in its one line; one
// holding the game's table beside others is the game's and is kept as it is.
TEST_F(SettingsStoreTest, ForeignTablesAreNamedAndTheGamesTableKeepsAFile) {
    sqliteCli(m_path, "create table orders(x); create table people(id, name)");
    ASSERT_NE(SettingsStore::open(m_path), nullptr);
    auto lines = logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("tables orders, people and none of the game's"), std::string::npos) << lines[0];

    fs::remove(m_path);
    openStore()->setIntegerForKey("KA_LEVEL", 4);
    sqliteCli(m_path, "create table notes(x)");
    EXPECT_EQ(openStore()->getIntegerForKey("KA_LEVEL"), 4);
    EXPECT_TRUE(logLines().empty());
}

// A value a read cannot take as it is gives the caller's default as before, and says so once
// per key, with the key and the value.
TEST_F(SettingsStoreTest, WrongTypedOrOutOfRangeValuesAreLoggedOncePerKey) {
    openStore();
    sqliteCli(m_path, "INSERT INTO settings VALUES ('KA_TOTAL_SCORE', 'lots'), ('KA_SCORE', 1e300), "
                      "('KA_NAME', 7), ('KA_SOUND', 'on'), ('KA_SPEED', 'fast'), ('KA_GOOD', 5)");
    auto store = openStore();
    logLines();
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(store->getIntegerForKey("KA_TOTAL_SCORE", -1), -1);
        EXPECT_EQ(store->getIntegerForKey("KA_SCORE", -1), -1);
        EXPECT_EQ(store->getStringForKey("KA_NAME", "d"), "d");
        EXPECT_TRUE(store->getBoolForKey("KA_SOUND", true));
        EXPECT_EQ(store->getFloatForKey("KA_SPEED", 1.5f), 1.5f);
        EXPECT_EQ(store->getIntegerForKey("KA_GOOD"), 5);
    }
    const std::vector<std::string> expected = {
        "KA_TOTAL_SCORE holds 'lots', not a number", "KA_SCORE holds 1e+300, out of the integer range",
        "KA_NAME holds 7, not a text", "KA_SOUND holds 'on', not a switch",
        "KA_SPEED holds 'fast', not a number"};
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NE(lines[i].find(expected[i]), std::string::npos) << lines[i];
    }
}

namespace {

std::vector<std::string> finishedRecords(SettingsStore& store) {
    std::vector<std::string> records;
    for (const SettingsStore::GameRow& row : store.getFinishedGames()) {
        records.push_back(row.mode + ":" + row.record + ":" + std::to_string(row.score));
    }
    return records;
}

} // namespace

// One running game per mode; a finished game becomes the latest and only the newest `keep`
// stay, whichever mode they were; all of it read back by a fresh connection.
TEST_F(SettingsStoreTest, GamesTableKeepsEachModesRunningGameAndTheLatestFinished) {
    {
        auto store = openStore();
        store->setRunningGame("daily", "d1");
        store->setRunningGame("normal", "n0");
        store->setRunningGame("normal", "n1");
        EXPECT_EQ(store->getRunningGame("normal"), "n1");
        for (int i = 1; i <= 4; ++i) {
            store->finishGame("normal", "n" + std::to_string(i), i * 100, 3);
        }
        EXPECT_EQ(store->getRunningGame("normal"), std::nullopt);
        store->finishGame("daily", "d1", 50, 3);
    }
    auto store = openStore();
    EXPECT_EQ(finishedRecords(*store),
              (std::vector<std::string>{"daily:d1:50", "normal:n4:400", "normal:n3:300"}));
    EXPECT_EQ(sqliteCli(m_path, "select count(*) from games"), "3\n");
    store->deleteGames();
    EXPECT_TRUE(store->getFinishedGames().empty());
}

// The records share the transaction of the keys written with them; a games table of another
// shape only turns the records off (one log line), and a file holding only the games table is
// the game's own.
TEST_F(SettingsStoreTest, GamesTableJoinsTransactionsAndOneOfAnotherShapeIsLeftAlone) {
    {
        auto store = openStore();
        SettingsStore::Transaction transaction(*store);
        store->setIntegerForKey("KA_SCORE", 5);
        store->setRunningGame("normal", "n1");
        EXPECT_EQ(sqliteCli(m_path, "select count(*) from games"), "0\n") << "not committed yet";
    }
    EXPECT_EQ(sqliteCli(m_path, "select mode, finished, record from games"), "normal|0|n1\n");
    fs::remove(m_path);
    sqliteCli(m_path, "create table games(x); insert into games values('theirs')");
    auto store = openStore();
    const std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("games table has another shape"), std::string::npos) << lines[0];
    {
        SettingsStore::Transaction transaction(*store);
        store->setRunningGame("normal", "n1");
        store->finishGame("normal", "n1", 10, 30);
        store->setIntegerForKey("KA_SCORE", 7);
    }
    EXPECT_EQ(store->getIntegerForKey("KA_SCORE"), 7);
    EXPECT_EQ(store->getRunningGame("normal"), std::nullopt);
    EXPECT_TRUE(store->getFinishedGames().empty());
    EXPECT_EQ(sqliteCli(m_path, "select x from games"), "theirs\n");
    EXPECT_FALSE(fs::exists(m_path + ".damaged"));
}

// A write of the records that fails (a trigger or an index another program put on the games
// table) costs the records alone: the keys of the same transaction, a move's board and profile,
// still commit, and the failure is logged.
TEST_F(SettingsStoreTest, AFailedRecordWriteCostsTheRecordsAloneNotTheMovesKeys) {
    const std::pair<const char*, const char*> sabotages[] = {
        {"a trigger",
         "create trigger no_records before insert on games begin select raise(abort, 'refused'); end"},
        {"an index", "create unique index one_score on games(score)"},
    };
    for (const auto& [what, sql] : sabotages) {
        SCOPED_TRACE(what);
        fs::remove(m_path);
        {
            auto store = openStore();
            store->finishGame("normal", "n0", 0, 30); // a score of 0 stands in the index's way
        }
        sqliteCli(m_path, sql);
        auto store = openStore();
        engine::takeLogCapture();
        {
            SettingsStore::Transaction transaction(*store);
            store->setIntegerForKey("KA_SCORE", 40);
            store->setRunningGame("normal", "n1");
            store->finishGame("normal", "n1", 0, 30);
            store->setIntegerForKey("KA_TOTAL_SCORE", 90);
        }
        EXPECT_FALSE(logLines().empty()) << "the failed write is logged";
        store.reset();
        store = openStore();
        EXPECT_EQ(store->getIntegerForKey("KA_SCORE"), 40);
        EXPECT_EQ(store->getIntegerForKey("KA_TOTAL_SCORE"), 90);
        EXPECT_EQ(finishedRecords(*store), std::vector<std::string>{"normal:n0:0"});
    }
}
