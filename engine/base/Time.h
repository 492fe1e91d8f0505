#pragma once

namespace engine {

// Engine time is seconds in double precision, from the platform clock down to every stepped
// part (actions, the scene transition, particles, scheduled callbacks, the script runner).

// Tolerance when accumulated frame times are compared with a due time: it absorbs rounding, so
// twelve 1/60 s frames finish a 0.2 s action, and is far below one frame, so it never moves an
// ending to an earlier frame.
inline constexpr double kTimeEpsilon = 1e-6;

// True once `elapsed` has reached `due` (within kTimeEpsilon).
constexpr bool timeReached(double elapsed, double due) {
    return elapsed + kTimeEpsilon >= due;
}

// What every stepped part hands back from a step of dt seconds: whether it is done now, and the
// part of dt it did not use (0 while it still runs), which the next part in line gets.
struct StepResult {
    bool done = false;
    double unused = 0.0;
};

} // namespace engine
