#include "engine/base/NumberText.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

// strto* read the locale's decimal point; the game never changes LC_NUMERIC from "C", and the
// checks below refuse what from_chars would refuse.
bool plainNumberText(std::string_view text) {
    if (text.empty() || text.front() == '+' || text.front() == ' ' || text.front() == '\t' ||
        text.front() == '\n' || text.front() == '\r' || text.front() == '\f' || text.front() == '\v') {
        return false;
    }
    return text.find_first_of("xXpP") == std::string_view::npos;
}

template <class T> bool parseWhole(std::string_view text, T& value) {
    if (!plainNumberText(text)) {
        return false;
    }
    const std::string copy(text); // strto* need the terminating zero
    char* end = nullptr;
    errno = 0;
    T parsed;
    if constexpr (sizeof(T) == sizeof(float)) {
        parsed = std::strtof(copy.c_str(), &end);
    } else {
        parsed = std::strtod(copy.c_str(), &end);
    }
    if (end != copy.c_str() + copy.size() || errno == ERANGE) {
        return false;
    }
    value = parsed;
    return true;
}

// Fewest digits after the point (fixed) or in the mantissa (exponent form) that read back as
// exactly `v`. 17 significant digits always do, so the plain form of a small number may need
// its leading zeros on top.
std::string shortestWith(double v, bool exponentForm) {
    const double magnitude = std::fabs(v);
    const int leadingZeros = exponentForm || magnitude == 0.0 || magnitude >= 1.0
                                 ? 0
                                 : -static_cast<int>(std::floor(std::log10(magnitude)));
    char buffer[400]; // the plain form of the largest double has 309 digits
    for (int digits = 0; digits <= 17 + leadingZeros; ++digits) {
        std::snprintf(buffer, sizeof buffer, exponentForm ? "%.*e" : "%.*f", digits, v);
        if (std::strtod(buffer, nullptr) == v) {
            break;
        }
    }
    return buffer;
}

} // namespace

bool parseFloat(std::string_view text, float& value) {
    return parseWhole(text, value);
}

bool parseDouble(std::string_view text, double& value) {
    return parseWhole(text, value);
}

std::string shortestText(double v, bool fixed) {
    if (!std::isfinite(v)) {
        return std::isnan(v) ? (std::signbit(v) ? "-nan" : "nan") : (v < 0 ? "-inf" : "inf");
    }
    if (fixed) {
        return shortestWith(v, false);
    }
    std::string exponent = shortestWith(v, true);
    // Below 1e-4 the plain form's leading zeros alone make it the longer one.
    if (const double magnitude = std::fabs(v); magnitude == 0.0 || magnitude >= 1e-4) {
        std::string plain = shortestWith(v, false);
        if (plain.size() <= exponent.size()) {
            return plain;
        }
    }
    return exponent;
}

} // namespace engine
