#pragma once

#include "game/rules/Game.h"

#include <vector>

namespace engine {
class SettingsStore;
}

// The player's statistics, under keys of their own beside the profile: games finished, the last
// final scores, the longest chain, the highest card made, bombs and wild cards played and the
// time spent playing. The best score and the 2048 count are the profile's. Moves update them in
// memory; store() writes them all, and the play screen calls it inside the transaction of every
// save, so a kill loses at most the move in flight (and the seconds since the last save).
class Statistics {
public:
    static constexpr int kKeptScores = 30;     // the list behind the chart
    static constexpr int kAveragedScores = 20; // the average's window, the newest of the list

    // The current game context's statistics, read from the store on first use.
    static Statistics* getInstance();

    int games() const { return m_games; }
    const std::vector<int>& lastScores() const { return m_lastScores; }
    // The mean of the newest 20 final scores, rounded down; 0 with none.
    int average() const;
    int bestChain() const { return m_bestChain; }
    int bestCard() const { return m_bestCard; }
    int bombs() const { return m_bombs; }
    int wilds() const { return m_wilds; }
    int seconds() const { return static_cast<int>(m_seconds); }

    // What one move shows: the cards placed and made, its chain, a bomb or a wild played.
    void recordMove(const rules::Events& events);
    void addPlayTime(double seconds);
    // A finished game: counted, and its final score appended to the list (the oldest beyond 30
    // dropped).
    void finishGame(int finalScore);
    // Writes every value (the caller holds the transaction).
    void store();
    // Forgets everything, in memory and in the store.
    void reset();

    // The list's text: comma-separated, newest last; the reading skips pieces that are not
    // non-negative integers and keeps the newest 30.
    static std::vector<int> readScores(const std::string& text);

private:
    Statistics() = default;
    void read();

    engine::SettingsStore* m_store = nullptr;
    int m_games = 0;
    std::vector<int> m_lastScores;
    int m_bestChain = 0;
    int m_bestCard = 0;
    int m_bombs = 0;
    int m_wilds = 0;
    double m_seconds = 0;
};
