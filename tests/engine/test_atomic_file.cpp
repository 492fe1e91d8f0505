// The shared atomic file write: whole replacement, no leftovers, and no write through a link.
#include "engine/io/AtomicFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ka_atomic_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Every name in the folder tree, so a leftover temporary file shows.
    std::vector<std::string> names() const {
        std::vector<std::string> all;
        for (const auto& entry : fs::recursive_directory_iterator(m_dir)) {
            all.push_back(fs::relative(entry.path(), m_dir).string());
        }
        std::sort(all.begin(), all.end());
        return all;
    }

    std::string m_dir;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& data) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
}

} // namespace

TEST_F(AtomicFileTest, ReplacesTheFileWholeAndLeavesNothingElse) {
    writeFile(m_dir + "/mg.zip", "old");
    engine::AtomicFile file;
    ASSERT_TRUE(file.open(m_dir, "mg.zip")) << file.error();
    ASSERT_TRUE(file.write("new "));
    ASSERT_TRUE(file.write("bytes"));
    EXPECT_EQ(readFile(m_dir + "/mg.zip"), "old") << "nothing shows before the commit";
    ASSERT_TRUE(file.commit()) << file.error();
    EXPECT_EQ(readFile(m_dir + "/mg.zip"), "new bytes");
    EXPECT_EQ(names(), std::vector<std::string>{"mg.zip"});

    // Folders on the way are made; a dropped file leaves the target as it was.
    engine::AtomicFile nested;
    ASSERT_TRUE(nested.open(m_dir, "pics/a/b.png") && nested.write("picture") && nested.commit());
    EXPECT_EQ(readFile(m_dir + "/pics/a/b.png"), "picture");
    {
        engine::AtomicFile dropped;
        ASSERT_TRUE(dropped.open(m_dir, "pics/a/b.png"));
        EXPECT_TRUE(dropped.write("half"));
    }
    EXPECT_EQ(readFile(m_dir + "/pics/a/b.png"), "picture");
    EXPECT_EQ(names(), (std::vector<std::string>{"mg.zip", "pics", "pics/a", "pics/a/b.png"}));
}

// A link at the file's name or at a folder on the way, a folder in the file's place, and ".."
// are refused; nothing is written outside.
TEST_F(AtomicFileTest, RefusesLinksAndEscapes) {
    const std::string outside = m_dir + "/outside";
    fs::create_directory(outside);
    writeFile(outside + "/target", "untouched");
    fs::create_directory(m_dir + "/data");
    fs::create_symlink(outside + "/target", m_dir + "/data/mg.zip");
    fs::create_symlink(outside, m_dir + "/data/pics");
    fs::create_directory(m_dir + "/data/folder");
    for (const char* name : {"mg.zip", "pics/target", "pics/new.png", "folder", "../outside/target", ""}) {
        SCOPED_TRACE(name);
        engine::AtomicFile file;
        EXPECT_FALSE(file.open(m_dir + "/data", name));
        EXPECT_FALSE(file.error().empty());
    }
    EXPECT_EQ(readFile(outside + "/target"), "untouched");
    EXPECT_FALSE(fs::exists(outside + "/new.png"));
    EXPECT_TRUE(fs::is_symlink(m_dir + "/data/mg.zip"));
}

// A write that fails (the file size limit standing in for a full disk) keeps the old file.
TEST_F(AtomicFileTest, AFailedWriteKeepsTheOldFile) {
    writeFile(m_dir + "/mg.zip", "old");
    const std::string dir = m_dir;
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(engine::writeFileAtomically(dir + "/mg.zip", std::string(100000, 'z')) ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write reported success";
    EXPECT_EQ(readFile(m_dir + "/mg.zip"), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"mg.zip"});
}
