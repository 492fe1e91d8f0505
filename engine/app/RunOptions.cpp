/*
 * Turns the command line into a RunOptions with CLI11 and adds stricter checks for frame sizes,
 * zoom, dates and export numbers. Plain options are bound straight to the caller's struct, while
 * those needing a check pass through a local or a callback first. An empty result from
 * parseCommandLine means carry on, and a number is the exit code to end with. The process-wide
 * options are a separate object that parsing does not fill by itself.
 */
#include "engine/app/RunOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <iostream>
#include <vector>

namespace engine {

namespace {

// "1080x2160" -> (1080, 2160); both positive and below a sane limit.
bool parseFrameSize(const std::string& text, int& width, int& height) {
    const auto cross = text.find_first_of("xX");
    if (cross == std::string::npos) {
        return false;
    }
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars stops at the first character that is no digit, so each half must also end exactly
    // where expected. In "1080x2160" the cross is at 4, the width must stop there and the height
    // at 9. "1080x21a" stops early and is refused, and an empty half gives an error. The outputs
    // may already be changed when this returns false.
    auto [wEnd, wErr] = std::from_chars(begin, begin + cross, width);
    auto [hEnd, hErr] = std::from_chars(begin + cross + 1, end, height);
    constexpr int largest = 16384;
    return wErr == std::errc() && hErr == std::errc() && wEnd == begin + cross && hEnd == end && width > 0 &&
           height > 0 && width <= largest && height <= largest;
}

// --today YYYY-MM-DD: a date that does not exist is a usage error.
void addTodayOption(CLI::App& app, RunOptions& options) {
    // The callback runs inside app.parse, so options must outlive that call. The exception it
    // throws is a CLI::ParseError, which parseCommandLine catches and turns into exit code 2.
    app.add_option_function<std::string>(
           "--today",
           [&options](const std::string& text) {
               const std::optional<int> date = parseIsoDate(text);
               if (!date) {
                   throw CLI::ValidationError(
                       "--today", "expected a date as YYYY-MM-DD, e.g. 2026-03-01, got \"" + text + "\"");
               }
               options.today = *date;
           },
           "Take this UTC date as today (the daily deal)")
        ->type_name("YYYY-MM-DD");
}

// The ways to play without a mouse or without sight that the command line turns on.
void addAccessOptions(CLI::App& app, RunOptions& options) {
    app.add_flag("--fullscreen", options.fullscreen, "Start in fullscreen (F11 or Alt+Return toggles it)");
    app.add_flag("--speech", options.speech,
                 "Say what happens through the desktop's speech service (Speech Dispatcher)");
}

// --export-game N FILE: N a positive number, FILE a name.
void addExportOption(CLI::App& app, RunOptions& options) {
    app.add_option_function<std::vector<std::string>>(
           "--export-game",
           [&options](const std::vector<std::string>& args) {
               int n = 0;
               // expected(2) below guarantees both args[0] and args[1].
               const std::string& number = args[0];
               const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), n);
               // The end check refuses trailing text such as "3x", which from_chars alone would
               // read as 3. Number and file are stored only after both pass, so they are set
               // together.
               if (error != std::errc() || end != number.data() + number.size() || n < 1 || args[1].empty()) {
                   throw CLI::ValidationError(
                       "--export-game",
                       "expected N FILE, N the finished game's number (1 the latest), got \"" + number +
                           "\" \"" + args[1] + "\"");
               }
               options.exportGame = n;
               options.exportFile = args[1];
           },
           "Write finished game N (1 the latest) to FILE as JSON, then end")
        ->expected(2)
        ->type_name("N FILE");
}

} // namespace

