// Resource lookup through the search paths (the "res" prefix names the resource root), the
// writable directory and the plain file helpers.
#include "engine/app/Engine.h"
#include "engine/base/FileUtils.h"
#include "engine/base/PathElements.h"
#include "support/Files.h"
#include "support/Headless.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Each fixture file holds its own relative path as its content, so found() can tell which a.txt or
// b.txt a lookup picked.
class FileUtilsTest : public ::testing::Test {
protected:
    engine::Engine m_context; // this test's own, dropped after each test
    // ROOT/{a.txt, en.xml, effect/a.txt, effect/b.txt, ui/skin/c.txt, ui/skin/b.txt}
    void SetUp() override {
        FileUtils& files = FileUtils::getInstance();
        // Saved before the ASSERTs, since TearDown() also runs after SetUp() fails part way and
        // puts these values back.
        m_savedRoot = files.getResourceRoot();
        m_savedPaths = files.getSearchPaths();
        m_root = katest::makeTempDir();
        for (const char* rel :
             {"a.txt", "en.xml", "effect/a.txt", "effect/b.txt", "ui/skin/c.txt", "ui/skin/b.txt"}) {
            const std::string path = m_root + "/" + rel;
            // Makes the whole chain of folders: "ui/skin/c.txt" needs ROOT/ui/skin. For "a.txt" it
            // is ROOT itself, and an existing folder counts as success.
            ASSERT_TRUE(FileUtils::createDirectory(path.substr(0, path.rfind('/'))));
            ASSERT_TRUE(katest::writeFile(rel, path));
        }
        files.setResourceRoot(m_root);
    }
    void TearDown() override {
        FileUtils::getInstance().setResourceRoot(m_savedRoot);
        FileUtils::getInstance().setSearchPaths(m_savedPaths);
    }
    // Which fixture file a name resolves to ("" when none), read back from its content.
    static std::string found(const std::string& file) {
        return FileUtils::getInstance().getStringFromFile(file);
    }

    std::string m_root;
    std::string m_savedRoot;
    std::vector<std::string> m_savedPaths;
};

// The first folder that holds the name wins. With res, res/effect and res/ui/skin, "b.txt" is not
// in the root, so effect/b.txt is taken before the skin's.
TEST_F(FileUtilsTest, SearchPathsAreTriedInOrderThenTheRoot) {
    struct Case {
        std::vector<std::string> paths;
        std::string file;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{"res", "res/effect"}, "a.txt", "a.txt"},
        {{"res/effect", "res"}, "a.txt", "effect/a.txt"},
        {{"res", "res/effect", "res/ui/skin"}, "b.txt", "effect/b.txt"},
        {{"res/ui/skin", "res/effect"}, "b.txt", "ui/skin/b.txt"},
        {{"ui/skin"}, "c.txt", "ui/skin/c.txt"},            // relative to the root without the prefix too
        {{"res/effect"}, "ui/skin/c.txt", "ui/skin/c.txt"}, // then ROOT/file
        {{}, "effect/b.txt", "effect/b.txt"},
        {{"res"}, "res/en.xml", "en.xml"}, // "res/…" names the root
        {{"res"}, "nothere.txt", ""},
        {{"res"}, "effect", ""}, // folders are not files
        {{"res"}, "", ""},
    };
    FileUtils& files = FileUtils::getInstance();
    for (const Case& c : cases) {
        files.setSearchPaths(c.paths);
        EXPECT_EQ(found(c.file), c.expected) << c.file;
        EXPECT_EQ(files.isFileExist(c.file), !c.expected.empty()) << c.file;
    }
}

TEST_F(FileUtilsTest, FullPathsAndAbsoluteNames) {
    FileUtils& files = FileUtils::getInstance();
    files.setSearchPaths({"res/effect", "res"});
    EXPECT_EQ(files.fullPathForFilename("a.txt"), m_root + "/effect/a.txt");
    EXPECT_EQ(files.fullPathForFilename(m_root + "/ui/skin/c.txt"), m_root + "/ui/skin/c.txt");
    // A full path that names no file gives an empty string rather than the path back, so a caller
    // can test for emptiness.
    EXPECT_EQ(files.fullPathForFilename(m_root + "/missing.txt"), "");
    files.setSearchPaths({m_root + "/ui/skin"}); // an absolute search path is used as it is
    EXPECT_EQ(files.fullPathForFilename("b.txt"), m_root + "/ui/skin/b.txt");
    files.setResourceRoot(m_root + "/"); // a trailing slash changes nothing
    // The absolute search path from above has to go, or the skin's b.txt would still be found. The
    // exact comparison would also show a doubled slash after the root.
    files.setSearchPaths({"res/effect"});
    EXPECT_EQ(files.fullPathForFilename("b.txt"), m_root + "/effect/b.txt");
}

