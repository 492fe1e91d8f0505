#pragma once

#include <string>
#include <sys/types.h>

namespace katest {

// A real Speech Dispatcher daemon of a test's own, on its own socket in a temporary folder
// with its dummy voice (no sound card needed), and SPEECHD_ADDRESS pointing at it while it
// lives. ok() is false (with why()) when it could not be started.
class SpeechService {
public:
    SpeechService();
    ~SpeechService();
    SpeechService(const SpeechService&) = delete;
    SpeechService& operator=(const SpeechService&) = delete;

    bool ok() const { return m_pid > 0 && m_error.empty(); }
    const std::string& why() const { return m_error; }
    // "unix_socket:PATH", as SPEECHD_ADDRESS takes it.
    const std::string& address() const { return m_address; }

private:
    pid_t m_pid = -1;
    std::string m_address;
    std::string m_error;
};

// SPEECHD_ADDRESS pointing at a socket nobody listens on, and no daemon started on demand,
// while it lives: a missing service.
class NoSpeechService {
public:
    NoSpeechService();
    ~NoSpeechService();
    NoSpeechService(const NoSpeechService&) = delete;
    NoSpeechService& operator=(const NoSpeechService&) = delete;
};

} // namespace katest
