#pragma once

#include <string>

namespace engine {

// The engine log: every line goes to stderr and, once `setLogFile` was called, to that file too.
// printf-style formatting.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A failed assertion of the game: logged as "Assert failed: <message>"; never aborts.
void logAssert(const char* message);
bool setLogFile(const std::string& path);
// Tests observe the log: every line written since the last call (the buffer is cleared).
std::string takeLogCapture();
void setLogCaptureEnabled(bool enabled);

} // namespace engine
