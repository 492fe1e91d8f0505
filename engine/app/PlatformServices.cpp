/*
 * Answers what the platform offers from whether the Java side runs, unless a caller has set an
 * answer. The services follow the Java side and the keyboard its absence.
 */
#include "engine/app/PlatformServices.h"

#include "engine/app/JavaSide.h"

#include <array>
#include <optional>

namespace engine {

namespace {

// Indexed by the enum's value, so a fourth service needs a larger array.
std::array<std::optional<bool>, 3>& overrides() {
    static std::array<std::optional<bool>, 3> values;
    return values;
}

std::optional<bool>& keyboardOverride() {
    static std::optional<bool> value;
    return value;
}

std::size_t indexOf(PlatformService service) {
    return static_cast<std::size_t>(service);
}

} // namespace

bool hasPlatformService(PlatformService service) {
    // Tests for presence, so an answer set to false still counts.
    if (const std::optional<bool>& given = overrides()[indexOf(service)]) {
        return *given;
    }
    return javaSideRuns();
}

void setPlatformService(PlatformService service, bool available) {
    overrides()[indexOf(service)] = available;
}

void resetPlatformServices() {
    overrides().fill(std::nullopt);
    keyboardOverride().reset();
}

bool hasKeyboard() {
    return keyboardOverride() ? *keyboardOverride() : !javaSideRuns();
}

void setHasKeyboard(bool available) {
    keyboardOverride() = available;
}

} // namespace engine
