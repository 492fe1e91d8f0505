// The more-games picture archive: any bytes as "mg.zip", unpacked into a target folder that
// holds a symbolic link to a folder outside it. Whatever the archive says, nothing may appear
// outside the target, the link must not be followed, and every file reported as written must
// be a regular file inside the target.
#include "FuzzSupport.h"

#include "net/RnZipArchive.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string g_root; // holds a.zip, t/ (the target) and outside/

void require(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "zip archive: %s\n", what.c_str());
        std::abort();
    }
}

void freshRoot() {
    std::error_code error;
    fs::remove_all(g_root, error);
    fs::create_directories(g_root + "t");
    fs::create_directories(g_root + "outside");
    fs::create_directory_symlink(g_root + "outside", g_root + "t/link");
}

void checkTree(const RnZipArchive& archive) {
    for (const auto& entry : fs::directory_iterator(g_root)) {
        const std::string name = entry.path().filename().string();
        require(name == "a.zip" || name == "t" || name == "outside", "something escaped the target: " + name);
    }
    require(fs::is_empty(g_root + "outside"), "something was written through the link");
    for (const auto& entry : fs::recursive_directory_iterator(g_root + "t")) {
        const bool isLink = entry.is_symlink();
        require(!isLink || entry.path() == fs::path(g_root + "t/link"),
                "the archive made a link: " + entry.path().string());
    }
    require(fs::is_symlink(g_root + "t/link"), "the planted link was replaced");
    for (const std::string& written : archive.getWritten()) {
        const fs::path path = fs::path(g_root + "t") / written;
        require(fs::is_regular_file(fs::symlink_status(path)), "a written file is not there: " + written);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_root = kafuzz::makeScratchDir() + "/root/";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    freshRoot();
    kafuzz::writeFileOrDie(g_root + "a.zip", kafuzz::bytesToString(data, size));
    RnZipArchive archive;
    // Small caps keep each run short; the checks are the same at any size.
    RnZipArchive::Limits limits;
    limits.maxEntries = 64;
    limits.maxEntryBytes = std::uint64_t{256} * 1024;
    limits.maxTotalBytes = std::uint64_t{1024} * 1024;
    archive.setLimits(limits);
    if (archive.unzipOpenFile(g_root + "a.zip")) {
        (void)archive.unzipFileToAndOverWrite(g_root + "t/", true); // checked by what it wrote
    }
    checkTree(archive);
    return 0;
}
