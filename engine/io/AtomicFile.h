#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// A file replaced all at once: the bytes go to a temporary file beside the target
// (".NAME.tmp-PID-N"), which is synced and then renamed over the target, so a reader, a crash
// or a full disk leaves either the old file or the whole new one, never a part.
//
// No symbolic link is followed below the folder it starts from: each folder of the relative
// name is opened in turn without following links (and made when missing), and a target that
// is a link is refused, so a link planted in the data directory cannot redirect the write.
//
//     AtomicFile file;
//     if (file.open(dataDir, "pictures/a.png") && file.write(bytes) && file.commit()) { ... }
//
// Dropped before commit(), it removes its temporary file and leaves the target alone.
class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Starts the file `name` (a relative path, "." and empty elements ignored, ".." refused)
    // inside the existing folder `directory`. False (see error()) when a folder on the way is a
    // link or not a folder, the target is a link, or the temporary file cannot be made.
    [[nodiscard]] bool open(const std::string& directory, const std::string& name);
    // The same below an already opened folder (not owned).
    [[nodiscard]] bool openAt(int directoryFd, const std::string& name);
    [[nodiscard]] bool write(const void* data, std::size_t size);
    [[nodiscard]] bool write(std::string_view data) { return write(data.data(), data.size()); }
    // Syncs the data (when `sync`), renames it over the target and syncs the folder. A failed
    // commit leaves the target as it was.
    [[nodiscard]] bool commit(bool sync = true);
    // Forgets the temporary file; the target stays as it was.
    void abandon();

    const std::string& error() const { return m_error; }

private:
    bool fail(const std::string& what);

    int m_folderFd = -1;
    int m_fd = -1;
    std::string m_leaf;
    std::string m_temporary;
    std::string m_error;
};

// Writes `data` to the file `path` through an AtomicFile: its folder is taken as given (links
// in it included), the file's own name is not followed. Logs and returns false on failure.
[[nodiscard]] bool writeFileAtomically(const std::string& path, std::string_view data);

} // namespace engine
