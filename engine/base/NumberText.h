#pragma once

#include <string>
#include <string_view>

namespace engine {

// Decimal text of floating-point numbers that behaves the same on every toolchain we build
// with (the browser's C++ library has no floating-point from_chars/to_chars). Always the "C"
// notation: a point for decimals, whatever the process locale.

// The whole of `text` as a number in from_chars' general form ("1.5", "-2", "3e2"): no
// leading space or '+', no hexadecimal. False (and `value` untouched) otherwise or when out of
// range.
[[nodiscard]] bool parseFloat(std::string_view text, float& value);
[[nodiscard]] bool parseDouble(std::string_view text, double& value);

// The shortest text that reads back as exactly `v`. Plain digits ("1000000", "0.25") when
// `fixed`, else whichever of plain and exponent form ("1e+20", "1.5e-07") is shorter, plain on
// a tie: what to_chars gives for the same arguments.
std::string shortestText(double v, bool fixed);

} // namespace engine
