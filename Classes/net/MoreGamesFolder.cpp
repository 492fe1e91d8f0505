#include "net/MoreGamesFolder.h"

#include "net/RnZipArchive.h"
#include "net/SafeFileName.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string MoreGamesFolder::path() {
    std::string dir = engine::FileUtils::getInstance().getCachePath() + "more-games/";
    if (!RnZipArchive::createDirectory(dir)) {
        engine::logWarning("MoreGamesFolder: cannot create %s", dir.c_str());
    }
    return dir;
}

void MoreGamesFolder::moveFromDataFolder() {
    const std::string data = engine::FileUtils::getInstance().getWritablePath();
    const fs::path archive = fs::path(data) / kArchiveName;
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(archive, error))) {
        return;
    }
    const std::string target = path();
    const fs::path moved = fs::path(target) / kArchiveName;
    fs::rename(archive, moved, error);
    if (error) {
        // Another file system: copied, and the original removed only once the copy is whole.
        error.clear();
        fs::copy_file(archive, moved, fs::copy_options::overwrite_existing, error);
        if (error) {
            engine::logWarning("MoreGamesFolder: cannot move %s to %s: %s", archive.c_str(), target.c_str(),
                               error.message().c_str());
            return;
        }
        fs::remove(archive, error);
    }
    RnZipArchive unpacker;
    if (unpacker.unzipOpenFile(moved.string())) {
        // Every entry refused or damaged is logged by the archive; what it wrote is used below.
        (void)unpacker.unzipFileToAndOverWrite(target, true);
        (void)unpacker.unzipCloseFile(); // a close that fails leaves nothing to undo
    }
    // Only what the archive holds is taken away: the unpacker never writes the store's files.
    int removed = 0;
    for (const std::string& name : unpacker.getWritten()) {
        const fs::path old = fs::path(data) / name;
        if (SafeFileName::staysInside(data, name) && fs::is_regular_file(fs::symlink_status(old, error)) &&
            fs::remove(old, error)) {
            ++removed;
        }
    }
    engine::log("MoreGamesFolder: moved %s and %d pictures from %s to %s", kArchiveName, removed,
                data.c_str(), target.c_str());
}
