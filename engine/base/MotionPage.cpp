/*
 * Desktop side of motion_page: ignores the state and reports no preference.
 */
#include "engine/base/MotionPage.h"

namespace engine::motion_page {

void tell(bool /*reduced*/) {}

bool prefersReduced() {
    return false;
}

} // namespace engine::motion_page
