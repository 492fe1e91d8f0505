/*
 * Carries out the moves of one game on its own board, hand and counters. The public placements
 * check the column, take or deal the card to come and end in play, which moves the hand on, runs
 * the chain and reports each step to a sink: an Events list, or NoEvents for callers that want
 * only the board. Discards and undos change the hand without going through play. Undo remembers
 * just one column and slot, so a placement that leaves no card of its own resets the column.
 */
#include "game/rules/Game.h"

namespace rules {

void Game::start(const Counters& counters, DealRandom* random) {
    for (int c = 0; c < kColumns; ++c) {
        m_board.clear(c); // in place: a new game's board is empty already
    }
    m_counters = counters;
    m_lastColumn = -1;
    m_cardsPlayed = 0;
    m_longestChain = 0;
    const DealView view{counters.score, counters.level, random};
    m_current = deal(view, false);
    m_next = deal(view, false);
}

void Game::resume(const Board& board, int current, int next, const Counters& counters) {
    m_board = board;
    m_counters = counters;
    // Only kinds come in here, so a caller that knows of undo items adds them afterwards with
    // addUndoItem and setNext.
    m_current = Card{current, false};
    m_next = Card{next, false};
    m_lastColumn = -1;
    m_cardsPlayed = 0;
    m_longestChain = 0;
}

void Game::addUndoItem(int column, int slot) {
    if (column < 0) {
        m_current.undoItem = true;
    } else if (column < kColumns && slot >= 1 && slot <= m_board.top(column)) {
        m_board.setUndoItem(column, slot);
    }
}

inline Card Game::deal(const DealView& view, bool mayCarryItem) {
    DealRandom& random = view.random != nullptr ? *view.random : m_random;
    // The kind is drawn first; the second draw happens only for an ordinary card that may carry an
    // item. Reordering or adding draws would change which cards a given seed brings.
    const CardNum kind = dealtKind(random.below(kDealRange), view.score, view.level);
    Card card{kind, false};
    if (mayCarryItem && !isSpecial(kind)) {
        card.undoItem = undoItemFor(random.below(100), view.level);
    }
    return card;
}

bool Game::place(int column, Events& events) {
    return place(column, events, DealView{m_counters.score, m_counters.level});
}

// Every point counts as experience; at most one level is gained per link.
inline void Game::addPoints(int points, Event& link) {
    m_counters.score += points;
    m_counters.exp += points;
    const int needed = levelExp(m_counters.level);
    if (m_counters.exp >= needed) {
        // The surplus is kept: with 90 held, 16 gained and 100 needed, the level rises and 6
        // remain.
        m_counters.exp -= needed;
        ++m_counters.level;
        link.levelUp = true;
    }
}

bool Game::place(int column, Events& events, const DealView& view) {
    events.clear();
    if (!canPlace(column)) {
        return false;
    }
    // Dealing after the check means a refused move uses up no random draw.
    return play(column, deal(view, true), events);
}

bool Game::placeDealt(int column, const Card& dealt, Events& events) {
    events.clear();
    return canPlace(column) && play(column, dealt, events);
}

namespace {

// Where a move's events go when nobody asked for them: nowhere.
struct NoEvents {
    void add(const Event& /*event*/) {}
};

} // namespace

bool Game::place(int column) {
    NoEvents none;
    return canPlace(column) && play(column, deal(DealView{m_counters.score, m_counters.level}, true), none);
}

bool Game::placeDealt(int column, const Card& dealt) {
    NoEvents none;
    return canPlace(column) && play(column, dealt, none);
}

// A 2048 formed in `slot`: its column is cleared and the discards are refilled; nothing is left
// to take back.
template <class Sink> inline void Game::clear2048(int column, int slot, int chain, Sink& events) {
    m_board.clear(column);
    ++m_counters.made2048;
    m_counters.discards = kDiscardsPerGame;
    events.add(Event{EventType::Cleared, column, slot, CARD_NUM_2048, chain});
    m_lastColumn = -1;
}

template <class Sink>
[[gnu::always_inline]] inline bool Game::play(int column, const Card& dealt, Sink& events) {
    const Card card = m_current;
    const int below = m_board.top(column);
    int slot = below + 1;
    events.add(Event{EventType::Placed, column, slot, card.kind});
    ++m_cardsPlayed;
    // The hand moves on before the chain runs, so that isOver at the end tests the new card in
    // hand against the finished board.
    m_current = m_next;
    m_next = dealt;

    if (card.kind == CARD_NUM_BOMB) {
        m_board.clear(column);
        events.add(Event{EventType::Bomb, column, slot});
        // Without this reset an undo could still take back an earlier card in another column.
        m_lastColumn = -1;
        return true; // an empty column: the game goes on
    }
    int kind = card.kind;
    if (kind == CARD_NUM_WILD) {
        const int landedOn = m_board.at(column, below).kind;
        kind = landedOn == CARD_NUM_BASE ? CARD_NUM_64 : landedOn;
        events.add(Event{EventType::WildTook, column, slot, kind});
    }

    // The chain: the placed card merges into the one under it while their kinds match. It is
    // held here and written once, in the slot where it comes to rest.
    bool item = card.undoItem;
    int chain = 0;
    bool cleared = false;
    // Example: a card of kind k lands in slot 5 on a k in slot 4 and a k+1 in slot 3. The first
    // link pays scoreValue(k) × 2, the second scoreValue(k+1) × 4, and the k+2 goes on from slot
    // 3.
    while (slot >= 2 && m_board.at(column, slot - 1).kind == kind) {
        ++chain;
        Event link{EventType::Link, column, slot, kind + 1, chain, scoreValue(kind) * chain * 2};
        addPoints(link.points, link);
        // The placed card's own item counts in the first link only; later links add just the item
        // of the card they reach.
        const int items = (item ? 1 : 0) + (m_board.at(column, slot - 1).undoItem ? 1 : 0);
        item = false;
        ++kind;
        --slot;
        events.add(link);
        if (items > 0) {
            m_counters.undos += items;
            events.add(Event{EventType::UndoItems, column, slot, kind, chain, 0, items});
        }
        if (kind == CARD_NUM_2048) {
            clear2048(column, slot, chain, events);
            cleared = true;
            break;
        }
    }
    if (!cleared) {
        m_board.settle(column, slot, Card{kind, item});
        m_lastColumn = column;
        m_lastSlot = slot;
    }
    if (chain > m_longestChain) {
        m_longestChain = chain;
    }
    if (isOver()) {
        events.add(Event{EventType::GameOver, column, slot});
    }
    return true;
}

bool Game::discard() {
    return discard(DealView{m_counters.score, m_counters.level});
}

bool Game::discard(const DealView& view) {
    return m_counters.discards >= 1 && discardDealt(deal(view, true));
}

bool Game::discardDealt(const Card& dealt) {
    // Checked here as well, because a replay calls this without going through discard.
    if (m_counters.discards < 1) {
        return false;
    }
    --m_counters.discards;
    ++m_cardsPlayed;
    m_current = m_next;
    m_next = dealt;
    return true;
}

bool Game::canUndo() const {
    // After a merge m_lastSlot is where the chain came to rest, so the merged card is what goes
    // back. A discard leaves both fields alone, and the placement before it can still be undone.
    return m_lastColumn >= 0 && m_board.top(m_lastColumn) == m_lastSlot;
}

bool Game::undo() {
    if (!canUndo()) {
        return false;
    }
    m_next = m_current;
    m_current = m_board.pop(m_lastColumn);
    m_lastColumn = -1;
    // With none held the undo still goes through and the count stays at 0.
    m_counters.undos = m_counters.undos > 0 ? m_counters.undos - 1 : 0;
    return true;
}

} // namespace rules
