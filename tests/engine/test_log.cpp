/*
 * Checks the engine's logging through the places a line can end up: an in-memory capture, a file
 * and the terminal. The capture switch, the log file and the verbosity live in the engine, not in
 * a logger object, so they outlast a single test. The fixture therefore starts each test with an
 * empty capture, and afterwards closes the file and turns the capture off. The tests compare whole
 * texts, so an extra, missing or torn line fails them.
 */
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogCaptureEnabled(true);
        // Throws away lines left by earlier code, because the tests compare the capture exactly.
        engine::takeLogCapture();
    }
    void TearDown() override {
        EXPECT_TRUE(engine::setLogFile("")); // closes the file
        engine::setLogCaptureEnabled(false);
        // Stays empty in tests that log to no file, and then there is nothing to delete.
        if (!m_file.empty()) {
            fs::remove(m_file);
        }
    }
    std::string m_file;
};

// Opens the file anew on each call, so it sees only what the logger has already written out. A
// file that cannot be opened reads as "".
std::string readAll(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST_F(LogTest, FormatsOneLinePerCallAndCaptureIsTakenOnce) {
    engine::log("score %d of %s at %.2fk", 12, "player", 1.5);
    // A message that brings its own newline must not get a second one.
    engine::log("ends with a newline\n");
    engine::logAssert("mPanGame missing");
    EXPECT_EQ(engine::takeLogCapture(),
              "score 12 of player at 1.50k\nends with a newline\nerror: Assert failed: mPanGame missing\n");
    EXPECT_EQ(engine::takeLogCapture(), "");

    // The '|' behind 10000 characters shows that a long line keeps its end.
    const std::string longText(10000, 'x');
    engine::log("%s|", longText.c_str());
    EXPECT_EQ(engine::takeLogCapture(), longText + "|\n");

    engine::setLogCaptureEnabled(false);
    engine::log("not captured");
    engine::setLogCaptureEnabled(true);
    EXPECT_EQ(engine::takeLogCapture(), "");
}

// Each line is in the file as soon as log() returns (no close needed), appended to what was there.
TEST_F(LogTest, LogFileIsAppendedAndFlushedPerLine) {
    m_file = fs::temp_directory_path() / ("ka_log_" + std::to_string(getpid()) + ".txt");
    // The temporary stream closes at the end of this statement, so its text is on disk before the
    // logger opens the file.
    std::ofstream(m_file) << "earlier run\n";
    ASSERT_TRUE(engine::setLogFile(m_file));
    engine::log("first %d", 1);
    EXPECT_EQ(readAll(m_file), "earlier run\nfirst 1\n");
    engine::logAssert("second");
    EXPECT_EQ(readAll(m_file), "earlier run\nfirst 1\nerror: Assert failed: second\n");

    // A failed open still ends logging to the previous file: the next line must not reach m_file.
    EXPECT_FALSE(engine::setLogFile("/nonexistent-dir/ka.log"));
    engine::log("after a bad file");
    EXPECT_EQ(readAll(m_file), "earlier run\nfirst 1\nerror: Assert failed: second\n");
}

// The terminal shows warnings and errors (everything when verbose); the file keeps every line.
TEST_F(LogTest, TheTerminalShowsWarningsAndErrorsTheFileEveryLevel) {
    m_file = fs::temp_directory_path() / ("ka_levels_" + std::to_string(getpid()) + ".txt");
    ASSERT_TRUE(engine::setLogFile(m_file));
    for (const bool verbose : {false, true}) {
        engine::setLogVerbose(verbose);
        ::testing::internal::CaptureStderr();
        engine::log("a card lands");
        engine::logWarning("picture %s not found", "x.png");
        engine::logError("no window");
        // Ends the stderr capture begun in this pass; the next pass starts a new one.
        const std::string terminal = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(terminal, std::string(verbose ? "a card lands\n" : "") +
                                "warning: picture x.png not found\nerror: no window\n")
            << "verbose " << verbose;
    }
    // TearDown does not reset the verbosity, so it is put back here.
    engine::setLogVerbose(false);
    EXPECT_EQ(readAll(m_file), "a card lands\nwarning: picture x.png not found\nerror: no window\n"
                               "a card lands\nwarning: picture x.png not found\nerror: no window\n");
    EXPECT_EQ(engine::takeLogCapture(), "a card lands\nwarning: picture x.png not found\nerror: no window\n"
                                        "a card lands\nwarning: picture x.png not found\nerror: no window\n");
}

// Lines from several threads (the HTTP worker logs too) never mix within a line.
TEST_F(LogTest, LinesFromManyThreadsStayWhole) {
    constexpr int kThreads = 8;
    constexpr int kLines = 200;
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) {
                engine::log("thread %d line %d %s", t, i, "padding-padding-padding");
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    std::istringstream in(engine::takeLogCapture());
    // Thread and line number make each text unique, so whole lines give 8 * 200 = 1600 entries; a
    // lost line lowers the count.
    std::set<std::string> seen;
    for (std::string line; std::getline(in, line);) {
        seen.insert(line);
    }
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kLines));
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_TRUE(seen.count("thread " + std::to_string(t) + " line 0 padding-padding-padding"));
    }
}
