/*
 * Reads a loosely typed value as the type the caller asks for, without reporting failure. Each
 * conversion checks which kind the variant holds, and a kind with no reading as the wanted type
 * gives zero, false or something empty. Text becomes a number through parseNumber, and asInt and
 * asFloat build on asDouble.
 */
#include "engine/base/Value.h"

#include "engine/base/NumberText.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace engine {

namespace {

// Leading number of a text ("12px" → 12, "abc" → 0), as the property-list readers expect.
double parseNumber(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    // strtod also accepts "inf" and "nan" and overflows on "1e999"; all of these count as 0.
    return (end == begin || !std::isfinite(v)) ? 0.0 : v;
}

// Casting an out-of-range double to int is undefined, so it is clamped first: 3e9 gives
// 2147483647. Fractions are cut toward zero, -2.9 to -2.
int toInt(double v) {
    if (std::isnan(v)) {
        return 0;
    }
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(v);
}

bool textIsTrue(const std::string& text) {
    if (text == "true" || text == "TRUE" || text == "True" || text == "yes" || text == "YES") {
        return true;
    }
    // Any other word counts by its leading number: "0.5" is true, "on" and "no" are false.
    return parseNumber(text) != 0.0;
}

// Shortest text that reads back as `v`; plain digits in the everyday range ("1000000", not "1e+06").
std::string doubleToString(double v) {
    const double magnitude = std::fabs(v);
    // Outside this range shortestText may choose the exponent form: 1e20 becomes "1e+20".
    const bool plain = magnitude == 0.0 || (magnitude >= 1e-4 && magnitude < 1e15);
    return shortestText(v, plain);
}

} // namespace

bool Value::asBool() const {
    if (const auto* b = std::get_if<bool>(&m_data)) {
        return *b;
    }
    if (const auto* i = std::get_if<int>(&m_data)) {
        return *i != 0;
    }
    if (const auto* d = std::get_if<double>(&m_data)) {
        return *d != 0.0;
    }
    if (const auto* s = std::get_if<std::string>(&m_data)) {
        return textIsTrue(*s);
    }
    return false;
}

int Value::asInt() const {
    if (const auto* i = std::get_if<int>(&m_data)) {
        return *i;
    }
    if (const auto* b = std::get_if<bool>(&m_data)) {
        return *b ? 1 : 0;
    }
    // Doubles and text pass through double, so "12.7px" gives 12; null and containers give 0.
    return toInt(asDouble());
}

float Value::asFloat() const {
    return static_cast<float>(asDouble());
}

double Value::asDouble() const {
    if (const auto* d = std::get_if<double>(&m_data)) {
        return *d;
    }
    if (const auto* i = std::get_if<int>(&m_data)) {
        return *i;
    }
    if (const auto* b = std::get_if<bool>(&m_data)) {
        return *b ? 1.0 : 0.0;
    }
    if (const auto* s = std::get_if<std::string>(&m_data)) {
        return parseNumber(*s);
    }
    return 0.0;
}

std::string Value::asString() const {
    if (const auto* s = std::get_if<std::string>(&m_data)) {
        return *s;
    }
    if (const auto* i = std::get_if<int>(&m_data)) {
        return std::to_string(*i);
    }
    if (const auto* d = std::get_if<double>(&m_data)) {
        return doubleToString(*d);
    }
    if (const auto* b = std::get_if<bool>(&m_data)) {
        return *b ? "true" : "false";
    }
    // Null, maps and vectors have no text form.
    return {};
}

const ValueMap& Value::asValueMap() const {
    // Static because a reference to it is returned and must outlive the call.
    static const ValueMap empty;
    const auto* map = std::get_if<ValueMap>(&m_data);
    // The reference points into this Value, so it lasts only while the Value lives and keeps its
    // map.
    return map ? *map : empty;
}

const ValueVector& Value::asValueVector() const {
    static const ValueVector empty;
    const auto* vector = std::get_if<ValueVector>(&m_data);
    return vector ? *vector : empty;
}

} // namespace engine
