#pragma once

namespace engine {

// Reduced motion, for a player made unwell by things that move: while it is on, the engine's
// flips leave their node facing the viewer and particle systems emit nothing; the game leaves
// out its own shakes, pops and rolling numbers. Timings, callbacks and sounds stay as they
// are, so a game plays out the same. Process-wide, main thread only.
bool reducedMotion();
void setReducedMotion(bool reduced);
// Whether the platform asks for it (the browser's prefers-reduced-motion; never on the desktop).
bool platformPrefersReducedMotion();

} // namespace engine
