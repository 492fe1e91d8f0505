#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Unpacks the more-games picture archive (a zip file) into a directory, refusing every entry
// that could write outside it or over the game's own files: unsafe names (see SafeFileName),
// over-long names or names with a zero byte, symbolic links, encrypted entries, duplicates,
// and the settings store's files and "mg.zip" itself. Entry count, entry size and total size
// are capped by the bytes really written; every entry is read to its end, so a CRC mismatch is
// seen and its file removed. Folders of the archive are created inside the target.
class RnZipArchive {
public:
    struct Limits {
        std::size_t maxEntries = 1000;
        std::uint64_t maxEntryBytes = std::uint64_t{16} * 1024 * 1024;
        std::uint64_t maxTotalBytes = std::uint64_t{64} * 1024 * 1024;
        std::size_t maxNameBytes = 512;
    };
    // An entry that was not unpacked, with the reason.
    struct Refusal {
        std::string name; // as printable text
        std::string reason;
    };

    RnZipArchive() = default;
    ~RnZipArchive();
    RnZipArchive(const RnZipArchive&) = delete;
    RnZipArchive& operator=(const RnZipArchive&) = delete;

    // Opens the zip file at `path`; logs its entry count.
    [[nodiscard]] bool unzipOpenFile(const std::string& path);
    // Extracts every entry into `directory` (ending with "/"); existing files are always
    // replaced, whatever `overwrite` says. False when an entry could not be opened or read,
    // a file came out damaged or too large, or a cap stopped the extraction; the entries
    // unpacked before stay.
    [[nodiscard]] bool unzipFileToAndOverWrite(const std::string& directory, bool overwrite);
    [[nodiscard]] bool unzipCloseFile();
    // Makes the folder with all permission bits (the file-creation mask cleared for the call);
    // true when it was made or already is a folder.
    [[nodiscard]] static bool createDirectory(const std::string& path);

    void setPassword(const std::string& password) { m_password = password; }
    void setLimits(const Limits& limits) { m_limits = limits; }
    // What the last extraction did: the files written (relative names) and the refusals.
    const std::vector<std::string>& getWritten() const { return m_written; }
    const std::vector<Refusal>& getRefused() const { return m_refused; }

private:
    // Outcome of one entry: Stop ends the extraction.
    enum class Step { Next, Failed, Stop };
    struct EntryInfo;

    Step extractCurrent(int directoryFd);
    [[nodiscard]] bool readEntryInfo(EntryInfo& info);
    std::string entryRefusal(const EntryInfo& info);
    Step copyEntry(int folderFd, const std::string& leaf, const EntryInfo& info);
    void refuse(const std::string& name, const std::string& reason);

    void* m_archive = nullptr; // minizip's unzFile
    std::string m_password;
    Limits m_limits;
    std::uint64_t m_totalWritten = 0;
    std::vector<std::string> m_seen;
    std::vector<std::string> m_written;
    std::vector<Refusal> m_refused;
};
