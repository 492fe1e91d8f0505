// The browser's answers: a page has no Java side, so no ads, videos or app store, and a keyboard
// to play with, unless set.
#include "engine/app/PlatformServices.h"

#include <array>
#include <optional>

namespace engine {

namespace {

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
    return overrides()[indexOf(service)].value_or(false);
}

void setPlatformService(PlatformService service, bool available) {
    overrides()[indexOf(service)] = available;
}

void resetPlatformServices() {
    overrides().fill(std::nullopt);
    keyboardOverride().reset();
}

bool hasKeyboard() {
    return keyboardOverride().value_or(true);
}

void setHasKeyboard(bool available) {
    keyboardOverride() = available;
}

} // namespace engine
