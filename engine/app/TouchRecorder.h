#pragma once

#include "engine/base/Geometry.h"
#include "engine/ui/Widget.h"

#include <string>
#include <vector>

namespace engine {

// Records the session's touches (--record) as a script that replays them: down / move / up
// lines for fingers, mouse-down / mouse-move / mouse-up lines for the mouse, wheel lines for its
// wheel and pad lines for a game controller's presses, in design units with "wait"
// lines for the engine time before and between them, so a headless replay sends each touch on the frame it
// came on.
class TouchRecorder {
public:
    explicit TouchRecorder(std::string path);

    // engineTime: Director's total time in seconds when the event happened.
    void down(const Vec2& point, double engineTime, TouchKind kind = TouchKind::FINGER);
    void move(const Vec2& point, double engineTime, TouchKind kind = TouchKind::FINGER);
    void up(const Vec2& point, double engineTime, TouchKind kind = TouchKind::FINGER);
    // The mouse wheel turned `notches` over `point`, written as "wheel X Y NOTCHES".
    void wheel(const Vec2& point, float notches, double engineTime);
    // A pad button pressed (Gamepads' names), written as "pad NAME".
    void pad(const std::string& button, double engineTime);
    // Writes the whole script so far (also done after every release); false when it cannot.
    [[nodiscard]] bool save() const;
    const std::string& getText() const { return m_text; }

private:
    // The wait line before an input at `engineTime`.
    void waitFor(double engineTime);
    void add(const char* command, TouchKind kind, const Vec2& point, double engineTime);

    std::string m_path;
    std::string m_text;
    double m_lastTime = -1.0;
    bool m_padUsed = false;
};

} // namespace engine