std::optional<int> parseCommandLine(int argc, char** argv, RunOptions& options, const std::string& version) {
    const std::string versionLine = version.empty() ? std::string("ka2048") : "ka2048 " + version;
    CLI::App app{versionLine + ": a card puzzle of solitaire and 2048.", "ka2048"};
    app.set_version_flag("--version", versionLine, "Print the version and exit");
    app.footer("Exit codes: 0 when the game or the script ends normally, 2 for a usage error or a failed\n"
               "script, 1 when the platform cannot start.");
    // These locals are bound by reference and filled by app.parse. They reach options only when
    // their option was given, so "--seed 0" stays distinct from no seed at all.
    std::string frameSize;
    float zoom = 0.f;
    unsigned seed = 0;
    app.add_option("--data-dir", options.dataDir, "Writable directory (default $XDG_DATA_HOME/ka2048)")
        ->type_name("DIR");
    app.add_option("--res", options.resDir,
                   "Resource root (default res/ beside the binary, then ../share/ka2048/res)")
        ->type_name("DIR");
    app.add_flag("--headless", options.headless, "No window; fixed 1/60 s frames as fast as possible");
    app.add_flag("--draw-every-frame", options.drawEveryFrame,
                 "Headless: draw every frame as a window does, not only for screenshots");
    addAccessOptions(app, options);
    auto* frameOption = app.add_option("--frame-size", frameSize, "Frame size in pixels (default 750x1334)")
                            ->type_name("WxH");
    auto* zoomOption =
        app.add_option("--zoom", zoom, "Window zoom (default: fit the display)")->type_name("F");
    app.add_option("--script", options.scriptFile, "Run a script of input and commands")->type_name("FILE");
    app.add_option("--record", options.recordFile, "Write this session's touches as a script")
        ->type_name("FILE");
    auto* seedOption = app.add_option("--seed", seed, "Seed the deal instead of the clock")->type_name("N");
    addTodayOption(app, options);
    app.add_option("--language", options.language, "Device language override (en, pt, es, zh, ...)")
        ->type_name("CODE");
    app.add_option("--server", options.serverUrl, "The game server's base address")->type_name("URL");
    app.add_option("--log", options.logFile, "Also write every log line to a file")->type_name("FILE");
    app.add_flag("--verbose", options.verbose,
                 "Show every log line on the terminal (by default only warnings and errors)");
    addExportOption(app, options);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help and --version print and end with 0; every usage error ends with 2.
        return app.exit(error) == 0 ? 0 : 2;
    }
    if (!frameOption->empty()) {
        // By now parsing has stored the other options, so a caller that gets an exit code back may
        // hold a partly filled struct.
        if (!parseFrameSize(frameSize, options.frameWidth, options.frameHeight)) {
            std::cerr << "--frame-size: expected WIDTHxHEIGHT in pixels, e.g. 1080x2160, got \"" << frameSize
                      << "\"\nRun with --help for more information.\n";
            return 2;
        }
        options.frameSizeGiven = true;
    }
    if (!zoomOption->empty()) {
        // Written as a negated range so that NaN, for which both comparisons are false, is refused
        // too.
        if (!(zoom > 0.f && zoom <= 16.f)) {
            std::cerr << "--zoom: expected a factor above 0 and at most 16, got " << zoom
                      << "\nRun with --help for more information.\n";
            return 2;
        }
        options.zoom = zoom;
    }
    if (!seedOption->empty()) {
        options.seed = seed;
    }
    return std::nullopt;
}

std::optional<int> parseIsoDate(const std::string& text) {
    // Fixing the length and the dashes first keeps every index below inside the text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    int parts[3] = {0, 0, 0};
    const std::size_t starts[3] = {0, 5, 8};
    const std::size_t lengths[3] = {4, 2, 2};
    for (int i = 0; i < 3; ++i) {
        for (std::size_t k = 0; k < lengths[i]; ++k) {
            const char c = text[starts[i] + k];
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
            // "2026" builds up as 2, 20, 202, 2026; with four digits at most it cannot overflow.
            parts[i] = parts[i] * 10 + (c - '0');
        }
    }
    const int year = parts[0];
    const int month = parts[1];
    const int day = parts[2];
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2024 and 2000 are leap years, 2100 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month's range is tested before kDays[month - 1] is read, so the order of these
    // conditions matters. For 2024-02-29 the limit is 28 + 1 and the date passes; for 2026-02-29
    // it is 28 and the date fails.
    if (year < 1970 || month < 1 || month > 12 || day < 1 ||
        day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) {
        return std::nullopt;
    }
    // 2026-03-01 becomes 20260301, so comparing two results as numbers compares the dates.
    return year * 10000 + month * 100 + day;
}

RunOptions& currentRunOptions() {
    // Made with the defaults on the first call; callers share this one object by reference, so a
    // change by one is seen by the rest.
    static RunOptions options;
    return options;
}

} // namespace engine
