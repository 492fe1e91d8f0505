#pragma once

#include "game/rules/Expectimax.h"

#include <future>

// One search of the strong player away from the screen's thread, on a copy of the game, so a
// screen that asks for a move never waits a frame for it. Where there are no threads (the
// browser's page) the search runs when its answer is first asked for.
class MoveSearch {
public:
    MoveSearch() = default;
    MoveSearch(const MoveSearch&) = delete;
    MoveSearch& operator=(const MoveSearch&) = delete;
    // Waits for a search still running: it reads only its own copy, but its answer goes nowhere.
    ~MoveSearch();

    // Starts searching `game` (copied) within `limits`; a search not taken yet is waited for and
    // dropped first.
    void start(const rules::Game& game, const rules::SearchLimits& limits);
    // Whether a search was started and its answer is not taken yet.
    bool pending() const { return m_answer.valid(); }
    // The answer (waiting for it if need be); pending() is false afterwards.
    rules::SearchResult take();

private:
    std::future<rules::SearchResult> m_answer;
};
