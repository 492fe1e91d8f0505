// The command line: every option into RunOptions, and the usage errors that end the run.
#include "engine/app/RunOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::RunOptions;

namespace {

// Parses `args` (without the program name) into `options`; the exit code when it ends the run.
std::optional<int> parse(std::vector<std::string> args, RunOptions& options) {
    // The parser expects the program name in the first slot, as main receives it. The insert must
    // come before any pointers are taken, since it may move the strings.
    args.insert(args.begin(), "ka2048");
    std::vector<char*> argv;
    argv.reserve(args.size());
    for (std::string& arg : args) {
        // These pointers reach into the local copy of args and are valid only until this function
        // returns, yet the tests read options afterwards.
        argv.push_back(arg.data());
    }
    // Keeps help and error text out of the test log. Each capture has to be closed by its matching
    // Get call before the next one may begin, so both are fetched even though the text is dropped.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    auto code = engine::parseCommandLine(static_cast<int>(argv.size()), argv.data(), options);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    return code;
}

// An empty result means that the run goes on; a number would be the exit code.
TEST(CommandLine, EveryOptionLandsInRunOptions) {
    RunOptions options;
    ASSERT_EQ(parse({"--data-dir",
                     "/tmp/d",
                     "--res",
                     "/tmp/r",
                     "--headless",
                     "--frame-size",
                     "1080x2160",
                     "--zoom",
                     "0.5",
                     "--script",
                     "s.txt",
                     "--record",
                     "r.txt",
                     "--seed",
                     "42",
                     "--language",
                     "pt",
                     "--server",
                     "http://127.0.0.1:8080",
                     "--log",
                     "l.txt"},
                    options),
              std::nullopt);
    EXPECT_EQ(options.dataDir, "/tmp/d");
    EXPECT_EQ(options.resDir, "/tmp/r");
    EXPECT_TRUE(options.headless);
    EXPECT_TRUE(options.frameSizeGiven);
    EXPECT_EQ(options.frameWidth, 1080);
    EXPECT_EQ(options.frameHeight, 2160);
    // 0.5 has an exact float form, so plain equality is enough.
    EXPECT_EQ(options.zoom, 0.5f);
    EXPECT_EQ(options.scriptFile, "s.txt");
    EXPECT_EQ(options.recordFile, "r.txt");
    EXPECT_EQ(options.seed, 42u);
    EXPECT_EQ(options.language, "pt");
    EXPECT_EQ(options.serverUrl, "http://127.0.0.1:8080");
    EXPECT_EQ(options.logFile, "l.txt");
}

TEST(CommandLine, DefaultsWhenNothingIsGiven) {
    RunOptions options;
    ASSERT_EQ(parse({}, options), std::nullopt);
    EXPECT_FALSE(options.headless);
    // The flag separates the default 750 x 1334 from the same size asked for explicitly; zoom and
    // seed show the same difference by being empty.
    EXPECT_FALSE(options.frameSizeGiven);
    EXPECT_EQ(options.frameWidth, 750);
    EXPECT_EQ(options.frameHeight, 1334);
    EXPECT_FALSE(options.zoom.has_value());
    EXPECT_FALSE(options.seed.has_value());
}

TEST(CommandLine, HelpEndsWithSuccess) {
    RunOptions options;
    // 0 is a real exit code here, not the empty result that lets the run continue.
    EXPECT_EQ(parse({"--help"}, options), 0);
}

TEST(CommandLine, VersionAndHelpNameTheRelease) {
    for (const char* flag : {"--version", "--help"}) {
        SCOPED_TRACE(flag);
        std::string arg0 = "ka2048";
        std::string arg1 = flag;
        // Builds its own argv instead of using parse, which throws the output away and passes no
        // version. The strings are local and mutable because the parser takes char pointers.
        char* argv[] = {arg0.data(), arg1.data()};
        RunOptions options;
        testing::internal::CaptureStdout();
        const auto code = engine::parseCommandLine(2, argv, options, "1.2.3");
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, 0);
        if (arg1 == "--version") {
            // The version output must match as a whole, while the help text only has to contain
            // the name and version.
            EXPECT_EQ(out, "ka2048 1.2.3\n");
        } else {
            EXPECT_NE(out.find("ka2048 1.2.3: "), std::string::npos) << out;
        }
    }
}

TEST(CommandLine, UsageErrorsEndWithTwo) {
    // Covers sizes with a missing, zero, negative, extra or too large part, zooms that are not
    // positive numbers, seeds that are negative or not numeric, an unknown option, an option
    // without its value and a stray argument.
    const std::vector<std::vector<std::string>> bad = {
        {"--frame-size", "1080"},
        {"--frame-size", "0x100"},
        {"--frame-size", "-5x10"},
        {"--frame-size", "10x"},
        {"--frame-size", "axb"},
        {"--frame-size", "1080x2160x3"},
        {"--frame-size", "99999x100"},
        {"--zoom", "0"},
        {"--zoom", "-1"},
        {"--zoom", "big"},
        {"--seed", "-3"},
        {"--seed", "x"},
        {"--no-such-option"},
        {"--script"},
        {"stray"},
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(testing::PrintToString(args));
        // Fresh options for each case, so nothing that a rejected line already stored can affect
        // the next one.
        RunOptions options;
        EXPECT_EQ(parse(args, options), 2);
    }
}

} // namespace
