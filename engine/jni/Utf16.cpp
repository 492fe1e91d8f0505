#include "engine/jni/Utf16.h"

#include <cstdint>

namespace engine::jni {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0u) == 0x80u;
}

// Length of the sequence a lead byte starts (0: not a lead byte), and the smallest code point
// that length may encode (anything below is an overlong form).
struct Lead {
    int length;
    char32_t bits;
    char32_t minimum;
};

Lead readLead(unsigned char byte) {
    if (byte < 0x80u) {
        return {1, byte, 0};
    }
    if ((byte & 0xE0u) == 0xC0u) {
        return {2, byte & 0x1Fu, 0x80};
    }
    if ((byte & 0xF0u) == 0xE0u) {
        return {3, byte & 0x0Fu, 0x800};
    }
    if ((byte & 0xF8u) == 0xF0u) {
        return {4, byte & 0x07u, 0x10000};
    }
    return {0, 0, 0};
}

// Decodes one code point at `pos` and advances past it (past the bad bytes when malformed).
char32_t decodeOne(std::string_view utf8, std::size_t& pos) {
    const Lead lead = readLead(static_cast<unsigned char>(utf8[pos]));
    ++pos;
    if (lead.length == 0) {
        return kReplacement;
    }
    char32_t cp = lead.bits;
    for (int i = 1; i < lead.length; ++i) {
        if (pos >= utf8.size() || !isContinuation(static_cast<unsigned char>(utf8[pos]))) {
            return kReplacement;
        }
        cp = (cp << 6) | (static_cast<unsigned char>(utf8[pos]) & 0x3Fu);
        ++pos;
    }
    const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    if (cp < lead.minimum || cp > 0x10FFFF || surrogate) {
        return kReplacement;
    }
    return cp;
}

void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
        return;
    }
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
}

void appendUtf8(std::string& out, char32_t cp) {
    auto byte = [&out](char32_t value) {
        out.push_back(static_cast<char>(static_cast<unsigned char>(value)));
    };
    if (cp < 0x80) {
        byte(cp);
    } else if (cp < 0x800) {
        byte(0xC0 | (cp >> 6));
        byte(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        byte(0xE0 | (cp >> 12));
        byte(0x80 | ((cp >> 6) & 0x3F));
        byte(0x80 | (cp & 0x3F));
    } else {
        byte(0xF0 | (cp >> 18));
        byte(0x80 | ((cp >> 12) & 0x3F));
        byte(0x80 | ((cp >> 6) & 0x3F));
        byte(0x80 | (cp & 0x3F));
    }
}

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::u16string utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        appendUtf16(out, decodeOne(utf8, pos));
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size() * 3);
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        if (isHighSurrogate(unit) && i + 1 < utf16.size() && isLowSurrogate(utf16[i + 1])) {
            const char32_t cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                                (static_cast<char32_t>(utf16[i + 1]) - 0xDC00);
            appendUtf8(out, cp);
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

} // namespace engine::jni
