#pragma once

#include "game/rules/Game.h"

#include <string>
#include <vector>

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
// A focused button: "Play, button"; a switch: "Sound: on, switch".
std::string button(const std::string& label);
std::string toggle(const std::string& label, bool on);

} // namespace spoken
