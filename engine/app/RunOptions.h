#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

// The command line (see README): the same binary for players and tests.
struct RunOptions {
    std::string dataDir;   // writable directory; default $XDG_DATA_HOME/ka2048
    std::string resDir;    // resource root; default: res/ beside the binary, then the share folder
    bool headless = false; // no window, fixed 1/60 s steps as fast as possible
    int frameWidth = 750;  // --frame-size WxH
    int frameHeight = 1334;
    bool frameSizeGiven = false;
    std::optional<float> zoom;
    std::string scriptFile;
    std::string recordFile;
    std::optional<unsigned> seed;
    // --today: the UTC date the game takes as today, as YYYYMMDD (checked to be a real date).
    std::optional<int> today;
    std::string language;
    std::string serverUrl;
    std::string logFile;
    bool verbose = false; // info lines on the terminal too
    // A file (relative to the resource root) that the root must hold, or empty: without it
    // init() fails with one line naming the folder, before anything of the platform starts.
    std::string requiredResource;
    // Headless: draw every frame as a window does, not only for screenshots.
    bool drawEveryFrame = false;
    // --fullscreen: start filling the screen, whatever the stored setting says.
    bool fullscreen = false;
    // --speech: say what happens for this run, whatever the stored setting says.
    bool speech = false;
    // --export-game N FILE: write finished game N (1 the latest) to FILE and end; no game runs.
    std::optional<int> exportGame;
    std::string exportFile;
};

// Parses argv; on error, --help or --version prints to stderr/stdout and returns the exit code to use.
// `version` is the program's release ("0.1"), shown by --version and in --help.
std::optional<int> parseCommandLine(int argc, char** argv, RunOptions& options,
                                    const std::string& version = "");
// "YYYY-MM-DD" of a real calendar date from 1970 on as YYYYMMDD; nothing otherwise.
[[nodiscard]] std::optional<int> parseIsoDate(const std::string& text);
// The options of the running process (tests may set them).
RunOptions& currentRunOptions();

} // namespace engine
