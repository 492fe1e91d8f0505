#pragma once

#include <string>
#include <vector>

namespace engine {

// Finds resources through an ordered list of search paths and owns the writable directory.
//
// The resource root is a folder holding the game's resources (by default the build's res/
// beside the binary). Search paths are relative to it, and a leading "res" names the root
// itself: "res" → ROOT, "res/effect" → ROOT/effect. Absolute paths are used as they are.
class FileUtils {
public:
    static FileUtils& getInstance();

    void setResourceRoot(const std::string& dir);
    const std::string& getResourceRoot() const { return m_root; }
    void addSearchPath(const std::string& path, bool front = false);
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return m_searchPaths; }

    // The first existing ROOT-resolved searchPath/file, in order (then ROOT/file, then ROOT/rest
    // for a file named "res/rest", then the file as given when it is absolute or exists relative
    // to the working directory); "" when none.
    std::string fullPathForFilename(const std::string& file) const;
    // The same search inside the resource root and search paths only, for a name that comes
    // from a data file: "" for an absolute name, one with a ".." element, or one found only
    // outside the resources.
    std::string resourcePathForFilename(const std::string& file) const;
    // Whether `file` is a relative name without a ".." element (so it stays inside a folder).
    static bool isNameInside(const std::string& file);
    bool isFileExist(const std::string& file) const;
    // Whole-file reads through fullPathForFilename; empty when missing (no log line).
    std::string getStringFromFile(const std::string& file) const;
    std::vector<unsigned char> getDataFromFile(const std::string& file) const;

    // Ends with '/'. Created on first use.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& dir);
    // The data directory when none is given: $XDG_DATA_HOME/ka2048 when that is an absolute
    // path, else $HOME/.local/share/ka2048 (an absolute $HOME), else ka2048 in the temp folder.
    static std::string defaultDataDirectory();
    // Where files that can be fetched again are kept (ends with '/', created on first use);
    // the writable path while none is set.
    std::string getCachePath() const;
    void setCachePath(const std::string& dir);
    // The cache directory when no data directory is given: $XDG_CACHE_HOME/ka2048 when that is
    // an absolute path, else $HOME/.cache/ka2048 (an absolute $HOME), else cache in the temp
    // folder's ka2048.
    static std::string defaultCacheDirectory();
    // Plain filesystem helpers for absolute paths (files are written through
    // engine/io/AtomicFile.h).
    static bool fileExistsAtPath(const std::string& path);
    [[nodiscard]] static bool createDirectory(const std::string& path);
    [[nodiscard]] static bool removeFile(const std::string& path);

private:
    FileUtils();
    std::string resolveSearchPath(const std::string& path) const;

    std::string m_root;
    std::string m_writable;
    std::string m_cache;
    std::vector<std::string> m_searchPaths;
};

} // namespace engine
