/*
 * Puts a file's new contents beside the target and then renames them into place. open() resolves
 * the starting folder and hands it to openAt(), which walks down to the target's own folder and
 * leaves two descriptors, the folder and the temporary file, for write() and commit() to use. The
 * calls must come in that order: with no temporary file open, write() and commit() just return
 * false. Errors met along the way go through fail(), which releases both descriptors, so later
 * calls in the sequence fail too.
 */
#include "engine/io/AtomicFile.h"

#include "engine/base/PathElements.h"

#include "engine/base/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

namespace engine {

namespace {

// Opens (making it when missing) the folder `element` inside `parentFd`; a link or a file of
// that name is not followed: the open fails.
int openFolder(int parentFd, const std::string& element) {
    // An existing entry of whatever kind passes here; the open below decides whether it is a real
    // folder.
    if (::mkdirat(parentFd, element.c_str(), 0777) != 0 && errno != EEXIST) {
        return -1;
    }
    return ::openat(parentFd, element.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

std::string errnoText() {
    return std::strerror(errno);
}

} // namespace

AtomicFile::~AtomicFile() {
    abandon();
}

// Callers build `what` with errnoText() before the call, so the system calls in abandon() cannot
// change the errno being reported.
bool AtomicFile::fail(const std::string& what) {
    m_error = what;
    abandon();
    return false;
}

bool AtomicFile::open(const std::string& directory, const std::string& name) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        m_error = directory + ": " + errnoText();
        return false;
    }
    // openAt() works on a duplicate of the descriptor, so this one is closed whatever the result.
    const bool ok = openAt(fd, name);
    ::close(fd);
    if (!ok) {
        m_error = directory + "/" + name + ": " + m_error;
    }
    return ok;
}

bool AtomicFile::openAt(int directoryFd, const std::string& name) {
    abandon();
    std::vector<std::string> elements = pathElements(name);
    if (elements.empty()) {
        return fail("no file name");
    }
    // All elements are checked before a folder is made, so a refused name leaves no new folders
    // behind.
    for (const std::string& element : elements) {
        if (element == "..") {
            return fail("\"..\" in the name");
        }
    }
    m_leaf = elements.back();
    elements.pop_back();
    // The duplicate lets the loop close each level as it descends without closing the caller's
    // descriptor.
    m_folderFd = ::dup(directoryFd);
    for (const std::string& element : elements) {
        const int next = m_folderFd < 0 ? -1 : openFolder(m_folderFd, element);
        if (next < 0) {
            return fail("folder " + element + " is a link, not a folder or cannot be made: " + errnoText());
        }
        ::close(m_folderFd);
        m_folderFd = next;
    }
    struct stat info {};
    if (::fstatat(m_folderFd, m_leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(info.st_mode)) {
        return fail(S_ISLNK(info.st_mode) ? "the file is a symbolic link" : "not a regular file");
    }
    static std::atomic<unsigned> counter{0};
    // The third file process 41 starts, with leaf "a.png", gets ".a.png.tmp-41-3"; the atomic
    // counter keeps threads writing the same target apart.
    m_temporary = "." + m_leaf + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    m_fd =
        ::openat(m_folderFd, m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        // Cleared so that abandon() does not unlink a file this object did not create.
        m_temporary.clear();
        return fail("cannot make a temporary file: " + errnoText());
    }
    return true;
}

bool AtomicFile::write(const void* data, std::size_t size) {
    if (m_fd < 0) {
        return false;
    }
    const auto* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(m_fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero counts as failure, since retrying it could loop forever.
        if (n <= 0) {
            return fail("writing failed: " + (n < 0 ? errnoText() : std::string("no progress")));
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool AtomicFile::commit(bool sync) {
    if (m_fd < 0) {
        return false;
    }
    if (sync && ::fsync(m_fd) != 0) {
        return fail("sync failed: " + errnoText());
    }
    if (::close(m_fd) != 0) {
        // Reset first, or abandon() would close the same number again.
        m_fd = -1;
        return fail("closing failed: " + errnoText());
    }
    m_fd = -1;
    if (::renameat(m_folderFd, m_temporary.c_str(), m_folderFd, m_leaf.c_str()) != 0) {
        return fail("renaming failed: " + errnoText());
    }
    m_temporary.clear();
    if (sync) {
        ::fsync(m_folderFd); // the rename itself; nothing to undo if this fails
    }
    abandon();
    return true;
}

// The folder is closed last because unlinkat() needs it. A repeated call finds nothing left to do.
void AtomicFile::abandon() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty() && m_folderFd >= 0) {
        ::unlinkat(m_folderFd, m_temporary.c_str(), 0);
    }
    m_temporary.clear();
    if (m_folderFd >= 0) {
        ::close(m_folderFd);
        m_folderFd = -1;
    }
}

bool writeFileAtomically(const std::string& path, std::string_view data) {
    const std::size_t slash = path.rfind('/');
    // "a/b.txt" splits into "a" and "b.txt", "/b.txt" into "/" and "b.txt", and "b.txt" into "."
    // and itself.
    const std::string directory =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    AtomicFile file;
    if (file.open(directory, name) && file.write(data) && file.commit()) {
        return true;
    }
    logWarning("Cannot write %s: %s", path.c_str(), file.error().c_str());
    return false;
}

} // namespace engine
