#include "engine/app/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace engine {

namespace {

// The process id the holder wrote, 0 when the file holds none.
long readHolder(int fd) {
    char text[32] = {};
    const ssize_t got = pread(fd, text, sizeof text - 1, 0);
    if (got <= 0) {
        return 0;
    }
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    return pid > 0 ? pid : 0;
}

} // namespace

InstanceLockResult lockDataDirectory(const std::string& dataDir) {
    InstanceLockResult result;
    std::error_code error;
    std::filesystem::create_directories(dataDir, error);
    result.lockPath = (std::filesystem::path(dataDir) / "ka2048.lock").string();
    const int fd = open(result.lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        result.held = true;
        return result;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool busy = errno == EWOULDBLOCK;
        result.holderPid = busy ? readHolder(fd) : 0;
        close(fd);
        result.held = !busy; // a file system without locks: nothing to go by
        return result;
    }
    const std::string pid = std::to_string(static_cast<long>(getpid())) + "\n";
    if (ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = pwrite(fd, pid.data(), pid.size(), 0);
    }
    // The descriptor stays open, and the lock held, until the process ends.
    result.held = true;
    return result;
}

} // namespace engine
