#include "engine/base/Motion.h"

#include <emscripten.h>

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
    // clang-format off
    return EM_ASM_INT({
        return (typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches) ? 1 : 0;
    }) != 0;
    // clang-format on
}

} // namespace engine
