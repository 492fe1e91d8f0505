#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

// Says sentences for a player who cannot see the screen. On the desktop they go to Speech
// Dispatcher (the service screen readers speak through, so the player's own voice, rate and
// language apply), over a connection made and used on a thread of its own, only while speech
// is on: a missing or slow service never holds up a frame. In the browser they go to the
// page's polite live region, which the player's screen reader reads.
//
// Process-wide, like the window: one voice whatever engine context is current. Main thread
// only, apart from the worker inside.
class Speech {
public:
    enum class Status {
        OFF,         // speech is off: no connection
        CONNECTING,  // on, the connection is being made
        READY,       // on and connected (or, in the browser, always once on)
        UNAVAILABLE, // on, but there is no speech service to talk to
    };

    static Speech& getInstance();
    ~Speech();
    Speech(const Speech&) = delete;
    Speech& operator=(const Speech&) = delete;

    // On: connects in the background; off: drops what is queued and closes the connection.
    void setEnabled(bool enabled);
    bool isEnabled() const;
    Status getStatus() const;

    // Says `sentence` when speech is on (else does nothing). `interrupt`: what is still
    // queued or being said is stale, dropped and cut off first.
    void say(const std::string& sentence, bool interrupt = true);

    // For tests: blocks until everything queued has been handed to the service (or dropped
    // because there is none), at most `seconds`; true when the queue ran empty.
    [[nodiscard]] bool waitUntilIdle(double seconds);
    // For tests: the sentences handed to the service and accepted by it, in order. Every
    // sentence said while speech is on is also appended to the file KA_SPEECH_TRANSCRIPT
    // names, one a line, when that is set (the ones dropped as stale too).
    std::vector<std::string> takeSent();

private:
    Speech();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
