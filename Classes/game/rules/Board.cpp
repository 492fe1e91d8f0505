/*
 * Turns a board into one flat line of text and back, so that a position can be saved. Writing
 * walks column by column and slot by slot. Reading splits the text, parses each piece and rebuilds
 * the columns from the base card up by pushing, so the tops come out right without being stored.
 * The first fault ends the reading with a message and no board.
 */
#include "game/rules/Board.h"

#include "game/rules/Deal.h"

#include <charconv>
#include <vector>

namespace rules {

Board::Board() {
    for (auto& column : m_cards) {
        // The tops start at 0, so the base card in slot 0 is all a new column needs.
        column[0].kind = CARD_NUM_BASE;
    }
}

std::string boardText(const Board& board) {
    std::string text;
    text.reserve(static_cast<std::size_t>(kSavedEntries) * 3);
    for (int c = 0; c < kColumns; ++c) {
        for (int s = 0; s < kSlots; ++s) {
            text += std::to_string(board.at(c, s).kind);
            text += ',';
        }
    }
    return text;
}

namespace {

// The whole piece must be a decimal integer ("-1", "12"); anything else is damage.
bool parseInteger(const std::string& piece, int& value) {
    const char* end = piece.data() + piece.size();
    const auto [stop, error] = std::from_chars(piece.data(), end, value);
    // Trailing characters as in "12x" leave stop short of end, and a number too large for int sets
    // error.
    return error == std::errc() && stop == end;
}

// The pieces between commas, empty ones dropped: the text ends with a comma.
std::vector<std::string> pieces(const std::string& text) {
    std::vector<std::string> found;
    std::string piece;
    for (const char c : text) {
        if (c != ',') {
            piece += c;
        } else if (!piece.empty()) {
            found.push_back(piece);
            piece.clear();
        }
    }
    if (!piece.empty()) {
        found.push_back(piece);
    }
    return found;
}

} // namespace

std::optional<Board> readBoardText(const std::string& text, std::string& damage) {
    const std::vector<std::string> parts = pieces(text);
    if (parts.size() != kSavedEntries) {
        damage = std::to_string(parts.size()) + " entries instead of 44";
        return std::nullopt;
    }
    std::array<int, kSavedEntries> kinds{};
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (!parseInteger(parts[i], kinds[i])) {
            damage = "entry " + std::to_string(i) + " \"" + parts[i] + "\" is not an integer";
            return std::nullopt;
        }
    }
    Board board;
    for (int c = 0; c < kColumns; ++c) {
        const std::size_t first = static_cast<std::size_t>(c) * static_cast<std::size_t>(kSlots);
        if (kinds[first] != CARD_NUM_BASE) {
            damage = "column " + std::to_string(c) + " has no base card";
            return std::nullopt;
        }
        for (int s = 1; s < kSlots; ++s) {
            const int kind = kinds[first + static_cast<std::size_t>(s)];
            if (kind == kNoCard) {
                continue;
            }
            const std::string where = "column " + std::to_string(c) + " slot " + std::to_string(s);
            if (!isPlayableKind(kind)) {
                damage = where + " holds kind " + std::to_string(kind);
                return std::nullopt;
            }
            // Pushing raises the top by one, so a gap shows as a top that lags: with slot 1 filled
            // and slot 2 empty, a card in slot 3 finds top 1 instead of 2.
            if (board.top(c) != s - 1) {
                damage = where + " stands above an empty slot";
                return std::nullopt;
            }
            board.push(c, Card{kind, false});
        }
    }
    // A string reused from a failed reading must not keep its old message.
    damage.clear();
    return board;
}

} // namespace rules
