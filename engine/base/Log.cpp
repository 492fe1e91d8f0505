/*
 * Turns each log call into one finished line and sends it to the terminal, the log file and the
 * capture buffer, as the settings allow. Messages of every level end in writeLine. The settings,
 * the file and the buffer live in one LogState, and its fields are touched only with its mutex
 * held. Formatting happens before the lock is taken.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {

namespace {

// Everything the log shares between threads (the HTTP worker logs too), behind one mutex.
struct LogState {
    // Not recursive: code that holds it must not call any log function.
    std::mutex mutex;
    std::FILE* file = nullptr;
    bool captureEnabled = false;
    bool verbose = false;
    std::string capture;
};

// Never destroyed: objects torn down at exit may still log. Lines are flushed as written.
LogState& state() {
    // A local static is initialised once even when two threads log first at the same moment.
    static LogState* s = new LogState();
    return *s;
}

const char* levelPrefix(LogLevel level) {
    switch (level) {
    case LogLevel::WARNING:
        return "warning: ";
    case LogLevel::ERROR:
        return "error: ";
    case LogLevel::INFO:
        break;
    }
    return "";
}

// Writes one finished line (without its newline) everywhere it belongs.
void writeLine(LogLevel level, const std::string& text) {
    const std::string line = levelPrefix(level) + text;
    LogState& s = state();
    // Held across all the outputs, so lines from two threads cannot mix and appear in the same
    // order everywhere.
    std::lock_guard<std::mutex> lock(s.mutex);
    if (level != LogLevel::INFO || s.verbose) {
        std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
    }
    if (s.file) {
        std::fprintf(s.file, "%s\n", line.c_str());
        std::fflush(s.file);
    }
    if (s.captureEnabled) {
        s.capture += line;
        s.capture += '\n';
    }
}

std::string formatLine(const char* format, std::va_list args) {
    std::va_list copy;
    // The measuring call uses up its argument list, so it gets a copy and `args` stays fresh for
    // the real one.
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // On a formatting error the raw format string is logged, so the message is not lost
    // altogether.
    if (size < 0) {
        return format;
    }
    // One more for the terminating zero: "abc" measures 3, needs 4 bytes, and the line then takes
    // 3.
    std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    std::string line(buffer.data(), static_cast<std::size_t>(size));
    // One call is one line: a trailing newline from the caller would leave an empty one.
    while (!line.empty() && line.back() == '\n') {
        line.pop_back();
    }
    return line;
}

} // namespace

void log(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const std::string line = formatLine(format, args);
    va_end(args);
    writeLine(LogLevel::INFO, line);
}

void logWarning(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const std::string line = formatLine(format, args);
    va_end(args);
    writeLine(LogLevel::WARNING, line);
}

void logError(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const std::string line = formatLine(format, args);
    va_end(args);
    writeLine(LogLevel::ERROR, line);
}

void logAt(LogLevel level, const std::string& line) {
    writeLine(level, line);
}

void logAssert(const char* message) {
    // A null message becomes empty text, since appending a null pointer to a string is undefined.
    writeLine(LogLevel::ERROR, std::string("Assert failed: ") + (message ? message : ""));
}

void setLogVerbose(bool verbose) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.verbose = verbose;
}

bool setLogFile(const std::string& path) {
    // Append mode keeps what earlier runs wrote. An empty path opens nothing and so just closes
    // the current file.
    std::FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
    LogState& s = state();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.file) {
            std::fclose(s.file);
        }
        // Stored even when null: after a failed open the old file is already closed and file
        // logging is off.
        s.file = file;
    }
    if (!path.empty() && !file) {
        // Must stay outside the block above, because writeLine takes the same mutex and would
        // deadlock.
        logError("Cannot open the log file %s", path.c_str());
        return false;
    }
    return true;
}

std::string takeLogCapture() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::string taken;
    // The swap hands over the text and empties the buffer under one lock, so no line is lost or
    // returned twice.
    taken.swap(s.capture);
    return taken;
}

void setLogCaptureEnabled(bool enabled) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.captureEnabled = enabled;
    // Switching off discards text not yet taken, so take it first.
    if (!enabled) {
        s.capture.clear();
    }
}

} // namespace engine
