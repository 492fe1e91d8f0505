/*
 * Works out the device's language and passes the app's chosen text language to a listener. The
 * override and the listener live in function-local statics, made on first use, so code running
 * during static initialisation can use them too.
 */
#include "engine/base/Device.h"

#include <cctype>
#include <cstdlib>
#include <utility>

namespace engine {

namespace {

std::string& languageOverride() {
    static std::string locale;
    return locale;
}

std::function<void(const std::string&)>& textLanguageListener() {
    static std::function<void(const std::string&)> listener;
    return listener;
}

} // namespace

void setDeviceLanguageOverride(const std::string& locale) {
    languageOverride() = locale;
}

const std::string& getDeviceLanguageOverride() {
    return languageOverride();
}

void setTextLanguage(const std::string& code) {
    // Choices made before a listener is set are dropped, not saved for it.
    if (textLanguageListener()) {
        textLanguageListener()(code);
    }
}

void setTextLanguageListener(std::function<void(const std::string& code)> listener) {
    textLanguageListener() = std::move(listener);
}

std::string languageOfLocale(const std::string& locale) {
    std::string code;
    for (char c : locale) {
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            break;
        }
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (code.empty() || code == "c" || code == "posix") {
        return "en";
    }
    return code;
}

std::string getDeviceLanguage() {
    const std::string& forced = languageOverride();
    if (!forced.empty()) {
        return languageOfLocale(forced);
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first non-empty variable decides even when it names no language: with LC_ALL=C and
        // LANG=pt_BR the answer is "en".
        if (value != nullptr && *value != '\0') {
            return languageOfLocale(value);
        }
    }
    return "en";
}

} // namespace engine
