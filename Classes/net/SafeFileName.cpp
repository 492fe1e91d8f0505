/*
 * Judges names from outside by their text and, on request, by where they lead on disk. refusal()
 * reads nothing but the string and returns its first objection; staysInside() builds on it and
 * then resolves links through the file system. printable() is separate and makes a name fit for a
 * log line.
 */
#include "net/SafeFileName.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>

namespace {

// Takes an unsigned char because a signed one would make UTF-8 bytes negative and so count them as
// control characters.
bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

bool hasDriveLetter(const std::string& name) {
    const auto first = static_cast<unsigned char>(name[0]);
    return name.size() >= 2 && name[1] == ':' &&
           ((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'));
}

// The first refused element of a "/"-separated name, checked one by one.
std::string elementRefusal(std::string_view name) {
    std::size_t start = 0;
    // "<=" also visits the empty element after a trailing "/". Empty elements pass, and so does
    // "..a", since the match is on the whole element.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) {
            end = name.size();
        }
        const std::string_view element = name.substr(start, end - start);
        if (element == "..") {
            return "\"..\" element";
        }
        if (element.size() > SafeFileName::kMaxElementBytes) {
            return "element too long";
        }
        start = end + 1;
    }
    return "";
}

} // namespace

std::string SafeFileName::refusal(const std::string& name) {
    if (name.empty()) {
        return "empty name";
    }
    if (name[0] == '/' || name[0] == '\\') {
        return "absolute name";
    }
    if (hasDriveLetter(name)) {
        return "drive letter";
    }
    for (const char c : name) {
        if (c == '\\') {
            return "backslash in name";
        }
        if (isControl(static_cast<unsigned char>(c))) {
            return "control character in name";
        }
    }
    return elementRefusal(name);
}

bool SafeFileName::staysInside(const std::string& directory, const std::string& name) {
    if (!refusal(name).empty()) {
        return false;
    }
    std::string trimmed = directory;
    // A trailing slash would give the path an empty last element and upset the comparison below; a
    // lone "/" is kept.
    while (trimmed.size() > 1 && trimmed.back() == '/') {
        trimmed.pop_back();
    }
    std::error_code error;
    const std::filesystem::path base = std::filesystem::weakly_canonical(trimmed, error);
    if (error) {
        return false;
    }
    const std::filesystem::path target = std::filesystem::weakly_canonical(base / name, error);
    if (error) {
        return false;
    }
    // Compares whole elements, so "/data/xy" is not inside "/data/x". The target must also go
    // deeper than the base: the directory itself does not count.
    const auto [baseEnd, targetAt] = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
    return baseEnd == base.end() && targetAt != target.end();
}

std::string SafeFileName::printable(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (isControl(byte) || byte >= 0x80) {
            // Holds four characters and the terminator: byte 0x0a becomes \x0a. A backslash is not
            // escaped, so the text cannot be turned back reliably.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}
