// The browser's answers: a page has no Java side, so no ads, videos or app store, unless set.
#include "engine/app/PlatformServices.h"

#include <array>
#include <optional>

namespace engine {

namespace {

std::array<std::optional<bool>, 3>& overrides() {
    static std::array<std::optional<bool>, 3> values;
    return values;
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
}

} // namespace engine
