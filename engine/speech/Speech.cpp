#include "engine/speech/Speech.h"

#include "engine/base/Log.h"

#include <libspeechd.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <mutex>
#include <thread>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define KA_SPEECH_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KA_SPEECH_LEAK_CHECK 1
#endif
#endif
#ifdef KA_SPEECH_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace engine {

namespace {

// The test-only copy keeps this many sentences at most.
constexpr std::size_t kSentKept = 1000;

struct Sentence {
    std::string text;
    bool interrupt = true;
};

} // namespace

// The worker owns the connection: it opens it when speech is on and something is to be said
// or the setting was just switched on, sends the queue, and closes it when speech goes off.
struct Speech::Impl {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Sentence> queue;
    bool enabled = false;
    bool stopping = false;
    // The worker is between taking a sentence and being done with it.
    bool busy = false;
    // A switch-on since the worker last tried to connect: it tries again.
    bool retry = false;
    std::atomic<Status> status{Status::OFF};
    std::vector<std::string> sent;
    std::thread worker;
    SPDConnection* connection = nullptr; // the worker's only
    // Whether `connection` is open, for the other threads.
    std::atomic<bool> connected{false};

    void run() {
        // A service that goes away mid-sentence must not end the game: a write to its closed
        // socket then fails with EPIPE instead of raising SIGPIPE, which is this thread's.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        std::unique_lock lock(mutex);
        while (true) {
            wake.wait(lock, [this] {
                return stopping || (enabled && (retry || !queue.empty())) ||
                       (!enabled && connection != nullptr);
            });
            if (stopping) {
                break;
            }
            turn(lock);
        }
        lock.unlock();
        disconnect();
    }

    // One wake-up of the worker, with the lock held (let go while it talks to the service).
    void turn(std::unique_lock<std::mutex>& lock) {
        if (!enabled) {
            lock.unlock();
            disconnect();
            lock.lock();
            idle.notify_all();
            return;
        }
        if (connection == nullptr && retry) {
            retry = false;
            status = Status::CONNECTING;
            busy = true;
            lock.unlock();
            const bool made = connect();
            lock.lock();
            busy = false;
            // Switched off meanwhile: the connection goes on the next turn.
            status = !enabled ? Status::OFF : made ? Status::READY : Status::UNAVAILABLE;
        }
        if (connection == nullptr || !enabled || queue.empty()) {
            queue.clear(); // with nobody to say them to they are stale by the next try
            idle.notify_all();
            return;
        }
        Sentence next = std::move(queue.front());
        queue.pop_front();
        busy = true;
        lock.unlock();
        const bool accepted = send(next);
        lock.lock();
        busy = false;
        if (accepted) {
            record(next.text);
        } else if (enabled) {
            status = Status::UNAVAILABLE;
        }
        if (queue.empty()) {
            idle.notify_all();
        }
    }

    bool connect() {
        char* error = nullptr;
        // The address is the service's default or SPEECHD_ADDRESS; the service may be started
        // on demand as its other clients do.
        // When the service can be neither reached nor started, the library leaks one message it
        // formats on the way; the leak checker of the sanitizer builds is told to look away
        // from what the call allocates (the stack it records ends inside the library's code).
#ifdef KA_SPEECH_LEAK_CHECK
        __lsan_disable();
#endif
        SPDConnection* made = spd_open2("ka2048", "main", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
#ifdef KA_SPEECH_LEAK_CHECK
        __lsan_enable();
#endif
        if (made == nullptr) {
            logWarning("Speech: no speech service (%s); the game plays on without speaking",
                       error != nullptr ? error : "no reason given");
            std::free(error);
            return false;
        }
        std::free(error);
        connection = made;
        connected = true;
        log("Speech: connected to the speech service");
        return true;
    }

    void disconnect() {
        if (connection != nullptr) {
            spd_cancel(connection);
            spd_close(connection);
            connection = nullptr;
            connected = false;
        }
    }

    bool send(const Sentence& sentence) {
        if (sentence.interrupt) {
            spd_cancel(connection);
        }
        if (spd_say(connection, SPD_TEXT, sentence.text.c_str()) < 0) {
            logWarning("Speech: the speech service went away");
            spd_close(connection);
            connection = nullptr;
            connected = false;
            return false;
        }
        return true;
    }

    // Called with the lock held.
    void record(const std::string& text) {
        if (sent.size() >= kSentKept) {
            sent.erase(sent.begin());
        }
        sent.push_back(text);
    }
};

Speech& Speech::getInstance() {
    static Speech speech;
    return speech;
}

Speech::Speech() : m_impl(std::make_unique<Impl>()) {}

Speech::~Speech() {
    Impl& m = *m_impl;
    {
        std::lock_guard lock(m.mutex);
        m.stopping = true;
    }
    m.wake.notify_all();
    if (m.worker.joinable()) {
        m.worker.join();
    }
}

void Speech::setEnabled(bool enabled) {
    Impl& m = *m_impl;
    {
        std::lock_guard lock(m.mutex);
        if (m.enabled == enabled) {
            return;
        }
        m.enabled = enabled;
        m.queue.clear();
        m.retry = false;
        m.status = Status::OFF;
        if (enabled) {
            m.retry = true;
            m.status = Status::CONNECTING;
            if (!m.worker.joinable()) {
                m.worker = std::thread([&m] { m.run(); });
            }
        }
    }
    m.wake.notify_all();
}

bool Speech::isEnabled() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->enabled;
}

Speech::Status Speech::getStatus() const {
    return m_impl->status;
}

void Speech::say(const std::string& sentence, bool interrupt) {
    Impl& m = *m_impl;
    {
        std::lock_guard lock(m.mutex);
        if (!m.enabled || sentence.empty()) {
            return;
        }
        if (interrupt) {
            m.queue.clear();
        }
        m.queue.push_back({sentence, interrupt});
        // The test-only copy of everything the game says, before any of it goes stale.
        if (const char* path = std::getenv("KA_SPEECH_TRANSCRIPT"); path != nullptr && *path != '\0') {
            std::ofstream(path, std::ios::app) << sentence << '\n';
        }
    }
    m.wake.notify_all();
}

bool Speech::waitUntilIdle(double seconds) {
    Impl& m = *m_impl;
    std::unique_lock lock(m.mutex);
    return m.idle.wait_for(lock, std::chrono::duration<double>(seconds), [&m] {
        return m.queue.empty() && !m.busy && !m.retry && (m.enabled || !m.connected);
    });
}

std::vector<std::string> Speech::takeSent() {
    std::lock_guard lock(m_impl->mutex);
    return std::exchange(m_impl->sent, {});
}

} // namespace engine
