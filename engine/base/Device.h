#pragma once

#include <functional>
#include <string>

namespace engine {

// The device's current language as a lower-case ISO 639 code ("en", "pt", "es", "zh", …):
// the --language override when given, else the language part of the first non-empty of
// LC_ALL, LC_MESSAGES and LANG ("pt_BR.UTF-8" → "pt"); "C", "POSIX" or nothing → "en".
std::string getDeviceLanguage();

// The --language override ("" for none); the platform sets it from the command line.
void setDeviceLanguageOverride(const std::string& locale);
const std::string& getDeviceLanguageOverride();

// The language the app shows its texts in ("en", "pt", "es"), as it last chose it. A platform
// may follow it (the browser's page labels itself with it for assistive technology and
// translation); the listener, set by the platform, hears every choice.
void setTextLanguage(const std::string& code);
void setTextLanguageListener(std::function<void(const std::string& code)> listener);

// The language part of a locale name ("pt_BR.UTF-8" → "pt", "C" → "en"); exposed for tests.
std::string languageOfLocale(const std::string& locale);

} // namespace engine
