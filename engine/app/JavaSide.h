#pragma once

namespace engine {

// Whether the app's Java side runs the game (the phone): a Java VM is there. Answered by the
// platform's side of the seam (Platform.cpp; always false in the browser, web/Platform.cpp).
bool javaSideRuns();

} // namespace engine
