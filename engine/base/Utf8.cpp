/*
 * Converts between UTF-8 bytes and code points, without keeping any state. Decoding gets the
 * length, first bits and smallest allowed value from the lead byte, folds in the continuation
 * bytes and then checks the result. Encoding picks the length from the size of the code point.
 */
#include "engine/base/Utf8.h"

namespace engine {

namespace {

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
    // Continuation bytes and 0xF8 to 0xFF land here.
    return {0, 0, 0};
}

} // namespace

char32_t nextCodePoint(std::string_view utf8, std::size_t& pos) {
    const Lead lead = readLead(static_cast<unsigned char>(utf8[pos]));
    // Moving on before any check means even a bad lead byte makes progress, so a caller's loop
    // ends.
    ++pos;
    if (lead.length == 0) {
        return kBadCodePoint;
    }
    char32_t cp = lead.bits;
    for (int i = 1; i < lead.length; ++i) {
        if (pos >= utf8.size() || !isContinuation(static_cast<unsigned char>(utf8[pos]))) {
            return kBadCodePoint;
        }
        // E2 82 AC: 0x2, then 0x82, then 0x20AC.
        cp = (cp << 6) | (static_cast<unsigned char>(utf8[pos]) & 0x3Fu);
        ++pos;
    }
    const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    // The minimum catches overlong forms: C0 80 decodes to 0, below 0x80.
    if (cp < lead.minimum || cp > 0x10FFFF || surrogate) {
        return kBadCodePoint;
    }
    return cp;
}

void appendUtf8(std::string& out, char32_t code) {
    auto byte = [&out](char32_t value) {
        out.push_back(static_cast<char>(static_cast<unsigned char>(value)));
    };
    if (code < 0x80) {
        byte(code);
    } else if (code < 0x800) {
        // U+00E9 gives C3 here and A9 next.
        byte(0xC0 | (code >> 6));
        byte(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        byte(0xE0 | (code >> 12));
        byte(0x80 | ((code >> 6) & 0x3F));
        byte(0x80 | (code & 0x3F));
    } else {
        byte(0xF0 | (code >> 18));
        byte(0x80 | ((code >> 12) & 0x3F));
        byte(0x80 | ((code >> 6) & 0x3F));
        byte(0x80 | (code & 0x3F));
    }
}

} // namespace engine
