#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Time.h"
#include "engine/ui/Widget.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Node;

// Runs a script of input and commands against the running game, one command per line, '#'
// comments, coordinates in design units (y up):
//   wait SECONDS | sleep SECONDS | down X Y | move X Y | up X Y | tap X Y | drag X1 Y1 X2 Y2 [STEPS]
//   tap-node PATH | drag-node FROM TO [DX DY] [STEPS] | key NAME | pad BUTTON | screenshot FILE | quit
// and the same pointer input from a mouse instead of a finger: mouse-down X Y | mouse-move X Y |
//   mouse-up X Y | click X Y | mouse-drag X1 Y1 X2 Y2 [STEPS] | mouse-drag-node FROM TO [DX DY] [STEPS]
// A PATH is widget names joined by '/', each found at any depth below the previous one,
// searching the running scene from its topmost child down (hidden nodes included).
// The runner is polled once per frame and feeds input to the Runtime. Every input event
// (down, move, up, each half of a tap, each drag step) takes a frame of its own; `wait`
// takes as many frames as its seconds need; `sleep` lets that much real time pass, frames
// running meanwhile at 60 a second of the clock (a headless run otherwise outruns any reply
// from outside the game, e.g. a server's); the other commands take none.
// Errors read "script:LINE: message".
class ScriptRunner {
public:
    struct Command {
        int line = 0;
        std::string name;
        std::vector<std::string> args;
    };

    // Parses the whole file first: an unknown command or a bad number fails here.
    [[nodiscard]] bool loadFile(const std::string& path);
    [[nodiscard]] bool loadString(const std::string& text);
    const std::string& getError() const { return m_error; }

    // Called once per frame before the frame is stepped; done when the script is over (finished
    // or failed: see failed()). A wait that ends inside the frame leaves the rest unused.
    StepResult step(double dt);
    bool failed() const { return m_failed; }
    bool quitRequested() const { return m_quit; }
    bool isFinished() const { return m_next >= m_commands.size() && idle(); }

    // The node a PATH names in the running scene (see above); null when none matches.
    static Node* findNodeByPath(const std::string& path);
    // The middle of the node's content rectangle, in world design units.
    static Vec2 nodeCentre(const Node& node);

private:
    bool fail(int line, const std::string& message);
    bool execute(const Command& command);
    bool parseLine(int line, const std::string& text);
    bool checkNames(const Command& command);
    bool stepPendingInput();
    bool idle() const {
        return m_pendingMoves.empty() && !m_pendingUp && m_padToPress.empty() && m_padToRelease.empty() &&
               m_waitLeft <= 0.0 && !m_sleepUntil;
    }
    bool startDrag(Vec2 from, Vec2 to, int steps, TouchKind kind);
    bool executeTapNode(const Command& command);
    bool executePad(const Command& command);
    bool executeDragNode(const Command& command, TouchKind kind);

    std::vector<Command> m_commands;
    std::size_t m_next = 0;
    double m_waitLeft = 0.0;
    std::optional<std::chrono::steady_clock::time_point> m_sleepUntil;
    std::vector<std::pair<float, float>> m_pendingMoves; // drag steps, one per frame, last first
    bool m_pendingUp = false;
    TouchKind m_pendingKind = TouchKind::FINGER;
    float m_upX = 0.f, m_upY = 0.f;
    // The virtual pad's button still to press (after the frame that plugged the pad in) and
    // the one to let go on the next frame.
    std::string m_padToPress;
    std::string m_padToRelease;
    std::string m_error;
    bool m_failed = false;
    bool m_quit = false;
};

} // namespace engine
