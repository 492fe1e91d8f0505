/*
 * Keeps the running actions in order of addition and steps them once per update, scaled by their
 * target's speed. Removal has two phases: finish marks an entry, stops its action and passes both
 * references to the release pool, and compact erases marked entries once no update is running.
 * Actions can therefore add or remove others from inside their own step without invalidating the
 * entries being walked. Pausing is kept per target, not per action.
 */
#include "engine/scene/ActionManager.h"

#include "engine/base/Log.h"
#include "engine/scene/Action.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace engine {

namespace {

// One running action. While listed (not removed) it holds a reference to the action and to
// its target; both are handed to the release pool on removal, so an action that removes itself
// (or its target) from its own step returns into live objects.
struct Entry {
    Action* action = nullptr;
    Node* target = nullptr;
    // Once set, the pointers above may outlive their objects, so code here tests this flag before
    // using them.
    bool removed = false;
};

} // namespace

struct ActionManager::Impl {
    std::vector<std::unique_ptr<Entry>> entries; // in order of addition
    // Addresses serve only as keys and hold no reference. An action that ends leaves its target's
    // mark in place.
    std::unordered_set<const Node*> paused;
    bool updating = false;

    // Stops the action (once) and drops the references.
    void finish(Entry& entry) {
        if (entry.removed) {
            return;
        }
        // Set before stop(), so a removal of the same action made from there returns early instead
        // of releasing twice.
        entry.removed = true;
        entry.action->stop();
        entry.action->autorelease();
        entry.target->autorelease();
    }

    void compact() {
        // An update in progress holds raw pointers to the entries, so erasing waits until it ends.
        if (!updating) {
            std::erase_if(entries, [](const auto& e) { return e->removed; });
        }
    }

    template <class Pred> void finishIf(Pred pred) {
        // Index loop: stop() may add entries.
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // Refers to the heap entry rather than the vector slot, so it stays valid if the
            // vector grows during stop().
            Entry& entry = *entries[i];
            if (!entry.removed && pred(entry)) {
                finish(entry);
            }
        }
        compact();
    }
};

ActionManager::ActionManager() : m_impl(std::make_unique<Impl>()) {}

ActionManager::~ActionManager() {
    removeAllActions();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        return;
    }
    for (const auto& entry : m_impl->entries) {
        if (!entry->removed && entry->action == action) {
            logWarning("ActionManager::addAction: the action already runs; a clone() can run twice");
            return;
        }
    }
    action->retain();
    target->retain();
    m_impl->entries.push_back(std::make_unique<Entry>(Entry{action, target, false}));
    // Passing false does not resume a target that is already paused.
    if (paused) {
        m_impl->paused.insert(target);
    }
    // Comes last, so the action is already listed and referenced if its start adds or removes
    // actions.
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    m_impl->finishIf([&](const Entry& e) { return e.action == action; });
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    m_impl->finishIf([&](const Entry& e) { return e.target == target; });
    m_impl->paused.erase(target);
}

void ActionManager::removeAllActions() {
    m_impl->finishIf([](const Entry&) { return true; });
    m_impl->paused.clear();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (const auto& entry : m_impl->entries) {
        if (!entry->removed && entry->target == target && entry->action->getTag() == tag) {
            m_impl->finish(*entry);
            // Ends at the oldest match. Going on would also be wrong because stop() may have added
            // entries and invalidated the loop's iterators.
            break;
        }
    }
    m_impl->compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const auto& entry : m_impl->entries) {
        if (!entry->removed && entry->target == target && entry->action->getTag() == tag) {
            return entry->action;
        }
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    return static_cast<std::size_t>(
        std::count_if(m_impl->entries.begin(), m_impl->entries.end(),
                      [&](const auto& e) { return !e->removed && e->target == target; }));
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    return static_cast<std::size_t>(std::count_if(m_impl->entries.begin(), m_impl->entries.end(),
                                                  [](const auto& e) { return !e->removed; }));
}

void ActionManager::pauseTarget(Node* target) {
    if (target) {
        m_impl->paused.insert(target);
    }
}

void ActionManager::resumeTarget(Node* target) {
    m_impl->paused.erase(target);
}

void ActionManager::update(double dt) {
    Impl& impl = *m_impl;
    // A nested update must neither clear the flag nor compact, since the outer one still walks its
    // own list of entry pointers.
    const bool outer = !impl.updating;
    impl.updating = true;
    // Actions added during this update take their first step in the next one.
    std::vector<Entry*> running;
    running.reserve(impl.entries.size());
    for (const auto& entry : impl.entries) {
        running.push_back(entry.get());
    }
    for (Entry* entry : running) {
        // Checked at each turn because an earlier action in this same pass may have removed or
        // paused this one.
        if (entry->removed || impl.paused.count(entry->target) != 0) {
            continue;
        }
        entry->action->step(dt * static_cast<double>(entry->target->getEffectiveActionSpeed()));
        // The step may have removed its own entry, which finish has then already dealt with.
        if (!entry->removed && entry->action->isDone()) {
            impl.finish(*entry);
        }
    }
    if (outer) {
        impl.updating = false;
        impl.compact();
    }
}

} // namespace engine
