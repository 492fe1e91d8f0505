/*
 * Holds a queue of steps per column and credits each to the profile once, with the step's credited
 * flag as the guard. add() fills the queues from the rules' events, land() and finish() take steps
 * off the front, and creditNext() and creditAll() pay ahead while the steps stay queued. Columns
 * must lie between 0 and kColumns - 1, since they index the array directly.
 */
#include "game/RunningMoves.h"

#include "KaCardGame.h"

void RunningMoves::add(const rules::Events& events) {
    for (const rules::Event& event : events) {
        // Placed pays nothing in credit(); it is queued as the marker that land() waits for.
        if (event.type == rules::EventType::Placed || event.type == rules::EventType::Link ||
            event.type == rules::EventType::UndoItems || event.type == rules::EventType::Cleared) {
            m_steps[index(event.column)].push_back(Step{event});
        }
    }
}

bool RunningMoves::land(int column) {
    if (!nextIs(column, rules::EventType::Placed)) {
        return false;
    }
    m_steps[index(column)].pop_front();
    return true;
}

bool RunningMoves::nextIs(int column, rules::EventType type) const {
    const auto& steps = m_steps[index(column)];
    return !steps.empty() && steps.front().event.type == type;
}

void RunningMoves::creditNext(int column, KaCardGame& profile) {
    if (!empty(column)) {
        credit(m_steps[index(column)].front(), profile);
    }
}

void RunningMoves::finish(int column, rules::EventType type, KaCardGame& profile) {
    if (nextIs(column, type)) {
        // Does nothing for a step already paid by creditNext() or creditAll(), so a link of 64
        // points adds 64 once, and the step is dropped either way.
        credit(m_steps[index(column)].front(), profile);
        m_steps[index(column)].pop_front();
    }
}

void RunningMoves::creditAll(KaCardGame& profile) {
    for (auto& steps : m_steps) {
        for (Step& step : steps) {
            credit(step, profile);
        }
    }
}

std::vector<rules::Event> RunningMoves::uncredited() const {
    std::vector<rules::Event> events;
    for (const auto& steps : m_steps) {
        for (const Step& step : steps) {
            // Landings still queued are returned too, as long as creditNext() or creditAll() has
            // not marked them.
            if (!step.credited) {
                events.push_back(step.event);
            }
        }
    }
    return events;
}

// Drops unpaid steps without paying them, so creditAll() has to come first where they should
// count.
void RunningMoves::clear() {
    for (auto& steps : m_steps) {
        steps.clear();
    }
}

void RunningMoves::credit(Step& step, KaCardGame& profile) {
    if (step.credited) {
        return;
    }
    // Set for types that pay nothing as well, so uncredited() leaves them out from now on.
    step.credited = true;
    switch (step.event.type) {
    case rules::EventType::Link:
        profile.addScore(step.event.points);
        break;
    case rules::EventType::UndoItems:
        profile.addUndo(step.event.count);
        break;
    case rules::EventType::Cleared:
        profile.addKa2048Count(1);
        // The capacity is set, not added to, so several clears do not pile it up.
        profile.setDropCapacity(KaCardGame::kDropsPerGame);
        break;
    default:
        break;
    }
}
