/*
 * Builds zip archives from a list of entries and damages or inspects files on disk. An ordinary
 * entry is deflated by minizip; one with a declared size is stored raw, so its header can lie
 * about the length. The remaining helpers read, write, patch, truncate and list files, so that a
 * test can alter a finished archive and check what was unpacked.
 */
#include "ZipMaker.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace nettest {

namespace {

// Version made by: Unix (3) in the high byte, so the mode bits mean what they say.
constexpr uLong kMadeByUnix = (3u << 8) | 20u;

bool writeEntry(zipFile zip, const ZipEntry& entry) {
    zip_fileinfo info{};
    // Mode 0100644 is 0x81A4 and becomes 0x81A40000, with the low half left zero.
    info.external_fa = static_cast<uLong>(entry.mode) << 16;
    const bool raw = entry.declaredSize != 0;
    const char* password = entry.password.empty() ? nullptr : entry.password.c_str();
    // Computed over the real data even for raw entries, so there only the declared size is false.
    const auto crc =
        crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()), static_cast<uInt>(entry.data.size()));
    if (zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                raw ? 0 : Z_DEFLATED, raw ? 0 : Z_DEFAULT_COMPRESSION, raw ? 1 : 0,
                                -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, password, crc, kMadeByUnix, 0,
                                1) != ZIP_OK) {
        return false;
    }
    if (!entry.data.empty() &&
        zipWriteInFileInZip(zip, entry.data.data(), static_cast<unsigned>(entry.data.size())) != ZIP_OK) {
        return false;
    }
    return raw ? zipCloseFileInZipRaw64(zip, entry.declaredSize, crc) == ZIP_OK
               : zipCloseFileInZip(zip) == ZIP_OK;
}

} // namespace

bool writeZip(const std::string& path, const std::vector<ZipEntry>& entries) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr) {
        return false;
    }
    bool ok = true;
    for (const ZipEntry& entry : entries) {
        // The write stands first in the condition, so entries after a failed one are still
        // attempted.
        ok = writeEntry(zip, entry) && ok;
    }
    // Closes the archive even after a failed entry.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

bool patchFile(const std::string& path, const std::string& from, const std::string& to) {
    std::string data = readFile(path);
    bool found = false;
    // Resumes behind the replacement; searching from its start would loop forever if the new text
    // contained the old.
    for (std::size_t at = data.find(from); at != std::string::npos; at = data.find(from, at + to.size())) {
        data.replace(at, from.size(), to);
        found = true;
    }
    writeFile(path, data);
    return found;
}

bool truncateFile(const std::string& path, std::size_t size) {
    std::error_code error;
    std::filesystem::resize_file(path, size, error);
    return !error;
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
}

std::vector<std::string> listTree(const std::string& root) {
    std::vector<std::string> paths;
    std::error_code error;
    // The error code replaces exceptions: a missing root gives an empty list.
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        paths.push_back(std::filesystem::relative(it->path(), root).string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

} // namespace nettest
