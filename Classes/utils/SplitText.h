#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The pieces of `text` between `separator`s, empty pieces dropped: the stored lists are
// written with a trailing separator, and a doubled one counts as nothing.
inline std::vector<std::string> splitSkippingEmpty(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : text) {
        if (c == separator) {
            if (!piece.empty()) {
                pieces.push_back(piece);
            }
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty()) {
        pieces.push_back(piece);
    }
    return pieces;
}

// Appends the pieces of `text` between `separator`s to `pieces`: empty pieces are dropped,
// except the one after the last separator, which is always kept. An empty separator gives the
// whole text as one piece.
inline void splitKeepingLast(const std::string& text, const std::string& separator,
                             std::vector<std::string>& pieces) {
    if (separator.empty()) {
        pieces.push_back(text);
        return;
    }
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        if (at > start) {
            pieces.push_back(text.substr(start, at - start));
        }
        start = at + separator.size();
    }
    pieces.push_back(text.substr(start));
}
