#pragma once

// Looking ahead on the rules' model: the expected points of each move for the card in hand within
// a fixed horizon, by expectimax over the deal's real distribution, every move played by the
// model itself. The simulator's lookahead and greedy policies use it; the hint plays the stronger
// Expectimax.
#include "game/rules/Game.h"

#include <vector>

namespace rules {

inline constexpr int kDiscardMove = kColumns; // the move that throws the card in hand away

struct RankedMove {
    int move = 0;          // a column 0 … 3, or kDiscardMove
    double expected = 0.0; // points expected within the horizon
};

// Expectimax to `depth` (at least 1): depth 1 is the move of the card in hand, depth 2 adds the
// move of the known next card, each further level averages over the deal's distribution for the
// card after that. A move's value is the points scored within the horizon; a lost game ends its
// branch. Every legal move is ranked, best first; ties go to the leftmost column, the discard
// (offered while a discard is left) last.
std::vector<RankedMove> rankMoves(const Game& game, int depth);

// The best move of rankMoves, or −1 when there is none (the game is over).
int bestMove(const Game& game, int depth);

// The greedy choice: the column that scores most now, ties to the leftmost; −1 when none takes
// the card.
int greedyColumn(const Game& game);

} // namespace rules
