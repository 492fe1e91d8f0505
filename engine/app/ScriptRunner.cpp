/*
 * Plays a text script as player input for the Runtime, one step per frame. Loading turns each line
 * into a checked command, and the first bad line stops the load with its number. step() first
 * sends input left over from an earlier command, then counts down a wait or sleep, then executes
 * commands until one has used the frame. Drags, taps and pad presses spread over frames: execute()
 * starts them and leaves the rest in pending members, which stepPendingInput() empties one event
 * at a time. Node paths are resolved against the running scene when their command executes, not at
 * load.
 */
#include "engine/app/ScriptRunner.h"

#include "engine/app/Gamepads.h"
#include "engine/app/Runtime.h"
#include "engine/base/NumberText.h"
#include "engine/base/PathElements.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

namespace engine {

namespace {

// Argument counts leave out the command's name, and both limits are inclusive. `usage` is the text
// shown when the count is wrong.
struct Syntax {
    const char* name;
    std::size_t minArgs;
    std::size_t maxArgs;
    const char* usage;
};

// A new command needs a row here and a branch in execute(): without the branch it would load and
// then do nothing, since execute() falls through to true. One with text arguments must also be
// left out of the number check in parseLine(), and one that should not use up a frame belongs in
// the isInput test in step().
constexpr Syntax kSyntax[] = {
    {"wait", 1, 1, "wait SECONDS"},
    {"sleep", 1, 1, "sleep SECONDS"},
    {"down", 2, 2, "down X Y"},
    {"move", 2, 2, "move X Y"},
    {"up", 2, 2, "up X Y"},
    {"tap", 2, 2, "tap X Y"},
    {"drag", 4, 5, "drag X1 Y1 X2 Y2 [STEPS]"},
    {"tap-node", 1, 1, "tap-node PATH"},
    {"down-node", 1, 1, "down-node PATH"},
    {"drag-node", 2, 5, "drag-node FROM TO [DX DY] [STEPS]"},
    {"mouse-down", 2, 2, "mouse-down X Y"},
    {"mouse-move", 2, 2, "mouse-move X Y"},
    {"mouse-up", 2, 2, "mouse-up X Y"},
    {"click", 2, 2, "click X Y"},
    {"mouse-drag", 4, 5, "mouse-drag X1 Y1 X2 Y2 [STEPS]"},
    {"mouse-drag-node", 2, 5, "mouse-drag-node FROM TO [DX DY] [STEPS]"},
    {"key", 1, 1, "key NAME"},
    {"pad", 1, 1, "pad BUTTON"},
    {"wheel", 3, 3, "wheel X Y NOTCHES"},
    {"screenshot", 1, 1, "screenshot FILE"},
    {"quit", 0, 0, "quit"},
};

// A drag with this default takes 12 frames: the press, ten moves and the release.
constexpr int kDefaultDragSteps = 10;

const Syntax* findSyntax(const std::string& name) {
    for (const Syntax& syntax : kSyntax) {
        if (name == syntax.name) {
            return &syntax;
        }
    }
    return nullptr;
}

// The finite check keeps infinity and NaN out of waits and coordinates.
bool parseNumber(const std::string& text, float& value) {
    return parseFloat(text, value) && std::isfinite(value);
}

// The whole word must be a whole number from 1 to 100000, so "5x" and "2.5" both fail. The later
// std::stoi calls on the same text rely on this and cannot throw.
bool parseSteps(const std::string& text, int& steps) {
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, steps);
    return error == std::errc() && ptr == end && steps >= 1 && steps <= 100000;
}

// Meant for arguments parseLine() has already checked.
float number(const std::string& text) {
    float value = 0.f;
    parseNumber(text, value); // validated at load time
    return value;
}

std::string inQuotes(const std::string& text) {
    return "\"" + text + "\"";
}

// "mouse-drag-node" is "drag-node" with the mouse, and so on for every mouse command.
std::string touchCommand(const std::string& name) {
    if (name == "click") {
        return "tap";
    }
    // Callers compare the result with the name they passed in: a difference means the mouse, not a
    // finger.
    return name.rfind("mouse-", 0) == 0 ? name.substr(6) : name;
}

// Children in reverse drawing order: the topmost first (higher z, then later arrivals).
std::vector<Node*> topmostFirst(const Node& node) {
    std::vector<Node*> children = node.sortedChildren();
    std::reverse(children.begin(), children.end());
    return children;
}

// The first node named `name` strictly below `root`, in reverse painting order: what is drawn
// on top is found first (a node's own subtree is painted above it).
Node* findBelow(const Node& root, const std::string& name) {
    // The search goes into a child before testing the child itself, so with an "ok" inside another
    // "ok" the inner one is returned.
    for (Node* child : topmostFirst(root)) {
        if (Node* found = findBelow(*child, name)) {
            return found;
        }
        if (child->getName() == name) {
            return child;
        }
    }
    return nullptr;
}

} // namespace

