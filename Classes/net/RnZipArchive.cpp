#include "net/RnZipArchive.h"

#include "net/SafeFileName.h"

#include "engine/base/Log.h"
#include "engine/base/PathElements.h"
#include "engine/io/AtomicFile.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kReadBufferBytes = 4096;
// Unix file type bits, kept by zip tools in the high half of the external attributes.
constexpr unsigned long kTypeMask = 0170000;
constexpr unsigned long kSymbolicLink = 0120000;
// General-purpose flag bit 0: the entry is encrypted.
constexpr unsigned long kEncryptedFlag = 1;

// Names the game itself keeps in the writable directory (the settings store, its journal
// files and the moved-aside copies, and the downloaded archive).
bool isReservedName(const std::string& name) {
    // The second test is a prefix match, so "settings.db-old" is reserved too. Both look at the
    // start of the whole relative name: "sub/mg.zip" is allowed, as it lands in a folder of its
    // own.
    return name == "mg.zip" || name.rfind("settings.db", 0) == 0;
}

std::string joined(const std::vector<std::string>& elements) {
    std::string out;
    for (const std::string& element : elements) {
        // The separator goes in front of each element but the first, so the elements "a" and "b"
        // give "a/b" with no slash at either end.
        out += out.empty() ? element : "/" + element;
    }
    return out;
}