// The list grows from res to res, res/effect and then to res/ui/skin, res, res/effect. Adding res
// again neither repeats nor moves it. Two folders hold a b.txt, so getting the skin's shows that
// the prepended path is tried first.
TEST_F(FileUtilsTest, AddSearchPathAppendsOrPrependsOnce) {
    FileUtils& files = FileUtils::getInstance();
    files.setSearchPaths({"res"});
    files.addSearchPath("res/effect");
    files.addSearchPath("res/ui/skin", true);
    files.addSearchPath("res");
    EXPECT_EQ(files.getSearchPaths(), (std::vector<std::string>{"res/ui/skin", "res", "res/effect"}));
    EXPECT_EQ(found("b.txt"), "ui/skin/b.txt");
}

// Setting the path makes no folder; getWritablePath() makes it, missing parents included. It
// returns one trailing slash whether or not one was given, so a file name can be appended
// directly.
TEST_F(FileUtilsTest, WritablePathIsCreatedOnFirstUse) {
    const std::string dir = katest::makeTempDir() + "/data/nested";
    FileUtils& files = FileUtils::getInstance();
    files.setWritablePath(dir);
    EXPECT_FALSE(FileUtils::fileExistsAtPath(dir));
    EXPECT_EQ(files.getWritablePath(), dir + "/");
    EXPECT_TRUE(FileUtils::fileExistsAtPath(dir));
    files.setWritablePath(dir + "/");
    EXPECT_EQ(files.getWritablePath(), dir + "/");
}

TEST_F(FileUtilsTest, PlainFileHelpers) {
    const std::string path = m_root + "/out/file.bin";
    EXPECT_FALSE(katest::writeFile("x", path)); // the folder does not exist
    ASSERT_TRUE(FileUtils::createDirectory(m_root + "/out"));
    EXPECT_TRUE(FileUtils::createDirectory(m_root + "/out")); // already there
    // The length is given because a string built from the bare literal would stop at the zero
    // byte. Zero and 0xff must both come back unchanged.
    const std::string bytes("a\0b\xff", 4);
    ASSERT_TRUE(katest::writeFile(bytes, path));
    EXPECT_TRUE(FileUtils::fileExistsAtPath(path));
    const std::vector<unsigned char> data = FileUtils::getInstance().getDataFromFile(path);
    EXPECT_EQ(std::string(data.begin(), data.end()), bytes);
    ASSERT_TRUE(katest::writeFile("short", path)); // replaces, not appends
    EXPECT_EQ(FileUtils::getInstance().getStringFromFile(path), "short");
    EXPECT_TRUE(FileUtils::removeFile(path));
    EXPECT_FALSE(FileUtils::removeFile(path));
    EXPECT_FALSE(FileUtils::fileExistsAtPath(path));
    EXPECT_TRUE(FileUtils::getInstance().getDataFromFile(path).empty());
}

} // namespace

