/*
 * Measures how well two colours read against each other and finds a shade that reads well enough.
 * shadeFor() blends a base colour step by step and tests each blend with ratio(), which compares
 * relative luminances.
 */
#include "card/Contrast.h"

#include <algorithm>
#include <cmath>

namespace contrast {

namespace {

double linear(std::uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

std::uint8_t mixChannel(std::uint8_t from, std::uint8_t to, double t) {
    return static_cast<std::uint8_t>(std::lround(from + (to - from) * t));
}

} // namespace

double relativeLuminance(engine::Color3B colour) {
    return 0.2126 * linear(colour.r) + 0.7152 * linear(colour.g) + 0.0722 * linear(colour.b);
}

double ratio(engine::Color3B a, engine::Color3B b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

engine::Color3B shadeFor(engine::Color3B base, engine::Color3B against, double wanted) {
    // Equal luminance counts as darken, so a colour set against itself moves towards black.
    const bool darken = relativeLuminance(against) >= relativeLuminance(base);
    const engine::Color3B end = darken ? engine::Color3B::BLACK : engine::Color3B::WHITE;
    constexpr int kSteps = 40;
    // Step 0 tests the base itself, so a colour that already reads comes back unchanged; each
    // later step blends in another 2.5 %.
    for (int step = 0; step <= kSteps; ++step) {
        const double t = static_cast<double>(step) / kSteps;
        const engine::Color3B shade{mixChannel(base.r, end.r, t), mixChannel(base.g, end.g, t),
                                    mixChannel(base.b, end.b, t)};
        if (ratio(shade, against) >= wanted) {
            return shade;
        }
    }
    return end;
}

} // namespace contrast
