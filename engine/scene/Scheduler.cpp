/*
 * Runs per-frame node updates and keyed timers from a single update(dt) call. Scheduling appends
 * an entry to one of two lists, unscheduling flags entries as removed, and compact() erases the
 * flagged ones once no update is running. update() first walks the per-frame nodes, then hands the
 * timers to runTimer(), and both passes skip paused targets. Targets are held as raw pointers, so
 * a node has to be unscheduled before it is destroyed.
 */
#include "engine/scene/Scheduler.h"

#include "engine/base/Time.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <limits>
#include <unordered_set>
#include <vector>

namespace engine {

namespace {

struct UpdateEntry {
    Node* target = nullptr;
    bool removed = false;
};

// One keyed callback. Times are seconds since it was scheduled, in double precision.
struct Timer {
    Node* target = nullptr;
    std::string key;
    std::function<void(double)> fn;
    double interval = 0.0;
    int repeat = -1;
    // Above zero it takes the place of the interval for the first call only: interval 1 with delay
    // 3 gives calls at 3, 4 and 5 seconds.
    double delay = 0.0;
    double elapsed = 0.0;
    double due = 0.0; // elapsed time at which the next call is owed
    int timesRun = 0;
    bool removed = false;
};

} // namespace

// Entries are only flagged while the scheduler runs and erased once it is done, so a callback
// that unschedules itself keeps its own std::function alive until it returns.
struct Scheduler::Impl {
    std::vector<std::unique_ptr<UpdateEntry>> updates;
    std::vector<std::unique_ptr<Timer>> timers;
    // Keyed by node rather than by entry, so a pause also covers whatever is scheduled for that
    // node later.
    std::unordered_set<const Node*> paused;
    bool updating = false;

    bool isPaused(const Node* target) const { return paused.count(target) != 0; }

    Timer* findTimer(const std::string& key, const Node* target) const {
        for (const auto& timer : timers) {
            if (!timer->removed && timer->target == target && timer->key == key) {
                return timer.get();
            }
        }
        return nullptr;
    }

    void compact() {
        if (updating) {
            return;
        }
        std::erase_if(updates, [](const auto& e) { return e->removed; });
        std::erase_if(timers, [](const auto& t) { return t->removed; });
    }

