#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// What nextCodePoint gives for a malformed sequence: a bad or truncated sequence, an overlong
// form, an encoded surrogate or a value past U+10FFFF.
inline constexpr char32_t kBadCodePoint = 0xFFFFFFFF;

// Decodes the code point at `pos` of `utf8` (pos < size) and moves past it; a malformed
// sequence gives kBadCodePoint and moves past its bad bytes (a truncated sequence stops before
// the byte that broke it), so one bad sequence is one kBadCodePoint.
char32_t nextCodePoint(std::string_view utf8, std::size_t& pos);
// Appends `code` (at most U+10FFFF) encoded as UTF-8.
void appendUtf8(std::string& out, char32_t code);

} // namespace engine