// Read as binary, so Windows line ends keep their '\r'; parseLine() drops it as white space. A
// file that cannot be opened sets an error without a line number, and step() then reports the end
// at once.
bool ScriptRunner::loadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        m_failed = true;
        m_error = "script: cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return loadString(text.str());
}

// Starts from a fresh object, so nothing pending or failed from an earlier script carries over.
// Commands before a bad line stay in the list but are not played, because step() checks m_failed
// first.
bool ScriptRunner::loadString(const std::string& text) {
    *this = ScriptRunner();
    std::stringstream stream(text);
    std::string line;
    int number = 0;
    while (std::getline(stream, line)) {
        ++number;
        if (!parseLine(number, line)) {
            return false;
        }
    }
    return true;
}

bool ScriptRunner::parseLine(int line, const std::string& text) {
    // A '#' anywhere starts a comment, even inside a word, so no argument can contain one. Without
    // a '#', find() gives npos and the whole line is kept.
    std::string content = text.substr(0, text.find('#'));
    std::stringstream words(content);
    Command command;
    command.line = line;
    if (!(words >> command.name)) {
        return true; // blank or comment
    }
    const Syntax* syntax = findSyntax(command.name);
    if (syntax == nullptr) {
        return fail(line, "unknown command " + inQuotes(command.name));
    }
    if (command.name == "screenshot") {
        // The file name is the rest of the line, spaces included.
        std::string rest;
        std::getline(words >> std::ws, rest);
        // For a name of nothing but blanks, find_last_not_of() gives npos, and npos + 1 wraps to
        // 0, so everything is erased and the count check below reports the usage.
        rest.erase(rest.find_last_not_of(" \t\r") + 1);
        if (!rest.empty()) {
            command.args.push_back(rest);
        }
    } else {
        for (std::string word; words >> word;) {
            command.args.push_back(word);
        }
    }
    const std::string touch = touchCommand(command.name);
    // Three arguments to a node drag would be a DX without its DY. STEPS can therefore only follow
    // a full offset: two, four or five arguments are accepted.
    if (command.args.size() < syntax->minArgs || command.args.size() > syntax->maxArgs ||
        (touch == "drag-node" && command.args.size() == 3)) {
        return fail(line, std::string("usage: ") + syntax->usage);
    }
    // Which arguments are numbers: all but the paths, the key name and the file.
    std::size_t firstNumber = 0;
    if (command.name == "tap-node" || command.name == "down-node" || command.name == "key" ||
        command.name == "pad" || command.name == "screenshot") {
        firstNumber = command.args.size();
    } else if (touch == "drag-node") {
        firstNumber = 2;
    }
    // In both kinds of drag a fifth argument can only be STEPS, which is checked as a whole number
    // rather than as a coordinate.
    const bool hasSteps = (touch == "drag" || touch == "drag-node") && command.args.size() == 5;
    for (std::size_t i = firstNumber; i < command.args.size(); ++i) {
        int steps = 0;
        float value = 0.f;
        const bool isSteps = hasSteps && i + 1 == command.args.size();
        if (isSteps ? !parseSteps(command.args[i], steps) : !parseNumber(command.args[i], value)) {
            return fail(line, "bad number " + inQuotes(command.args[i]));
        }
        // Zero is allowed: "wait 0" leaves nothing to count down, and the next command runs in the
        // same step.
        if ((command.name == "wait" || command.name == "sleep") && value < 0.f) {
            return fail(line, "bad number " + inQuotes(command.args[i]) + " (seconds cannot be negative)");
        }
    }
    // Comes after the count check, which guarantees the args[0] that checkNames() reads.
    if (!checkNames(command)) {
        return false;
    }
    m_commands.push_back(std::move(command));
    return true;
}

// A key or a pad button the platform would not know stops the script at load.
bool ScriptRunner::checkNames(const Command& command) {
    if (command.name == "key" && !Runtime::isKeyName(command.args[0])) {
        return fail(command.line, "unknown key " + inQuotes(command.args[0]) +
                                      " (escape, return, space, tab, left, right, up, down, f1-f12, a-z, "
                                      "0-9, after modifiers such as ctrl+ or shift+)");
    }
    if (command.name == "pad" && !Gamepads::isButtonName(command.args[0])) {
        return fail(command.line, "unknown pad button " + inQuotes(command.args[0]) +
                                      " (a, b, x, y, start, back, up, down, left, right)");
    }
    return true;
}

bool ScriptRunner::fail(int line, const std::string& message) {
    m_failed = true;
    m_error = "script:" + std::to_string(line) + ": " + message;
    return false;
}

