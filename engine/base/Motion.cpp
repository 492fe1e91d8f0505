/*
 * Keeps one process-wide reduced-motion flag and passes each change, and the platform question, on
 * to motion_page.
 */
#include "engine/base/Motion.h"

#include "engine/base/MotionPage.h"

namespace engine {

namespace {

bool s_reduced = false;

} // namespace

bool reducedMotion() {
    return s_reduced;
}

void setReducedMotion(bool reduced) {
    s_reduced = reduced;
    motion_page::tell(reduced);
}

bool platformPrefersReducedMotion() {
    return motion_page::prefersReduced();
}

} // namespace engine
