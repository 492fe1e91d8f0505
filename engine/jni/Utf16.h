#pragma once

#include <string>
#include <string_view>

namespace engine::jni {

// UTF-8 <-> UTF-16 for Java strings. Malformed input (bad or truncated sequences, overlong
// forms, encoded surrogates, lone surrogates) becomes U+FFFD, one per bad sequence; it never
// fails.
std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

} // namespace engine::jni
