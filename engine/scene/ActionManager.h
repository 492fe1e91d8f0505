#pragma once

#include <cstddef>
#include <memory>

namespace engine {

class Action;
class Node;

// Runs actions on their targets every frame. Holds a reference to each running action and to
// its target until the action ends; actions may add or remove actions (their own included)
// and remove their target from the tree while they run.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    // Stops every action of every target (Director teardown).
    void removeAllActions();
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    std::size_t getNumberOfRunningActions() const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(double dt);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
