#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nettest {

// Writes zip archives for the tests with minizip's writer, including entries no honest tool
// makes: raw entries with any declared size, names with a zero byte, damaged data.
struct ZipEntry {
    std::string name;
    std::string data;
    // Unix mode in the high half of the external attributes (0 leaves them empty).
    unsigned mode = 0;
    std::string password = "";
    // Written raw (stored) with this declared size instead of the real one.
    std::uint64_t declaredSize = 0;
};

bool writeZip(const std::string& path, const std::vector<ZipEntry>& entries);
// Replaces every occurrence of `from` in the file by `to` (same length); false when absent.
bool patchFile(const std::string& path, const std::string& from, const std::string& to);
bool truncateFile(const std::string& path, std::size_t size);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& data);
// Every file and folder below `root`, as paths relative to it, sorted.
std::vector<std::string> listTree(const std::string& root);

} // namespace nettest
