#pragma once

#include "game/rules/Game.h"

#include <string>
#include <vector>

namespace engine {
class Node;
} // namespace engine

// The sentences the game says for a player who plays by ear, built from the text table (so in
// the player's language) and the rules model: the card in hand, what a move did, a column, the
// board, the score. Each takes what it tells; none reads the screen.
namespace spoken {

// Says `sentence` when speech is on; `interrupt`: what is still being said is stale.
void say(const std::string& sentence, bool interrupt = true);

// "%1 on column %2" with its arguments put in; an argument never is searched for markers.
std::string fill(const std::string& pattern, const std::vector<std::string>& args);
// 1280 -> "1,280" (the group mark of the language: "," in English, "." in Portuguese and Spanish).
std::string number(int value);
// A card as said: its number, or "wild card", "bomb".
std::string card(int kind);

// "In hand 16, next 4".
std::string hand(const rules::Game& game);
// What a placement did, from its events: "16 on column 2; chain of 3, 1,280 points; score 9,400".
std::string move(const rules::Events& events, int column, int score);
// "8 discarded; 1 discard left".
std::string discarded(int kind, int discardsLeft);
// "Column 2: 64, 32, 8; 6 free" (bottom card first) or "Column 3: empty; 9 free".
std::string column(const rules::Board& board, int column);
// Every column in turn.
std::string board(const rules::Board& board);
// "Score 9,400; 2 discards left; 1 undo".
std::string status(const rules::Counters& counters);
// "Game over, score 9,400".
std::string gameOver(int score);
// "Level up: level 5".
std::string levelUp(int level);
// What a screen or dialog shows, as a listener hears it when it opens: the visible texts under
// `root` in reading order (top to bottom; texts side by side on one line, left to right, joined
// by a space), each line a sentence. The labels of buttons (widgets that take touches and
// answer them) are left out: the focus says those as it reaches them.
std::string shown(const engine::Node* root);
// Says a screen's or dialog's opening sentence. `byPlayer`: the player opened it, so what is
// still being said is stale; one the game raises after a move (a level-up, an unlock, a notice)
// waits for the move's sentence. A sentence said right after this one (the focused button)
// should not interrupt it.
void opened(const std::string& sentence, bool byPlayer);

// A focused button: "Play, button"; a switch: "Sound: on, switch".
std::string button(const std::string& label);
std::string toggle(const std::string& label, bool on);

} // namespace spoken
