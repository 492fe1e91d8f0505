#pragma once

// The four columns of the board as kinds, and their saved text.
#include "card/CardNum.h"

#include <array>
#include <optional>
#include <string>

namespace rules {

inline constexpr int kColumns = 4;
inline constexpr int kSlots = 11; // slot 0 holds the base card, 1 … 10 the played cards
inline constexpr int kMaxSlot = kSlots - 1;
inline constexpr int kFullSlot = 9; // a column whose top card stands this low counts as full
inline constexpr int kNoCard = -1;  // an empty slot, in the saved text too
inline constexpr int kSavedEntries = kColumns * kSlots;

struct Card {
    int kind = kNoCard;
    bool undoItem = false; // merging this card gives the player one undo
    friend bool operator==(const Card&, const Card&) = default;
};

class Board {
public:
    // Four empty columns: each holds only its base card.
    Board();

    const Card& at(int column, int slot) const {
        return m_cards[static_cast<std::size_t>(column)][static_cast<std::size_t>(slot)];
    }
    // The slot of the column's top card, 0 when only the base card is left.
    int top(int column) const { return m_tops[static_cast<std::size_t>(column)]; }
    int topKind(int column) const { return at(column, top(column)).kind; }

    // Lays `card` on top of the column (the caller checks that there is room).
    void push(int column, const Card& card) {
        int& top = m_tops[static_cast<std::size_t>(column)];
        ++top;
        cardAt(column, top) = card;
    }
    // Takes the top card away and returns it.
    Card pop(int column) {
        int& top = m_tops[static_cast<std::size_t>(column)];
        Card& slot = cardAt(column, top);
        const Card card = slot;
        slot = Card{};
        --top;
        return card;
    }
    // Puts `card` to rest in `slot` (at most one above the top), which becomes the column's
    // top; the cards above it are taken away.
    void settle(int column, int slot, const Card& card) {
        int& top = m_tops[static_cast<std::size_t>(column)];
        for (int s = top; s > slot; --s) {
            cardAt(column, s) = Card{};
        }
        cardAt(column, slot) = card;
        top = slot;
    }
    // Leaves only the base card.
    void clear(int column) {
        int& top = m_tops[static_cast<std::size_t>(column)];
        for (; top > 0; --top) {
            cardAt(column, top) = Card{};
        }
    }
    void setUndoItem(int column, int slot) { cardAt(column, slot).undoItem = true; }

    friend bool operator==(const Board&, const Board&) = default;

private:
    Card& cardAt(int column, int slot) {
        return m_cards[static_cast<std::size_t>(column)][static_cast<std::size_t>(slot)];
    }

    std::array<std::array<Card, kSlots>, kColumns> m_cards{};
    std::array<int, kColumns> m_tops{};
};

// The 44 kinds in the order column 0 slots 0 … 10, column 1 …, each followed by a comma.
std::string boardText(const Board& board);
// The board of a saved text, or nothing, with the damage said in `damage`: not exactly 44
// comma-separated integers, a column without its base card, a kind no card can have, or a
// card above an empty slot. Undo items are not saved, so the board has none.
[[nodiscard]] std::optional<Board> readBoardText(const std::string& text, std::string& damage);

} // namespace rules
