#include "engine/app/TouchRecorder.h"

#include "engine/base/Log.h"
#include "engine/io/AtomicFile.h"

#include <cstdio>
#include <fstream>

namespace engine {

TouchRecorder::TouchRecorder(std::string path)
    : m_path(std::move(path)), m_text("# touches recorded by ka2048 --record\n") {}

void TouchRecorder::waitFor(double engineTime) {
    // On replay every input line takes one 1/60 s frame of its own: the wait is the rest. The
    // first touch waits for its time since the launch.
    const double gap = m_lastTime < 0.0 ? engineTime : engineTime - m_lastTime - 1.0 / 60.0;
    if (gap > 1e-4) {
        char line[48];
        std::snprintf(line, sizeof line, "wait %.4f\n", gap);
        m_text += line;
    }
    m_lastTime = engineTime;
}

void TouchRecorder::add(const char* command, TouchKind kind, const Vec2& point, double engineTime) {
    waitFor(engineTime);
    char line[96];
    std::snprintf(line, sizeof line, "%s%s %.1f %.1f\n", kind == TouchKind::MOUSE ? "mouse-" : "", command,
                  static_cast<double>(point.x), static_cast<double>(point.y));
    m_text += line;
}

void TouchRecorder::down(const Vec2& point, double engineTime, TouchKind kind) {
    add("down", kind, point, engineTime);
}
void TouchRecorder::move(const Vec2& point, double engineTime, TouchKind kind) {
    add("move", kind, point, engineTime);
}

void TouchRecorder::up(const Vec2& point, double engineTime, TouchKind kind) {
    add("up", kind, point, engineTime);
    static_cast<void>(save()); // a failed write is logged and tried again with the next line
}

void TouchRecorder::wheel(const Vec2& point, float notches, double engineTime) {
    waitFor(engineTime);
    char line[96];
    std::snprintf(line, sizeof line, "wheel %.1f %.1f %.4f\n", static_cast<double>(point.x),
                  static_cast<double>(point.y), static_cast<double>(notches));
    m_text += line;
}

void TouchRecorder::pad(const std::string& button, double engineTime) {
    // A replayed pad line takes two frames (press, release), and the first one a frame more
    // before them to plug the script's pad in.
    constexpr double kFrame = 1.0 / 60.0;
    const double lead = m_padUsed ? 0.0 : kFrame;
    m_padUsed = true;
    const double gap = (m_lastTime < 0.0 ? engineTime : engineTime - m_lastTime - kFrame) - lead;
    if (gap > 1e-4) {
        char line[48];
        std::snprintf(line, sizeof line, "wait %.4f\n", gap);
        m_text += line;
    }
    m_lastTime = engineTime + kFrame;
    m_text += "pad " + button + "\n";
    static_cast<void>(save()); // a failed write is logged and tried again with the next line
}

bool TouchRecorder::save() const {
    // Replaced whole, so a run killed while it writes still leaves a script that replays.
    if (!writeFileAtomically(m_path, m_text)) {
        logWarning("Recorder: cannot write %s", m_path.c_str());
        return false;
    }
    return true;
}

} // namespace engine
