/*
 * Keeps the player's choices in the engine's settings store with no copy in memory: getters read
 * it afresh, and setters write and flush before returning. The speed and language setters store
 * their argument unchecked, so validation happens on reading. Setting reduced motion also updates
 * the engine, while setting fullscreen or speech only records the choice.
 */
#include "GameSettings.h"

#include "engine/base/Motion.h"
#include "engine/io/SettingsStore.h"

#include <array>

namespace gamesettings {

namespace {

// Choices persist under these names; renaming one makes a stored choice read as its default.
constexpr const char* kKeySpeed = "KA_SET_SPEED";
constexpr const char* kKeyContrast = "KA_SET_CONTRAST";
constexpr const char* kKeyLanguage = "KA_SET_LANGUAGE";
constexpr const char* kKeyFullscreen = "KA_SET_FULLSCREEN";
constexpr const char* kKeySpeech = "KA_SET_SPEECH";
constexpr const char* kKeyMotion = "KA_SET_REDUCED_MOTION";
const std::array<std::string, 4> kLanguages = {"", "en", "pt", "es"};

engine::SettingsStore& store() {
    return *engine::SettingsStore::getInstance();
}

} // namespace

int speedPercent() {
    const int stored = store().getIntegerForKey(kKeySpeed, 100);
    for (const int speed : kSpeeds) {
        if (speed == stored) {
            return speed;
        }
    }
    return 100;
}

void setSpeedPercent(int percent) {
    store().setIntegerForKey(kKeySpeed, percent);
    store().flush();
}

// For 200 the index is 2 and (2 + 1) % 3 is 0, giving 100; an unlisted value such as 125 also
// gives 100.
int nextSpeed(int percent) {
    const std::size_t count = std::size(kSpeeds);
    for (std::size_t i = 0; i < count; ++i) {
        if (kSpeeds[i] == percent) {
            return kSpeeds[(i + 1) % count];
        }
    }
    return kSpeeds[0];
}

// Only a stored 1 means on; a missing entry or another number reads as off.
bool highContrast() {
    return store().getIntegerForKey(kKeyContrast, 0) == 1;
}

void setHighContrast(bool on) {
    store().setIntegerForKey(kKeyContrast, on ? 1 : 0);
    store().flush();
}

std::string language() {
    const std::string stored = store().getStringForKey(kKeyLanguage, "");
    for (const std::string& code : kLanguages) {
        if (code == stored) {
            return code;
        }
    }
    return "";
}

void setLanguage(const std::string& code) {
    store().setStringForKey(kKeyLanguage, code);
    store().flush();
}

std::string nextLanguage(const std::string& code) {
    for (std::size_t i = 0; i < kLanguages.size(); ++i) {
        if (kLanguages[i] == code) {
            return kLanguages[(i + 1) % kLanguages.size()];
        }
    }
    return kLanguages[0];
}

bool fullscreen() {
    return store().getIntegerForKey(kKeyFullscreen, 0) == 1;
}

void setFullscreen(bool on) {
    store().setIntegerForKey(kKeyFullscreen, on ? 1 : 0);
    store().flush();
}

bool reducedMotion() {
    return store().getIntegerForKey(kKeyMotion, 0) == 1;
}

void setReducedMotion(bool on) {
    store().setIntegerForKey(kKeyMotion, on ? 1 : 0);
    store().flush();
    // Must follow the write, because it reads the setting back from the store.
    applyReducedMotion();
}

void applyReducedMotion() {
    // Either source is enough: with the stored setting off, the platform's preference still turns
    // reduced motion on.
    engine::setReducedMotion(reducedMotion() || engine::platformPrefersReducedMotion());
}

bool speech() {
    return store().getIntegerForKey(kKeySpeech, 0) == 1;
}

void setSpeech(bool on) {
    store().setIntegerForKey(kKeySpeech, on ? 1 : 0);
    store().flush();
}

} // namespace gamesettings
