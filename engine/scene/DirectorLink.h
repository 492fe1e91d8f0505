#pragma once

#include "engine/base/Ref.h"

namespace engine {

class ActionManager;
class Director;
class Scheduler;

// What a node (or the touch dispatcher) keeps of the Director it was made under: that Director,
// its scheduler and its action manager, or three nulls once the Director is gone. Each Director
// has one, counted by everything that holds it, and empties it when it goes, so a node that
// outlives its Director (autoreleased, or held by a RefPtr) never reaches a freed scheduler: it
// then schedules and runs nothing. Main thread only, like the nodes.
class DirectorLink : public Ref {
public:
    Director* director() const { return m_director; }
    Scheduler* scheduler() const { return m_scheduler; }
    ActionManager* actionManager() const { return m_actionManager; }

private:
    friend class Director;
    DirectorLink(Director* director, Scheduler* scheduler, ActionManager* actionManager)
        : m_director(director), m_scheduler(scheduler), m_actionManager(actionManager) {}
    void clear() {
        m_director = nullptr;
        m_scheduler = nullptr;
        m_actionManager = nullptr;
    }

    Director* m_director;
    Scheduler* m_scheduler;
    ActionManager* m_actionManager;
};

} // namespace engine
