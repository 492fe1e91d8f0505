#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// A typed signal: whoever raises an event holds a Signal, whoever listens keeps the Connection
// that connect() returns for as long as it wants the calls. Dropping (or disconnecting) the
// connection ends them, so a listener that keeps its connection as a member is never called
// after it dies. Listeners are called in their `order` (lower first), and in the order they
// connected within one order. A listener may connect or disconnect listeners, itself included,
// while the signal is raised: one that disconnects is not called any more, one that connects is
// first called by the next emit. Single-threaded, like the scene.
template <class... Args> class Signal;

class Connection {
public:
    Connection() = default;
    ~Connection() { disconnect(); }
    Connection(Connection&& other) noexcept : m_alive(std::move(other.m_alive)) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            disconnect();
            m_alive = std::move(other.m_alive);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void disconnect() {
        if (m_alive) {
            *m_alive = false;
            m_alive.reset();
        }
    }
    [[nodiscard]] bool connected() const { return m_alive && *m_alive; }

private:
    template <class... Args> friend class Signal;
    explicit Connection(std::shared_ptr<bool> alive) : m_alive(std::move(alive)) {}
    // Shared with the signal's entry: false once the listener is gone. The signal outliving the
    // connection, or the other way round, is both fine.
    std::shared_ptr<bool> m_alive;
};

template <class... Args> class Signal {
public:
    using Listener = std::function<void(Args...)>;

    [[nodiscard]] Connection connect(Listener listener, int order = 0) {
        auto alive = std::make_shared<bool>(true);
        Entry entry{std::move(listener), alive, order};
        const auto at = std::upper_bound(m_entries.begin(), m_entries.end(), order,
                                         [](int o, const Entry& e) { return o < e.order; });
        m_entries.insert(at, std::move(entry));
        return Connection(std::move(alive));
    }

    // Calls every connected listener once. The arguments are passed as lvalues to each in turn.
    void emit(const Args&... args) {
        // A copy, so that listeners may connect and disconnect meanwhile; each one's flag is read
        // just before its call.
        const std::vector<Entry> entries = m_entries;
        for (const Entry& entry : entries) {
            if (*entry.alive) {
                entry.listener(args...);
            }
        }
        std::erase_if(m_entries, [](const Entry& e) { return !*e.alive; });
    }

    [[nodiscard]] std::size_t listenerCount() const {
        return static_cast<std::size_t>(
            std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return *e.alive; }));
    }

private:
    struct Entry {
        Listener listener;
        std::shared_ptr<bool> alive;
        int order = 0;
    };
    std::vector<Entry> m_entries;
};

} // namespace engine
