/*
 * Holds the texts of one language in memory and answers lookups by key. The first getInstance in a
 * context builds the table and runs init, which turns a language code into a file name and hands
 * it to loadFile. Running init again replaces the whole table, so references returned by earlier
 * lookups must not be kept across a reload.
 */
#include "I18N.h"

#include "GameSettings.h"

#include "engine/base/ContextSlot.h"
#include "engine/base/Device.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/io/PlistReader.h"

namespace {

constexpr const char* kEnglishFile = "en.xml";
constexpr const char* kPortugueseFile = "por.xml";
constexpr const char* kSpanishFile = "spa.xml";

} // namespace

I18N* I18N::getInstance() {
    std::unique_ptr<I18N>& table = engine::ContextSlot<std::unique_ptr<I18N>>::holder("text table (I18N)");
    if (!table) {
        table.reset(new I18N());
        table->init();
    }
    return table.get();
}

void I18N::destroyInstance() {
    // Only empties the holder, so the next getInstance finds it null and loads a new table.
    if (auto* table = engine::ContextSlot<std::unique_ptr<I18N>>::installed()) {
        table->reset();
    }
}

std::string I18N::fileForLanguage(const std::string& languageCode) {
    if (languageCode == "pt") {
        return kPortugueseFile;
    }
    if (languageCode == "es") {
        return kSpanishFile;
    }
    return kEnglishFile;
}

void I18N::init() {
    const std::string language = engine::getDeviceLanguage();
    const std::string chosen = gamesettings::language();
    // With device "es" and saved choice "pt" this gives por.xml; with no saved choice it gives
    // spa.xml.
    const std::string file = fileForLanguage(chosen.empty() ? language : chosen);
    loadFile(file);
    engine::setTextLanguage(file == kPortugueseFile ? "pt" : file == kSpanishFile ? "es" : "en");
    // The flag only chooses the hub's Chinese notice texts, so it follows the device language
    // itself: Chinese players read English texts from the table but their notices in Chinese.
    m_isChinese = language == "zh";
}

void I18N::loadFile(const std::string& file) {
    m_fileName = file;
    // Cleared before the path is checked, so a failed load cannot leave the previous language's
    // texts behind.
    m_table.clear();
    const std::string path = engine::FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty()) {
        engine::logWarning("I18N: language file %s not found; every text will be empty", file.c_str());
        return;
    }
    for (const auto& [key, value] : engine::readPlistFile(path)) {
        m_table.emplace(key, value.asString());
    }
    if (m_table.empty()) {
        engine::logWarning("I18N: language file %s holds no texts; every text will be empty", file.c_str());
    }
}

const std::string& I18N::getStringByKey(const std::string& key) const {
    // Static, because the returned reference must outlive the call.
    static const std::string empty;
    const auto found = m_table.find(key);
    if (found == m_table.end()) {
        engine::logWarning("I18N error key %s", key.c_str());
        return empty;
    }
    return found->second;
}
