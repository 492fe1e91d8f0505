#pragma once

#include <memory>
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
class SettingsStore {
public:
    using Value = std::variant<bool, int, float, std::string>;

    // The store of the writable directory, opened on first use.
    static SettingsStore* getInstance();
    // Closes the singleton (tests; a new data dir); the next getInstance() reopens.
    static void destroyInstance();

    // Opens (or creates) a store at an explicit path; null only when even a fresh file cannot
    // be created (logged).
    static std::unique_ptr<SettingsStore> open(const std::string& path);
    ~SettingsStore();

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

    // Makes everything durable in the main file (WAL checkpoint, TRUNCATE).
    void flush();
    const std::string& getPath() const { return m_path; }

private:
    SettingsStore() = default;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_path;
};

} // namespace engine
