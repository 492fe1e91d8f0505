#pragma once

// The steps of each column's moves that the play screen has still to animate (a card's landing,
// the chain links, the undo items they absorb, a 2048 clear), each credited to the profile once:
// when its animation reaches it, or earlier when everything is credited at once (a pause saving
// the resting board). A column may hold several placements in order: each starts with its
// landing, so a chain never runs on into the links of a card that has not landed yet.
#include "game/rules/Game.h"

#include <array>
#include <deque>
#include <vector>

class KaCardGame;

class RunningMoves {
public:
    // Queues the steps of a placement's events on its column.
    void add(const rules::Events& events);
    // Drops the column's next step if it is a landing; whether it was.
    bool land(int column);
    // Whether the column's next step to animate is of this type.
    bool nextIs(int column, rules::EventType type) const;
    const rules::Event& next(int column) const { return m_steps[index(column)].front().event; }
    bool empty(int column) const { return m_steps[index(column)].empty(); }
    // Credits the column's next step unless it is already, and keeps it (a link's points when it starts).
    void creditNext(int column, KaCardGame& profile);
    // Credits the column's next step if it is of this type, and drops it.
    void finish(int column, rules::EventType type, KaCardGame& profile);
    void creditAll(KaCardGame& profile);
    // The steps not credited yet, column by column.
    std::vector<rules::Event> uncredited() const;
    void clear();

private:
    struct Step {
        rules::Event event;
        bool credited = false;
    };
    static std::size_t index(int column) { return static_cast<std::size_t>(column); }
    static void credit(Step& step, KaCardGame& profile);

    std::array<std::deque<Step>, rules::kColumns> m_steps;
};
