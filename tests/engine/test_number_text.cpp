// The portable number text must read and write exactly what the standard library's
// from_chars/to_chars do where those exist (here, on the desktop toolchain).
#include "engine/base/NumberText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace {

// Compares the engine's number conversions with std::to_chars and std::from_chars, so the standard
// library supplies the expected results instead of hand-written strings. For writing, standardText
// gives the reference in shortest or fixed form. For reading, each text goes through both parsers,
// which must agree on acceptance and on the value.
std::string standardText(double v, bool fixed) {
    // The largest double takes 309 digits in fixed form, so 400 is enough. to_chars writes no
    // terminator, hence the string is cut at result.ptr.
    char buffer[400];
    const auto result = fixed ? std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed)
                              : std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

TEST(NumberText, ShortestTextMatchesToChars) {
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  -1.0,
                                  0.1,
                                  0.25,
                                  1.5,
                                  1e-4,
                                  9.99e-5,
                                  1e-7,
                                  1.5e-7,
                                  123.456,
                                  1e6,
                                  1e14,
                                  1e15,
                                  1e16,
                                  1e20,
                                  123456789012345678.0,
                                  2.0 / 3.0,
                                  1.0 / 3.0e10,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::denorm_min(),
                                  0.3,
                                  5e-324 * 7,
                                  4503599627370497.5};
    std::mt19937_64 random(2048);
    std::uniform_real_distribution<double> exponent(-12.0, 22.0);
    for (int i = 0; i < 2000; ++i) {
        // Drawing the exponent rather than the value spreads the magnitudes evenly from 1e-12 to
        // 1e22.
        values.push_back(std::pow(10.0, exponent(random)) * (i % 2 == 0 ? 1.0 : -1.0));
    }
    for (const double v : values) {
        EXPECT_EQ(engine::shortestText(v, false), standardText(v, false)) << v;
        // Tiny values such as denorm_min are compared in the shortest form only. Negative zero
        // passes this test because -0.0 == 0.0.
        if (std::fabs(v) >= 1e-12 || v == 0.0) {
            EXPECT_EQ(engine::shortestText(v, true), standardText(v, true)) << v;
        }
    }
}

TEST(NumberText, ParsesTheWholeTextLikeFromChars) {
    const char* const texts[] = {"1.5",  "-2",   "3e2",  "0.1", "1e-3", ".5",  "5.",
                                 "1e40", "-0",   "inf",  "nan", "",     " 1",  "+1",
                                 "1 ",   "1.5x", "0x10", "abc", "1e",   "--1", "1e-50"};
    for (const char* text : texts) {
        const std::string_view view(text);
        float expected = 7.f;
        const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), expected);
        // from_chars accepts a valid prefix, so "1.5x" succeeds with end at the x. Requiring end
        // to reach the end of the text turns that into a refusal.
        const bool standardOk = error == std::errc() && end == view.data() + view.size();
        float value = 7.f;
        EXPECT_EQ(engine::parseFloat(view, value), standardOk) << '"' << text << '"';
        // NaN never equals itself, so for "nan" only the success flag is compared.
        if (standardOk && !std::isnan(expected)) {
            EXPECT_EQ(value, expected) << text;
        }
        if (!standardOk) {
            EXPECT_EQ(value, 7.f) << "untouched on failure: " << text;
        }
    }
    double d = 0.0;
    // This value needs more digits than a float holds, so a detour through float would show.
    EXPECT_TRUE(engine::parseDouble("123456789.125", d));
    EXPECT_EQ(d, 123456789.125);
    EXPECT_FALSE(engine::parseDouble("1,5", d));
}

} // namespace
