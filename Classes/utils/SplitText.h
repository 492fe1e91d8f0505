#pragma once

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
