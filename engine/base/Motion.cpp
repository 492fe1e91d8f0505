#include "engine/base/Motion.h"

namespace engine {

namespace {

bool s_reduced = false;

} // namespace

bool reducedMotion() {
    return s_reduced;
}

void setReducedMotion(bool reduced) {
    s_reduced = reduced;
}

bool platformPrefersReducedMotion() {
    return false;
}

} // namespace engine