// The first value returned tells whether the script is over, the second how much of dt it did not
// use. A failed or finished script hands back the whole dt.
StepResult ScriptRunner::step(double dt) {
    if (m_failed || m_quit) {
        return {true, dt};
    }
    // Pending input goes before all else, so a wait after a tap starts counting only once the
    // finger is up, and a drag on the last line is released before the end is reported.
    if (stepPendingInput()) {
        return {};
    }
    while (true) {
        if (m_sleepUntil) {
            // One frame per 1/60 s of the clock, as in a window, until the sleep is over.
            const auto now = std::chrono::steady_clock::now();
            if (now < *m_sleepUntil) {
                std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                    *m_sleepUntil - now, std::chrono::microseconds(16667)));
                return {};
            }
            m_sleepUntil.reset();
        }
        // The frame that executes the wait already counts towards it. With dt at 1/60, "wait 0.04"
        // goes to about 0.023, 0.007 and then -0.01, so the third step ends it and reports about
        // 0.01 s unused.
        if (m_waitLeft > 0.0) {
            m_waitLeft -= dt;
            // A few ulps short of the wait still counts as the full wait.
            if (timeReached(-m_waitLeft, 0.0)) {
                // The tolerance can end the wait with a tiny positive rest, which would make the
                // unused time negative without the max().
                const double unused = std::max(0.0, -m_waitLeft);
                m_waitLeft = 0.0;
                return {false, unused};
            }
            return {};
        }
        if (m_next >= m_commands.size()) {
            return {true, dt};
        }
        const Command& command = m_commands[m_next++];
        // These four send no touch or pad event, so the loop goes straight on to the next command;
        // any other command ends the step, leaving the game a frame to react to it. A key is only
        // queued here and is handled with the next frame's events.
        const bool isInput = command.name != "wait" && command.name != "sleep" && command.name != "key" &&
                             command.name != "screenshot";
        if (!execute(command)) {
            return {true, dt};
        }
        if (isInput) {
            return {};
        }
    }
}

// The rest of a command that spans frames (a drag's steps and release, a pad's press and
// release): one event this frame. False when nothing is pending.
bool ScriptRunner::stepPendingInput() {
    Runtime& runtime = Runtime::getInstance();
    // The list is stored last point first, so taking from the back plays the moves in order. The
    // release waits until the list is empty.
    if (!m_pendingMoves.empty()) {
        const auto [x, y] = m_pendingMoves.back();
        m_pendingMoves.pop_back();
        runtime.touchMove({x, y}, m_pendingKind);
        return true;
    }
    if (m_pendingUp) {
        m_pendingUp = false;
        runtime.touchUp({m_upX, m_upY}, m_pendingKind);
        return true;
    }
    if (!m_padToPress.empty()) {
        static_cast<void>(runtime.setVirtualPadButton(m_padToPress, true)); // a name checked before
        m_padToRelease = std::move(m_padToPress);
        // A moved-from string has no guaranteed content; without the clear the button could be
        // pressed again.
        m_padToPress.clear();
        return true;
    }
    if (!m_padToRelease.empty()) {
        static_cast<void>(runtime.setVirtualPadButton(m_padToRelease, false));
        m_padToRelease.clear();
        return true;
    }
    return false;
}

// False ends the run: either fail() has stored an error, or "quit" has set m_quit with no error.
bool ScriptRunner::execute(const Command& command) {
    Runtime& runtime = Runtime::getInstance();
    const auto& args = command.args;
    const std::string& name = command.name;
    const std::string touch = touchCommand(name);
    const TouchKind kind = touch != name ? TouchKind::MOUSE : TouchKind::FINGER;
    if (name == "wait") {
        m_waitLeft = number(args[0]);
    } else if (name == "sleep") {
        // The clock counts in whole ticks, so fractional seconds need the explicit cast. Unlike
        // "wait", this is measured on the real clock and ignores dt.
        m_sleepUntil = std::chrono::steady_clock::now() +
                       std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           std::chrono::duration<double>(number(args[0])));
    } else if (touch == "down") {
        runtime.touchDown({number(args[0]), number(args[1])}, kind);
    } else if (touch == "move") {
        runtime.touchMove({number(args[0]), number(args[1])}, kind);
    } else if (touch == "up") {
        runtime.touchUp({number(args[0]), number(args[1])}, kind);
    } else if (touch == "tap") {
        const Vec2 point(number(args[0]), number(args[1]));
        // Zero steps make a tap: the press now and the release on the next frame, with no moves
        // between.
        return startDrag(point, point, 0, kind);
    } else if (touch == "drag") {
        const int steps = args.size() == 5 ? std::stoi(args[4]) : kDefaultDragSteps;
        return startDrag({number(args[0]), number(args[1])}, {number(args[2]), number(args[3])}, steps, kind);
    } else if (name == "tap-node" || name == "down-node") {
        return executeTapNode(command);
    } else if (touch == "drag-node") {
        return executeDragNode(command, kind);
    } else if (name == "key") {
        if (!runtime.sendKey(args[0])) {
            return fail(command.line, "unknown key " + inQuotes(args[0]));
        }
    } else if (name == "pad") {
        return executePad(command);
    } else if (name == "wheel") {
        runtime.wheel({number(args[0]), number(args[1])}, number(args[2]));
    } else if (name == "screenshot") {
        if (!runtime.screenshot(args[0])) {
            return fail(command.line, "cannot write screenshot " + inQuotes(args[0]));
        }
    } else if (name == "quit") {
        m_quit = true;
        return false;
    }
    return true;
}

