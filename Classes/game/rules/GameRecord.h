#pragma once

// The record of one game: where it started, every card the deal brought in order and every move
// with the card in hand, enough to play each position again through the rules. The play screen
// keeps one for the running game, the store the last finished ones, the review steps through it.
#include "game/rules/Game.h"
#include "game/rules/Lookahead.h"

#include <optional>
#include <string>
#include <vector>

namespace rules {

inline constexpr int kUndoMove = kColumns + 1; // the move that takes the last placed card back
inline constexpr int kRecordVersion = 1;

struct RecordedMove {
    int move = 0; // a column 0 … 3, kDiscardMove or kUndoMove
    int hand = 0; // the kind of the card in hand as it was made
    friend bool operator==(const RecordedMove&, const RecordedMove&) = default;
};

struct GameRecord {
    bool daily = false;
    int date = 0;            // the daily deal's day (YYYYMMDD), 0 for a normal game
    Counters start;          // the model's counters as the game began (made2048 0)
    Board board;             // the board it began on: empty for a new game, the saved one for a resumed
    bool resumed = false;    // begun on a saved board, whose earlier moves are not known
    std::vector<Card> cards; // dealt in order; the first two: the starting hand and next
    std::vector<RecordedMove> moves; // in order
    int score = 0;                   // the final score, once the game is over
    friend bool operator==(const GameRecord&, const GameRecord&) = default;

    // A record of a game at this position: its board, counters, hand and next card.
    static GameRecord begin(const Game& game, bool daily, int date, bool resumed);
    // Adds a move that left the game at `after`: a placement or discard adds the card it dealt.
    void add(int move, int hand, const Game& after);
};

// Every position of a recorded game, played again through the rules: positions[i] is the game
// before move i, positions.back() the game after the last one; events[i] what move i did.
struct Replay {
    std::vector<Game> positions;
    std::vector<Events> events;
};

// A discard without one left is taken as one refilled first (the player watched a video for
// it). Nothing, with the damage said, when the record does not play: a card that cannot be
// dealt, a move the position does not allow, a hand unlike the position's, too few or too many
// cards.
[[nodiscard]] std::optional<Replay> replay(const GameRecord& record, std::string& damage);

// The game at the end of the record (the last of replay's positions).
[[nodiscard]] std::optional<Game> replayToEnd(const GameRecord& record, std::string& damage);

// The record as JSON, the store's and the export's text (README, "The settings store").
std::string recordJson(const GameRecord& record);
// The record of a JSON text, or nothing with the damage said (it is not checked by a replay).
[[nodiscard]] std::optional<GameRecord> readRecordJson(const std::string& text, std::string& damage);

} // namespace rules
