#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

class Node;

// Per-frame updates of nodes and timed callbacks, driven by Director with the frame's dt.
// Callbacks may (un)schedule anything, including themselves, while the scheduler runs:
// a callback removed during the frame does not run again in it; one added runs from the next.
class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);
    // interval 0: every frame; repeat: extra runs after the first (-1 forever).
    // An interval callback fires as often as its interval fits in the elapsed time.
    void schedule(const std::function<void(double)>& fn, Node* target, float interval, int repeat,
                  float delay, const std::string& key);
    void unschedule(const std::string& key, Node* target);
    void unscheduleAllForTarget(Node* target);
    // Everything, every target (Director teardown).
    void unscheduleAll();
    // Paused targets are skipped (used while a node is off the running tree).
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isScheduled(const std::string& key, const Node* target) const;

    void update(double dt);
    // Seconds until a callback is owed: 0 with any per-frame update or callback, the time to
    // the nearest timed callback otherwise, infinity when nothing is scheduled. Paused
    // targets do not count.
    double getTimeToNextCall() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