    // Done once the timer has run its last repeat; what it leaves over is the time past its
    // last call.
    StepResult runTimer(Timer& timer, double dt) {
        // With interval 0.5, repeat 1 and dt 1.2 the calls are owed at 0.5 and 1.0; the second
        // ends the timer, and 1.2 - 1.0 leaves 0.2 over.
        timer.elapsed += dt;
        double lastCall = timer.elapsed;
        // Removal and pause are tested again before each call, because the callback itself may
        // have changed either one.
        while (!timer.removed && !isPaused(timer.target) && timeReached(timer.elapsed, timer.due)) {
            const bool first = timer.timesRun == 0;
            // With an interval, the callback is told the time its own call stands for, not the
            // frame's dt, so a long frame that owes several calls does not count its time more
            // than once.
            const double covered =
                timer.interval > 0.0 ? (first && timer.delay > 0.0 ? timer.delay : timer.interval) : dt;
            ++timer.timesRun;
            // Flagged before the last call, so isScheduled() already answers false inside it and a
            // callback that schedules its key again simply adds a new timer.
            if (timer.repeat >= 0 && timer.timesRun > timer.repeat) {
                timer.removed = true;
            }
            lastCall = timer.interval > 0.0 ? timer.due : timer.elapsed;
            timer.fn(covered);
            if (timer.interval <= 0.0) {
                // Every-frame callbacks run at most once per frame.
                timer.due = timer.elapsed + kTimeEpsilon * 2;
                break;
            }
            // Advancing from the old due time rather than from elapsed keeps a late frame from
            // shifting the later calls.
            timer.due += timer.interval;
        }
        if (!timer.removed) {
            return {};
        }
        return {true, std::max(0.0, timer.elapsed - lastCall)};
    }
};

Scheduler::Scheduler() : m_impl(std::make_unique<Impl>()) {}

Scheduler::~Scheduler() = default;

void Scheduler::scheduleUpdate(Node* target) {
    if (!target) {
        return;
    }
    for (const auto& entry : m_impl->updates) {
        // A flagged entry does not count as a duplicate, so a node can be unscheduled and
        // scheduled again within one update.
        if (!entry->removed && entry->target == target) {
            return;
        }
    }
    m_impl->updates.push_back(std::make_unique<UpdateEntry>(UpdateEntry{target, false}));
}

void Scheduler::unscheduleUpdate(Node* target) {
    for (const auto& entry : m_impl->updates) {
        if (entry->target == target) {
            entry->removed = true;
        }
    }
    m_impl->compact();
}

void Scheduler::schedule(const std::function<void(double)>& fn, Node* target, float interval, int repeat,
                         float delay, const std::string& key) {
    if (!target || !fn) {
        return;
    }
    // Scheduling a key again replaces it (and restarts its clock).
    if (Timer* old = m_impl->findTimer(key, target)) {
        old->removed = true;
    }
    auto timer = std::make_unique<Timer>();
    timer->target = target;
    timer->key = key;
    timer->fn = fn;
    timer->interval = std::max(0.0, static_cast<double>(interval));
    timer->repeat = repeat < 0 ? -1 : repeat;
    timer->delay = std::max(0.0, static_cast<double>(delay));
    timer->due = timer->delay > 0.0 ? timer->delay : timer->interval;
    m_impl->timers.push_back(std::move(timer));
    m_impl->compact();
}

void Scheduler::unschedule(const std::string& key, Node* target) {
    for (const auto& timer : m_impl->timers) {
        if (timer->target == target && timer->key == key) {
            timer->removed = true;
        }
    }
    m_impl->compact();
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    for (const auto& entry : m_impl->updates) {
        if (entry->target == target) {
            entry->removed = true;
        }
    }
    for (const auto& timer : m_impl->timers) {
        if (timer->target == target) {
            timer->removed = true;
        }
    }
    // Drops the pause as well, so a later node at the same address does not start out paused.
    m_impl->paused.erase(target);
    m_impl->compact();
}

void Scheduler::unscheduleAll() {
    for (const auto& entry : m_impl->updates) {
        entry->removed = true;
    }
    for (const auto& timer : m_impl->timers) {
        timer->removed = true;
    }
    m_impl->paused.clear();
    m_impl->compact();
}

void Scheduler::pauseTarget(Node* target) {
    if (target) {
        m_impl->paused.insert(target);
    }
}

void Scheduler::resumeTarget(Node* target) {
    m_impl->paused.erase(target);
}

bool Scheduler::isScheduled(const std::string& key, const Node* target) const {
    return m_impl->findTimer(key, target) != nullptr;
}

double Scheduler::getTimeToNextCall() const {
    const Impl& impl = *m_impl;
    for (const auto& entry : impl.updates) {
        if (!entry->removed && !impl.isPaused(entry->target)) {
            return 0.0;
        }
    }
    double soonest = std::numeric_limits<double>::infinity();
    for (const auto& timer : impl.timers) {
        if (!timer->removed && !impl.isPaused(timer->target)) {
            // An every-frame timer that has run has its due time set just past elapsed, so it is
            // reported as 0 instead of that tiny gap.
            soonest = std::min(soonest, timer->interval <= 0.0 && timer->timesRun > 0
                                            ? 0.0
                                            : std::max(0.0, timer->due - timer->elapsed));
        }
    }
    return soonest;
}

void Scheduler::update(double dt) {
    Impl& impl = *m_impl;
    // A callback may call update() again; only the outermost call clears the flag and compacts,
    // since the outer loops still hold pointers to the entries.
    const bool outer = !impl.updating;
    impl.updating = true;
    // Snapshots: entries added during this update start with the next one.
    std::vector<UpdateEntry*> updates;
    // The raw pointers survive callbacks that schedule more: the list may reallocate, but each
    // entry stays at its own heap address, and erasing waits for compact().
    updates.reserve(impl.updates.size());
    for (const auto& entry : impl.updates) {
        updates.push_back(entry.get());
    }
    for (UpdateEntry* entry : updates) {
        if (!entry->removed && !impl.isPaused(entry->target)) {
            entry->target->update(dt);
        }
    }
    std::vector<Timer*> timers;
    timers.reserve(impl.timers.size());
    for (const auto& timer : impl.timers) {
        timers.push_back(timer.get());
    }
    for (Timer* timer : timers) {
        if (!timer->removed && !impl.isPaused(timer->target)) {
            impl.runTimer(*timer, dt);
        }
    }
    if (outer) {
        impl.updating = false;
        impl.compact();
    }
}

} // namespace engine
