/*
 * Draws a slice of an ImageView's picture in proportion to a percentage. Loading, sizing and
 * copying come from ImageView, but draw is replaced, so cap insets and slicing have no effect
 * here.
 */
#include "engine/ui/LoadingBar.h"

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <algorithm>

namespace engine {

LoadingBar* LoadingBar::create() {
    auto* bar = new LoadingBar();
    bar->init();
    bar->autorelease();
    return bar;
}

LoadingBar* LoadingBar::create(const std::string& file, float percent) {
    LoadingBar* bar = create();
    static_cast<void>(bar->loadTexture(file));
    bar->setPercent(percent);
    return bar;
}

void LoadingBar::setPercent(float percent) {
    // The clamp keeps the fraction in draw within 0 to 1, so the slice cannot leave the picture.
    m_percent = std::clamp(percent, 0.f, 100.f);
}

void LoadingBar::draw(Renderer& renderer, const DrawState& state) {
    Texture* texture = getTexture();
    const Size& size = getContentSize();
    const float fraction = m_percent / 100.f;
    if (!texture || fraction <= 0.f || size.width <= 0.f || size.height <= 0.f) {
        return;
    }
    // The bar shows the part of the picture that `percent` uncovers, unstretched in u.
    const float start = m_direction == Direction::LEFT ? 0.f : 1.f - fraction;
    // Position and u share start and fraction. A RIGHT bar 200 wide at 25 % has start 0.75: it
    // fills x 150 to 200 with u 0.75 to 1.
    renderer.drawQuad(texture, state.transform,
                      Rect(size.width * start, 0.f, size.width * fraction, size.height),
                      Rect(start, 0.f, fraction, 1.f), tinted(Color3B::WHITE, 255, state));
}

Node* LoadingBar::clone() const {
    LoadingBar* copy = LoadingBar::create();
    copyImagePropertiesTo(*copy);
    copy->m_percent = m_percent;
    copy->m_direction = m_direction;
    cloneChildrenInto(*copy);
    return copy;
}

} // namespace engine
