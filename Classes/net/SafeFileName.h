#pragma once

#include <string>

// Checks on file names that come from outside (archive entries, the more-games list) before
// they are joined to a directory: a name that passes names a place inside that directory.
class SafeFileName {
public:
    // Longest path element accepted (the usual file-system limit).
    static constexpr std::size_t kMaxElementBytes = 255;

    // Why `name` may not be used as a path relative to a directory, or "" when it may:
    // empty, absolute ("/" or "\" first), a drive letter ("C:"), any backslash, a control
    // character, a ".." element or an element longer than kMaxElementBytes.
    static std::string refusal(const std::string& name);
    // True when `name` passes refusal() and, with symbolic links resolved, still lies inside
    // `directory` (an absolute path ending with "/").
    static bool staysInside(const std::string& directory, const std::string& name);
    // `name` with control characters and bytes that are not printable ASCII shown as \xNN,
    // for log lines.
    static std::string printable(const std::string& name);
};