// Owns one file descriptor.
struct Fd {
    // -1 stands for no open file; the destructor then closes nothing, so a failed open can be
    // stored here directly.
    int fd = -1;
    explicit Fd(int value) : fd(value) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// Opens (making it when missing) the folder `element` inside `parentFd`. A symbolic link or a
// file of that name is not followed: the open fails.
int openFolder(int parentFd, const std::string& element) {
    // EEXIST is accepted whatever holds the name, because the open below succeeds for a real
    // folder alone. The process's file-creation mask still applies to the 0777.
    if (::mkdirat(parentFd, element.c_str(), 0777) != 0 && errno != EEXIST) {
        return -1;
    }
    return ::openat(parentFd, element.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Opens the folder chain `elements[0 .. count)` below `directoryFd`; -1 when a step fails.
int openFolders(int directoryFd, const std::vector<std::string>& elements, std::size_t count) {
    // Works on a duplicate, so the caller's descriptor stays open and the result can be closed on
    // its own, even when `count` is 0 and no folder is entered.
    int current = ::dup(directoryFd);
    for (std::size_t i = 0; i < count && current >= 0; ++i) {
        // The next folder is opened relative to the current one, which must stay open until then.
        // A failure makes `current` -1 and ends the loop with nothing left open.
        const int next = openFolder(current, elements[i]);
        ::close(current);
        current = next;
    }
    return current;
}

} // namespace

struct RnZipArchive::EntryInfo {
    std::string name;
    // The name without empty and "." elements: what duplicates and reserved names compare.
    std::string normal;
    // When set, `name` and `normal` are still empty, so entryRefusal has to test this first.
    bool nameTooLong = false;
    bool hasZeroByte = false;
    unsigned long flag = 0;
    // The size the archive claims. It serves for an early refusal; copyEntry counts the real bytes
    // again.
    std::uint64_t declaredSize = 0;
    unsigned long externalAttributes = 0;
};

RnZipArchive::~RnZipArchive() {
    (void)unzipCloseFile(); // nothing is left to report to on the way out
}

bool RnZipArchive::unzipOpenFile(const std::string& path) {
    (void)unzipCloseFile(); // the archive opened before, if any
    m_archive = unzOpen64(path.c_str());
    if (m_archive == nullptr) {
        engine::logWarning("RnZipArchive: %s is not a zip archive", path.c_str());
        return false;
    }
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(m_archive, &global) == UNZ_OK) {
        engine::log("%lu  entries in the zip file", static_cast<unsigned long>(global.number_entry));
    }
    return true;
}

bool RnZipArchive::unzipCloseFile() {
    if (m_archive == nullptr) {
        return false;
    }
    const bool closed = unzClose(m_archive) == UNZ_OK;
    m_archive = nullptr;
    return closed;
}

bool RnZipArchive::createDirectory(const std::string& path) {
    const mode_t previousMask = ::umask(0);
    const int made = ::mkdir(path.c_str(), 0777);
    // Saved at once, since later calls may change errno before it is tested.
    const int error = errno;
    ::umask(previousMask);
    if (made == 0) {
        return true;
    }
    struct stat status {};
    // stat follows links, so a symbolic link to a folder counts as a folder here, unlike in
    // openFolder.
    return error == EEXIST && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool RnZipArchive::unzipFileToAndOverWrite(const std::string& directory, bool /*overwrite*/) {
    m_totalWritten = 0;
    m_seen.clear();
    m_written.clear();
    m_refused.clear();
    if (m_archive == nullptr || unzGoToFirstFile(m_archive) != UNZ_OK) {
        return false;
    }
    // A folder that cannot be made fails the open just below, which reports it.
    (void)createDirectory(directory);
    const Fd directoryFd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directoryFd.fd < 0) {
        engine::logWarning("RnZipArchive: cannot open the folder %s", directory.c_str());
        return false;
    }
    bool result = true;
    std::size_t entries = 0;
    int next = UNZ_OK;
    do {
        if (++entries > m_limits.maxEntries) {
            engine::logWarning("RnZipArchive: more than %zu entries, the rest is not unpacked",
                               m_limits.maxEntries);
            return false;
        }
        const Step step = extractCurrent(directoryFd.fd);
        if (step == Step::Stop) {
            return false;
        }
        result = result && step == Step::Next;
        next = unzGoToNextFile(m_archive);
    } while (next == UNZ_OK);
    // Anything but the end of the list is a damaged central directory: the entries after the
    // damage are lost.
    if (next != UNZ_END_OF_LIST_OF_FILE) {
        engine::logWarning("RnZipArchive: the archive's list of entries is damaged after entry %zu", entries);
        return false;
    }
    return result;
}

bool RnZipArchive::readEntryInfo(EntryInfo& info) {
    // The name's length first: minizip leaves a name that fills its buffer unterminated.
    unz_file_info64 header{};
    if (unzGetCurrentFileInfo64(m_archive, &header, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        return false;
    }
    info.flag = header.flag;
    info.declaredSize = header.uncompressed_size;
    info.externalAttributes = header.external_fa;
    // Checked before the buffer is allocated, so an over-long name costs no memory. It returns
    // true because the header was readable; entryRefusal turns the entry down.
    if (header.size_filename > m_limits.maxNameBytes) {
        info.nameTooLong = true;
        return true;
    }
    // One byte more than the name, which leaves minizip room for the terminator.
    std::vector<char> name(header.size_filename + 1, '\0');
    if (unzGetCurrentFileInfo64(m_archive, &header, name.data(), static_cast<uLong>(name.size()), nullptr, 0,
                                nullptr, 0) != UNZ_OK) {
        return false;
    }
    // Copied by length, not as a C string: the three bytes 'a', 0, 'b' would otherwise shrink to
    // "a" and the zero byte would go unnoticed.
    info.name.assign(name.data(), header.size_filename);
    info.hasZeroByte = info.name.find('\0') != std::string::npos;
    info.normal = joined(engine::pathElements(info.name));
    return true;
}

// Returns the first objection found, or "" when the entry may be unpacked. Passing also guarantees
// a non-empty name with at least one path element, which extractCurrent relies on.
std::string RnZipArchive::entryRefusal(const EntryInfo& info) {
    if (info.nameTooLong) {
        return "name too long";
    }
    if (info.hasZeroByte) {
        return "zero byte in name";
    }
    std::string reason = SafeFileName::refusal(info.name);
    if (!reason.empty()) {
        return reason;
    }
    // The Unix mode sits in the upper 16 bits: a link with mode 0120777 has 0xA1FF there, and the
    // mask leaves 0120000.
    if (((info.externalAttributes >> 16) & kTypeMask) == kSymbolicLink) {
        return "symbolic link";
    }
    if ((info.flag & kEncryptedFlag) != 0) {
        return "encrypted entry";
    }
    // Reached by names such as "./", which pass the text checks but have no element left.
    if (info.normal.empty()) {
        return "empty name";
    }
    if (isReservedName(info.normal)) {
        return "name of one of the game's own files";
    }
    // Compares normalised names, so "a//b.png" after "a/b.png" is a duplicate, and so is a file
    // "a" after a folder "a/".
    if (std::find(m_seen.begin(), m_seen.end(), info.normal) != m_seen.end()) {
        return "duplicate name";
    }
    if (info.declaredSize > m_limits.maxEntryBytes) {
        return "declared size over the cap";
    }
    return "";
}

RnZipArchive::Step RnZipArchive::extractCurrent(int directoryFd) {
    EntryInfo info;
    if (!readEntryInfo(info)) {
        engine::logWarning("RnZipArchive: an entry header cannot be read");
        return Step::Stop;
    }
    engine::log("filename = %s", SafeFileName::printable(info.name).c_str());
    const std::string reason = entryRefusal(info);
    if (!reason.empty()) {
        refuse(info.name, reason);
        return Step::Next;
    }
    const std::vector<std::string> elements = engine::pathElements(info.name);
    // Recorded before anything is written, so an entry that fails later still blocks a second one
    // of the same name.
    m_seen.push_back(info.normal);
    const bool isFolder = info.name.back() == '/';
    // For "a/b/" both elements are folders to make; for "a/b.png" just "a" is opened and "b.png"
    // is left as the leaf. A file at the top level opens no folder below the target.
    const Fd folderFd(openFolders(directoryFd, elements, isFolder ? elements.size() : elements.size() - 1));
    if (folderFd.fd < 0) {
        refuse(info.name, "its folder cannot be made (a file or a link is in the way)");
        return Step::Next;
    }
    if (isFolder) {
        return Step::Next;
    }
    const int opened = m_password.empty() ? unzOpenCurrentFile(m_archive)
                                          : unzOpenCurrentFilePassword(m_archive, m_password.c_str());
    if (opened != UNZ_OK) {
        engine::logWarning("RnZipArchive: %s cannot be opened", SafeFileName::printable(info.name).c_str());
        return Step::Stop;
    }
    return copyEntry(folderFd.fd, elements.back(), info);
}

RnZipArchive::Step RnZipArchive::copyEntry(int folderFd, const std::string& leaf, const EntryInfo& info) {
    // Written beside the target and renamed over it once whole: a damaged or capped entry leaves
    // the file that was there before, never a part of the new one.
    engine::AtomicFile out;
    if (!out.openAt(folderFd, leaf)) {
        // The entry was opened by extractCurrent and has to be closed on this path as well before
        // minizip moves on.
        unzCloseCurrentFile(m_archive);
        refuse(info.name, "cannot be written: " + out.error());
        return Step::Next;
    }
    char buffer[kReadBufferBytes];
    std::uint64_t written = 0;
    std::string fault;
    bool overTotal = false;
    for (;;) {
        const int n = unzReadCurrentFile(m_archive, buffer, kReadBufferBytes);
        if (n == 0) {
            break;
        }
        if (n < 0) {
            fault = "damaged data";
            break;
        }
        const auto bytes = static_cast<std::uint64_t>(n);
        // Both caps are tested before the block is written. With the default 16 MiB an entry of
        // exactly 16777216 bytes passes, and one byte more is refused.
        overTotal = m_totalWritten + bytes > m_limits.maxTotalBytes;
        if (overTotal || written + bytes > m_limits.maxEntryBytes) {
            fault = overTotal ? "total size over the cap" : "size over the cap";
            break;
        }
        if (!out.write(buffer, static_cast<std::size_t>(n))) {
            fault = "write failed";
            break;
        }
        written += bytes;
        // Not taken back when the entry is abandoned later: the total cap limits the bytes written
        // in the whole run, not those kept.
        m_totalWritten += bytes;
    }
    // Only an entry read to its end has its CRC checked here.
    if (unzCloseCurrentFile(m_archive) == UNZ_CRCERROR && fault.empty()) {
        fault = "CRC mismatch";
    }
    if (fault.empty() && !out.commit()) {
        fault = "cannot be written: " + out.error();
    }
    if (!fault.empty()) {
        out.abandon();
        refuse(info.name, fault);
        // Going over the total cap ends the run; other faults cost this entry alone.
        return overTotal ? Step::Stop : Step::Failed;
    }
    m_written.push_back(info.normal);
    return Step::Next;
}

void RnZipArchive::refuse(const std::string& name, const std::string& reason) {
    // Escaped once and used for both the log and the stored record, so getRefused() may differ
    // from the raw name in the archive.
    const std::string shown = SafeFileName::printable(name);
    engine::logWarning("RnZipArchive: entry \"%s\" not unpacked: %s", shown.c_str(), reason.c_str());
    m_refused.push_back({shown, reason});
}
