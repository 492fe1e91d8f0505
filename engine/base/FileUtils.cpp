/*
 * Turns resource names into full paths, reads the files behind them and supplies the directories
 * the program writes to. Lookups go through fullPathForFilename(), which tries the search paths in
 * order, then the resource root, then the working directory. Search paths are stored as given and
 * joined to the root at lookup time, so changing the root later moves the relative ones too. File
 * system calls use error codes, so a missing or unreadable path gives an empty or false result
 * rather than an exception.
 */
#include "engine/base/FileUtils.h"

#include "engine/base/ContextSlot.h"
#include "engine/base/Log.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace engine {

namespace {

constexpr const char* kResPrefix = "res";

std::string withTrailingSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') {
        dir += '/';
    }
    return dir;
}

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

// "res" → "", "res/effect" → "effect", anything else unchanged; sets `hadPrefix`.
std::string stripResPrefix(const std::string& path, bool& hadPrefix) {
    const std::string prefix = kResPrefix;
    // The slash is part of the test, so "resource/a" does not count as prefixed.
    hadPrefix = path == prefix || path.rfind(prefix + "/", 0) == 0;
    if (!hadPrefix) {
        return path;
    }
    return path.size() > prefix.size() ? path.substr(prefix.size() + 1) : std::string();
}

} // namespace

FileUtils& FileUtils::getInstance() {
    std::unique_ptr<FileUtils>& files = ContextSlot<std::unique_ptr<FileUtils>>::holder("file utilities");
    if (!files) {
        files.reset(new FileUtils());
    }
    return *files;
}

FileUtils::FileUtils() : m_root(".") {}

void FileUtils::setResourceRoot(const std::string& dir) {
    m_root = dir.empty() ? std::string(".") : dir;
    // The last slash is kept when the root is "/" itself; "assets//" becomes "assets".
    while (m_root.size() > 1 && m_root.back() == '/') {
        m_root.pop_back();
    }
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    // A path already listed keeps its place, even when `front` is set.
    if (std::find(m_searchPaths.begin(), m_searchPaths.end(), path) != m_searchPaths.end()) {
        return;
    }
    m_searchPaths.insert(front ? m_searchPaths.begin() : m_searchPaths.end(), path);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    m_searchPaths.clear();
    for (const auto& path : paths) {
        addSearchPath(path);
    }
}

// With root "/data", "res/effect" and "effect" both give "/data/effect/", and "res" or "" gives
// "/data/"; an absolute path ignores the root.
std::string FileUtils::resolveSearchPath(const std::string& path) const {
    if (!path.empty() && path.front() == '/') {
        return withTrailingSlash(path);
    }
    bool hadPrefix = false;
    const std::string rest = stripResPrefix(path, hadPrefix);
    return withTrailingSlash(rest.empty() ? m_root : m_root + "/" + rest);
}

std::string FileUtils::fullPathForFilename(const std::string& file) const {
    if (file.empty()) {
        return {};
    }
    if (file.front() == '/') {
        return isRegularFile(file) ? file : std::string();
    }
    // The first match wins, so a file in an earlier search path hides one of the same name in a
    // later path.
    for (const auto& path : m_searchPaths) {
        std::string candidate = resolveSearchPath(path) + file;
        if (isRegularFile(candidate)) {
            return candidate;
        }
    }
    std::string inRoot = withTrailingSlash(m_root) + file;
    if (isRegularFile(inRoot)) {
        return inRoot;
    }
    // "res/en.xml" names ROOT/en.xml, like the search paths do.
    bool hadPrefix = false;
    const std::string rest = stripResPrefix(file, hadPrefix);
    if (hadPrefix && !rest.empty() && isRegularFile(withTrailingSlash(m_root) + rest)) {
        return withTrailingSlash(m_root) + rest;
    }
    return isRegularFile(file) ? file : std::string();
}