// Presses at once and queues the rest. From x 0 to 100 in 4 steps it stores 100, 75, 50, 25, which
// are sent as 25, 50, 75, 100, one per frame, with the release at 100 on the frame after. With no
// steps the loop is skipped, so nothing is divided by zero.
bool ScriptRunner::startDrag(Vec2 from, Vec2 to, int steps, TouchKind kind) {
    Runtime::getInstance().touchDown(from, kind);
    m_pendingKind = kind;
    m_pendingMoves.clear();
    for (int i = steps; i >= 1; --i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        m_pendingMoves.emplace_back(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
    }
    m_pendingUp = true;
    m_upX = to.x;
    m_upY = to.y;
    return true;
}

// The press on a frame of its own, the release on the next; a pad plugged in by this line first
// gets a frame of its own too, in which the game takes it.
bool ScriptRunner::executePad(const Command& command) {
    Runtime& runtime = Runtime::getInstance();
    // A pad already plugged in needs two frames, press and release; one plugged in here needs
    // three, as stepPendingInput() makes the press on the next frame.
    if (!runtime.isVirtualPadConnected()) {
        if (!runtime.connectVirtualPad()) {
            return fail(command.line, "no virtual pad can be connected (see the log)");
        }
        m_padToPress = command.args[0];
        return true;
    }
    static_cast<void>(runtime.setVirtualPadButton(command.args[0], true)); // a name checked before
    m_padToRelease = command.args[0];
    return true;
}

bool ScriptRunner::executeTapNode(const Command& command) {
    Node* node = findNodeByPath(command.args[0]);
    if (node == nullptr) {
        return fail(command.line, "no node matches " + inQuotes(command.args[0]));
    }
    const Vec2 centre = nodeCentre(*node);
    if (command.name == "down-node") {
        Runtime::getInstance().touchDown(centre, TouchKind::FINGER); // held until an up or the next down
        return true;
    }
    return startDrag(centre, centre, 0, TouchKind::FINGER);
}

bool ScriptRunner::executeDragNode(const Command& command, TouchKind kind) {
    const auto& args = command.args;
    Node* from = findNodeByPath(args[0]);
    if (from == nullptr) {
        return fail(command.line, "no node matches " + inQuotes(args[0]));
    }
    Node* to = findNodeByPath(args[1]);
    if (to == nullptr) {
        return fail(command.line, "no node matches " + inQuotes(args[1]));
    }
    // The drop point is the target's position, not its centre. A position is relative to the
    // parent, so the parent does the conversion.
    Vec2 target = to->getParent() != nullptr ? to->getParent()->convertToWorldSpace(to->getPosition())
                                             : to->getPosition();
    if (args.size() >= 4) {
        // The offset is added after the conversion, so it is in world units and not scaled or
        // turned with the target's parent.
        target += Vec2(number(args[2]), number(args[3]));
    }
    const int steps = args.size() == 5 ? std::stoi(args[4]) : kDefaultDragSteps;
    return startDrag(nodeCentre(*from), target, steps, kind);
}

// Each name is looked for at any depth below the previous match, so a path may skip levels. Only
// the first match is followed: if the topmost "list" has no "item" below it, the path fails even
// when another "list" has one. Gives null for an empty path or when no scene is running.
Node* ScriptRunner::findNodeByPath(const std::string& path) {
    Node* node = Director::getInstance()->getRunningScene();
    const std::vector<std::string> names = pathElements(path);
    if (names.empty()) {
        return nullptr;
    }
    for (const std::string& name : names) {
        if (node == nullptr) {
            return nullptr;
        }
        node = findBelow(*node, name);
    }
    return node;
}

// The middle is taken in the node's own space, (40, 20) for a size of 80 by 40, and then
// converted, so the node's place in the scene is accounted for.
Vec2 ScriptRunner::nodeCentre(const Node& node) {
    const Size& size = node.getContentSize();
    return node.convertToWorldSpace({size.width / 2.f, size.height / 2.f});
}

} // namespace engine
