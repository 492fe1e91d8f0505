#include "engine/base/Motion.h"

#include <emscripten.h>

namespace engine {

namespace {

bool s_reduced = false;

} // namespace

bool reducedMotion() {
    return s_reduced;
}

// The page is told too (data-ka-motion on its root: "reduced" or "full"), so that its own
// styles and its tests see what the game does.
void setReducedMotion(bool reduced) {
    s_reduced = reduced;
    // clang-format off
    EM_ASM({
        document.documentElement.dataset.kaMotion = $0 ? 'reduced' : 'full';
    }, reduced ? 1 : 0);
    // clang-format on
}

bool platformPrefersReducedMotion() {
    // clang-format off
    return EM_ASM_INT({
        return (typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches) ? 1 : 0;
    }) != 0;
    // clang-format on
}

} // namespace engine