// True for a relative name with no ".." part. Both kinds of slash separate parts, so "a/../b" is
// refused with either, while "a..b" passes because only a whole part counts.
bool FileUtils::isNameInside(const std::string& file) {
    if (file.empty() || file.front() == '/' || file.front() == '\\') {
        return false;
    }
    std::size_t start = 0;
    while (start <= file.size()) {
        const std::size_t end = std::min(file.find_first_of("/\\", start), file.size());
        if (file.compare(start, end - start, "..") == 0 && end - start == 2) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::string FileUtils::resourcePathForFilename(const std::string& file) const {
    // Checked before the lookup, so a refused name never reaches the file system.
    if (!isNameInside(file)) {
        return {};
    }
    std::string found = fullPathForFilename(file);
    // The last resort of fullPathForFilename, the working directory, is outside the resources.
    return found == file ? std::string() : found;
}

bool FileUtils::isFileExist(const std::string& file) const {
    return !fullPathForFilename(file).empty();
}

std::string FileUtils::getStringFromFile(const std::string& file) const {
    const auto data = getDataFromFile(file);
    return std::string(data.begin(), data.end());
}

// A missing, unreadable or empty file gives the same empty result; isFileExist() tells a missing
// one apart.
std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& file) const {
    const std::string path = fullPathForFilename(file);
    if (path.empty()) {
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {

// `dir` with a trailing slash, created when missing (a failure logged once per directory: every
// writer asks for the path).
std::string createdDirectory(const std::string& dir, const char* what) {
    std::string path = withTrailingSlash(dir);
    if (!FileUtils::createDirectory(path)) {
        static std::string reported;
        if (reported != path) {
            reported = path;
            logError("FileUtils: cannot create the %s directory %s", what, path.c_str());
        }
    }
    return path;
}

// $VARIABLE/ka2048, else $HOME/HOME_RELATIVE/ka2048, else ka2048 (then IN_TEMP, when given) in
// the temp folder. Relative values are not valid for either variable (a relative $XDG_*_HOME is
// ignored by rule): the files must not move with the working directory.
fs::path xdgDirectory(const char* variable, const char* homeRelative, const char* inTemp) {
    if (const char* xdg = std::getenv(variable); xdg != nullptr && *xdg == '/') {
        return fs::path(xdg) / "ka2048";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
        return fs::path(home) / homeRelative / "ka2048";
    }
    std::error_code ec;
    fs::path dir = fs::temp_directory_path(ec) / "ka2048";
    // Without either variable, data goes to ka2048 and the cache to ka2048/cache, so the two stay
    // apart.
    return *inTemp != '\0' ? dir / inTemp : dir;
}

} // namespace

// The directory is made on request, not when it is set, and the path is returned even if that
// fails.
std::string FileUtils::getWritablePath() const {
    return createdDirectory(m_writable.empty() ? defaultDataDirectory() : m_writable, "writable");
}

// Without a cache path of its own the cache shares the writable directory; defaultCacheDirectory()
// is not consulted here.
std::string FileUtils::getCachePath() const {
    return m_cache.empty() ? getWritablePath() : createdDirectory(m_cache, "cache");
}

void FileUtils::setCachePath(const std::string& dir) {
    m_cache = dir;
}

void FileUtils::setWritablePath(const std::string& dir) {
    m_writable = dir;
}

std::string FileUtils::defaultDataDirectory() {
    return xdgDirectory("XDG_DATA_HOME", ".local/share", "").string();
}

std::string FileUtils::defaultCacheDirectory() {
    return xdgDirectory("XDG_CACHE_HOME", ".cache", "cache").string();
}

bool FileUtils::fileExistsAtPath(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::exists(path, ec);
}

bool FileUtils::createDirectory(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // create_directories() returns false for a directory that already exists, so the outcome is
    // judged by what is there afterwards.
    return fs::is_directory(path, ec);
}

// Also false when there was nothing to remove; an empty directory is removed just like a file.
bool FileUtils::removeFile(const std::string& path) {
    std::error_code ec;
    return fs::remove(path, ec) && !ec;
}

} // namespace engine
