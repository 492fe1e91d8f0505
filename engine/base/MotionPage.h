#pragma once

// What the page around the game knows of reduced motion. The desktop has no page (MotionPage.cpp
// does nothing); the browser's web/MotionPage.cpp tells the page and reads its media query.
// Only Motion.cpp calls these.
namespace engine::motion_page {

// The page learns the state the game now plays with.
void tell(bool reduced);
// Whether the page asks for reduced motion.
bool prefersReduced();

} // namespace engine::motion_page
