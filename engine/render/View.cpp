/*
 * Hands view creation to the factory the platform installed, and logs and returns null while none
 * is set.
 */
#include "engine/render/View.h"

#include "engine/base/Log.h"

#include <utility>

namespace engine {

namespace {

// Built on first use, so calls during static initialisation find it ready.
View::Factory& factory() {
    static View::Factory made;
    return made;
}

} // namespace

void View::setFactory(Factory make) {
    factory() = std::move(make);
}

View* View::createWithRect(const std::string& title, const Rect& rect, float zoom) {
    if (!factory()) {
        log("View: no platform to make a view for %s", title.c_str());
        return nullptr;
    }
    return factory()(title, rect, zoom);
}

} // namespace engine
