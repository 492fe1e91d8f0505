#pragma once

#include <string>
#include <unordered_map>

// The text table of the device language, loaded once from a property list at the resource
// root. A missing or damaged file leaves the table empty: every lookup then yields "".
class I18N {
public:
    static I18N* getInstance();
    static void destroyInstance();

    // Picks the file for the language chosen in the settings, else the device language, and
    // loads it; called again after the choice changes.
    void init();
    // The text under `key` (exact, case-sensitive); "" and one log line when there is none.
    const std::string& getStringByKey(const std::string& key) const;
    // True while the Portuguese or the Spanish table is loaded (the hub's notice choice).
    bool isChinese() const { return m_isChinese; }

    // The language file for a language code: por.xml for "pt", spa.xml for "es",
    // en.xml for everything else (Chinese included).
    static std::string fileForLanguage(const std::string& languageCode);
    // Replaces the table with the content of `file` (a resource name or an absolute path).
    void loadFile(const std::string& file);
    const std::string& getFileName() const { return m_fileName; }

private:
    I18N() = default;

    std::unordered_map<std::string, std::string> m_table;
    bool m_isChinese = false;
    std::string m_fileName;
};
