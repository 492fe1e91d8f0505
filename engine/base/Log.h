#pragma once

#include <string>

namespace engine {

// The engine log, printf-style, one line per call, at one of three levels. Warnings and errors
// are written with a "warning: " or "error: " in front. The terminal (stderr) shows warnings
// and errors, and info lines too once `setLogVerbose(true)`; the file given to `setLogFile`
// and the test capture keep every line of every level.
enum class LogLevel { INFO, WARNING, ERROR };

// Info: what happens, for whoever reads the log file.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Something is missing or wrong, and the game goes on without it.
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Something the game or the platform needs failed.
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logAt(LogLevel level, const std::string& line);
// A failed assertion of the game: an error "Assert failed: <message>"; never aborts.
void logAssert(const char* message);
// Whether info lines reach the terminal too (--verbose); off by default.
void setLogVerbose(bool verbose);
[[nodiscard]] bool setLogFile(const std::string& path);
// Tests observe the log: every line written since the last call (the buffer is cleared).
std::string takeLogCapture();
void setLogCaptureEnabled(bool enabled);

} // namespace engine
