/*
 * Hands view creation to the Runtime singleton and returns the View pointer it gives.
 */
#include "engine/app/View.h"

#include "engine/app/Runtime.h"

namespace engine {

View* View::createWithRect(const std::string& title, const Rect& rect, float zoom) {
    return Runtime::getInstance().createView(title, rect, zoom);
}

} // namespace engine
