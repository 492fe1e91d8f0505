#include "engine/base/MotionPage.h"

#include <emscripten.h>

namespace engine::motion_page {

// data-ka-motion on the page's root ("reduced" or "full"), so that its own styles and its tests
// see what the game does.
void tell(bool reduced) {
    // clang-format off
    EM_ASM({
        document.documentElement.dataset.kaMotion = $0 ? 'reduced' : 'full';
    }, reduced ? 1 : 0);
    // clang-format on
}

bool prefersReduced() {
    // clang-format off
    return EM_ASM_INT({
        return (typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches) ? 1 : 0;
    }) != 0;
    // clang-format on
}

} // namespace engine::motion_page
