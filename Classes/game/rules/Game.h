#pragma once

// One game of the rules, without pictures: the board, the card in hand and the next one, the
// counters that the rules read and change, and the moves. A move changes the model at once to
// the board as it will rest, and returns what happens on the way, in order, for a screen to
// animate. The play screen, the simulator and the hint all play through this class.
#include "game/rules/Board.h"
#include "game/rules/Deal.h"

#include <array>
#include <cstdint>
#include <string>

namespace rules {

inline constexpr int kDiscardsPerGame = 2; // a game starts with them; a 2048 refills them

// What the rules read and change besides the board. A screen keeps the player's profile as
// well; the two agree whenever every animation has played.
struct Counters {
    int score = 0; // the running game's points
    int level = 1;
    int exp = 0; // towards the next level
    int undos = 0;
    int discards = kDiscardsPerGame;
    int made2048 = 0; // 2048s made in this game
    friend bool operator==(const Counters&, const Counters&) = default;
};

enum class EventType {
    Placed,    // the card in hand lands: column, slot, kind
    WildTook,  // the wild card takes a value: column, slot, the kind it takes
    Bomb,      // the bomb clears its column: column, the bomb's slot (every slot from it to 1)
    Link,      // one chain link: the card in `slot` merges into the one below into `kind`
    UndoItems, // the link before it absorbs `count` undo items, one undo each
    Cleared,   // a 2048 formed in `slot` and its column is cleared; the discards are refilled
    GameOver,  // the board cannot take the new card in hand
};

struct Event {
    EventType type = EventType::Placed;
    int column = 0;
    int slot = 0;
    int kind = 0;
    int chain = 0;        // Link: merges so far in this chain, this one included
    int points = 0;       // Link: the lower card's score value × chain × 2
    int count = 0;        // UndoItems
    bool levelUp = false; // Link: its points reached the next level
};

// The events of one move; a move has at most a placement, a wild's value, nine links with their
// undo items, a clear and the end of the game.
class Events {
public:
    static constexpr int kCapacity = 24;
    void clear() { m_count = 0; }
    void add(const Event& event) { m_items[static_cast<std::size_t>(m_count++)] = event; }
    int size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    const Event& operator[](int i) const { return m_items[static_cast<std::size_t>(i)]; }
    const Event* begin() const { return m_items.data(); }
    const Event* end() const { return m_items.data() + m_count; }

private:
    std::array<Event, kCapacity> m_items{};
    int m_count = 0;
};

// What the deal reads: the running score and level, and the random source (null: the game's
// own). A screen that scores a chain's links while they animate passes what its player has been
// credited so far, and its process-wide source.
struct DealView {
    int score = 0;
    int level = 1;
    DealRandom* random = nullptr;
};

class Game {
public:
    explicit Game(std::uint64_t seed = 0) : m_random(seed) {}

    // A new game: every column empty, the first two cards dealt (never with an undo item).
    void start(const Counters& counters, DealRandom* random = nullptr);
    // A saved game: this board, hand and counters; nothing is dealt and nothing can be undone.
    void resume(const Board& board, int current, int next, const Counters& counters);

    const Board& board() const { return m_board; }
    const Card& current() const { return m_current; }
    const Card& next() const { return m_next; }
    const Counters& counters() const { return m_counters; }
    Counters& counters() { return m_counters; }
    DealRandom& random() { return m_random; }
    // Gives the card in hand (column −1) or a card on the board an undo item.
    void addUndoItem(int column, int slot);

    // Whether the card in hand may go onto the column: any slot up to 9; slot 10 only for a
    // card that merges at once there, a wild or a bomb.
    bool canPlace(int column) const { return canPlace(m_current.kind, column); }
    bool canPlace(int kind, int column) const {
        return column >= 0 && column < kColumns && takes(column, kind);
    }
    // The columns that take the card in hand, in order, written to `columns`; returns how many.
    int legalColumns(std::array<int, kColumns>& columns) const {
        int count = 0;
        for (int c = 0; c < kColumns; ++c) {
            if (takes(c, m_current.kind)) {
                columns[static_cast<std::size_t>(count++)] = c;
            }
        }
        return count;
    }
    // Places the card in hand, deals the next one (before any point of this placement is
    // scored) and plays the placement out. False, with nothing changed, when the card cannot go
    // there. A player that plays only moves it found allowed ignores the answer with
    // static_cast<void>.
    [[nodiscard]] bool place(int column, Events& events);
    [[nodiscard]] bool place(int column, Events& events, const DealView& deal);
    // The same with the card dealt after it given instead of drawn (for looking ahead).
    [[nodiscard]] bool placeDealt(int column, const Card& dealt, Events& events);
    // The same without the events, for players that only want the board it leaves.
    [[nodiscard]] bool place(int column);
    [[nodiscard]] bool placeDealt(int column, const Card& dealt);

    // Throws the card in hand away for the next one; false when no discard is left.
    [[nodiscard]] bool discard();
    [[nodiscard]] bool discard(const DealView& deal);
    [[nodiscard]] bool discardDealt(const Card& dealt);
    // Replaces the next card (for looking ahead over what the deal may bring).
    void setNext(const Card& card) { m_next = card; }

    // Whether the last placed card still rests on the board to be taken back.
    bool canUndo() const;
    // The last placed card back into the hand, the hand to the next card; the dealt next card
    // is thrown away. Points, undo items gained and merged kinds stay. Spends an undo if any.
    [[nodiscard]] bool undo();

    // Every column full (top card in slot 9 or lower) and no top card of the kind in hand,
    // unless that is a wild or a bomb. Discards and undos left do not count.
    bool isOver() const {
        if (isSpecial(m_current.kind)) {
            return false;
        }
        for (int c = 0; c < kColumns; ++c) {
            if (m_board.top(c) < kFullSlot || m_board.topKind(c) == m_current.kind) {
                return false;
            }
        }
        return true;
    }

    // The saved texts of the board and the kinds in hand.
    std::string boardText() const { return rules::boardText(m_board); }

    int lastColumn() const { return m_lastColumn; }
    int lastSlot() const { return m_lastSlot; }
    int cardsPlayed() const { return m_cardsPlayed; }
    int longestChain() const { return m_longestChain; }

private:
    // canPlace for a column of 0 … 3.
    bool takes(int column, int kind) const {
        const int slot = m_board.top(column) + 1;
        return slot < kMaxSlot ||
               (slot == kMaxSlot && (m_board.at(column, kMaxSlot - 1).kind == kind || isSpecial(kind)));
    }
    Card deal(const DealView& view, bool mayCarryItem);
    template <class Sink> bool play(int column, const Card& dealt, Sink& events);
    template <class Sink> void clear2048(int column, int slot, int chain, Sink& events);
    void addPoints(int points, Event& link);

    DealRandom m_random;
    Board m_board;
    Card m_current;
    Card m_next;
    Counters m_counters;
    int m_lastColumn = -1; // the last placed card, −1 when there is none to take back
    int m_lastSlot = 0;
    int m_cardsPlayed = 0;  // placements and discards of this game
    int m_longestChain = 0; // links of the longest chain of this game
};

} // namespace rules