// One rule for the data directory: XDG first, then HOME, each only when absolute.
TEST(DataDirectory, AbsoluteXdgThenAbsoluteHomeThenTheTempFolder) {
    struct Case {
        const char* xdg; // null: unset
        const char* home;
        std::string expected; // "" → the temp folder's ka2048
    };
    const Case cases[] = {
        {"/x/data", "/home/p", "/x/data/ka2048"},
        {"relative/data", "/home/p", "/home/p/.local/share/ka2048"},
        {"", "/home/p", "/home/p/.local/share/ka2048"},
        {nullptr, "/home/p", "/home/p/.local/share/ka2048"},
        {nullptr, "relative-home", ""},
        {nullptr, nullptr, ""},
    };
    // Returns a copy, since setenv() may invalidate what getenv() points to, and keeps unset apart
    // from empty so that either can be put back.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    auto put = [](const char* name, const char* value) { value ? setenv(name, value, 1) : unsetenv(name); };
    const auto xdg = saved("XDG_DATA_HOME");
    const auto home = saved("HOME");
    for (const Case& c : cases) {
        put("XDG_DATA_HOME", c.xdg);
        put("HOME", c.home);
        const std::string dir = FileUtils::defaultDataDirectory();
        // The temp folder differs between machines, so only the ends are checked. "/ka2048" has 7
        // characters, so a last slash at size - 7 means the final folder is exactly ka2048.
        if (c.expected.empty()) {
            EXPECT_EQ(dir.rfind('/'), dir.size() - 7) << dir;
            EXPECT_EQ(dir.substr(dir.size() - 7), "/ka2048");
            EXPECT_EQ(dir.front(), '/');
        } else {
            EXPECT_EQ(dir, c.expected) << (c.xdg ? c.xdg : "(unset)");
        }
    }
    // A failed EXPECT does not leave the function, so the environment is put back even then for
    // the tests that follow in this process.
    put("XDG_DATA_HOME", xdg ? xdg->c_str() : nullptr);
    put("HOME", home ? home->c_str() : nullptr);
}

TEST(CacheDirectory, AbsoluteXdgThenAbsoluteHomeThenTheTempFolder) {
    const char* saved[] = {std::getenv("XDG_CACHE_HOME"), std::getenv("HOME")};
    const std::optional<std::string> xdg = saved[0] ? std::optional<std::string>(saved[0]) : std::nullopt;
    const std::optional<std::string> home = saved[1] ? std::optional<std::string>(saved[1]) : std::nullopt;
    setenv("XDG_CACHE_HOME", "/x/cache", 1);
    setenv("HOME", "/home/p", 1);
    EXPECT_EQ(FileUtils::defaultCacheDirectory(), "/x/cache/ka2048");
    setenv("XDG_CACHE_HOME", "relative/cache", 1);
    EXPECT_EQ(FileUtils::defaultCacheDirectory(), "/home/p/.cache/ka2048");
    // XDG_CACHE_HOME is still the relative one, so with HOME gone neither can be used and the temp
    // folder is left.
    unsetenv("HOME");
    const std::string temp = FileUtils::defaultCacheDirectory();
    EXPECT_EQ(temp.front(), '/');
    // These 13 characters show that in the temp folder the cache sits one level below ka2048,
    // while the XDG and HOME results end in ka2048 itself.
    EXPECT_EQ(temp.substr(temp.size() - 13), "/ka2048/cache") << temp;
    xdg ? setenv("XDG_CACHE_HOME", xdg->c_str(), 1) : unsetenv("XDG_CACHE_HOME");
    home ? setenv("HOME", home->c_str(), 1) : unsetenv("HOME");
}

TEST_F(FileUtilsTest, CachePathIsTheWritablePathUntilOneIsSet) {
    FileUtils& files = FileUtils::getInstance();
    const std::string data = katest::makeTempDir();
    files.setWritablePath(data);
    // With no cache path set, cache files land beside the saved data. Once one is set, its folder
    // exists by the time the path has been returned, again with a trailing slash.
    EXPECT_EQ(files.getCachePath(), data + "/");
    files.setCachePath(data + "/cache");
    EXPECT_EQ(files.getCachePath(), data + "/cache/");
    EXPECT_TRUE(FileUtils::fileExistsAtPath(data + "/cache"));
    files.setCachePath("");
}

// "a//./b/" splits into a, an empty piece, a dot, b and an empty piece, and a and b stay. ".." is
// kept, not resolved, so a caller that must stay inside a folder has to look for it. A leading
// slash leaves no trace in the result.
TEST(PathElements, EmptyAndDotElementsAreDropped) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"a/b", {"a", "b"}},          {"a//./b/", {"a", "b"}},   {"/a", {"a"}}, {"", {}}, {"./.", {}},
        {"a/../b", {"a", "..", "b"}}, {"..a/b.", {"..a", "b."}},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(pathElements(path), expected) << path;
    }
}
