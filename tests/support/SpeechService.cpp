#include "support/SpeechService.h"

#include "support/Headless.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace katest {

namespace {

constexpr const char* kDaemon = "/usr/bin/speech-dispatcher";

} // namespace

SpeechService::SpeechService() {
    if (access(kDaemon, X_OK) != 0) {
        m_error = std::string(kDaemon) + " is missing (scripts/install-deps test)";
        return;
    }
    const std::string dir = makeTempDir();
    std::filesystem::create_directories(dir + "/conf");
    std::filesystem::create_directories(dir + "/log");
    // The dummy voice through libao, which plays into its null output where there is no sound
    // card; the daemon refuses to start without an audio output that opens.
    std::ofstream(dir + "/conf/speechd.conf")
        << "LogLevel 3\nLogDir \"" << dir
        << "/log\"\nAudioOutputMethod \"libao\"\n"
           "AddModule \"dummy\" \"sd_dummy\" \"\"\nDefaultModule dummy\n";
    const std::string socket = dir + "/speechd.sock";
    m_address = "unix_socket:" + socket;
    m_pid = fork();
    if (m_pid == 0) {
        // Its own pid file too: daemons of tests running side by side must not take each other
        // for one already running.
        const std::string conf = dir + "/conf";
        const std::string pid = dir + "/speechd.pid";
        execl(kDaemon, kDaemon, "--run-single", "--communication-method", "unix_socket", "--socket-path",
              socket.c_str(), "--config-dir", conf.c_str(), "--pid-file", pid.c_str(), "--timeout", "0",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    if (m_pid < 0) {
        m_error = "cannot fork";
        return;
    }
    // It listens once the socket is there.
    for (int tries = 0; tries < 500 && !std::filesystem::exists(socket); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!std::filesystem::exists(socket)) {
        m_error = "the daemon made no socket at " + socket;
        return;
    }
    setenv("SPEECHD_ADDRESS", m_address.c_str(), 1);
}

SpeechService::~SpeechService() {
    unsetenv("SPEECHD_ADDRESS");
    if (m_pid > 0) {
        // A loaded machine has seen the daemon hang on its way out (its voice module already
        // gone): after two seconds it is killed, so a test never waits for it.
        kill(m_pid, SIGTERM);
        int status = 0;
        pid_t gone = 0;
        for (int tries = 0; tries < 200 && (gone = waitpid(m_pid, &status, WNOHANG)) == 0; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (gone == 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
        }
    }
}

// The client library would start a daemon of its own on demand (SPEECHD_CMD names the program
// it runs): one that always fails keeps the service missing.
NoSpeechService::NoSpeechService() {
    setenv("SPEECHD_ADDRESS", ("unix_socket:" + makeTempDir() + "/nobody.sock").c_str(), 1);
    setenv("SPEECHD_CMD", "/bin/false", 1);
}

NoSpeechService::~NoSpeechService() {
    unsetenv("SPEECHD_ADDRESS");
    unsetenv("SPEECHD_CMD");
}

} // namespace katest
