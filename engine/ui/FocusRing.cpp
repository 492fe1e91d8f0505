/*
 * Outlines a rectangle in two colours, using filled Layout children as the sides. init() creates
 * these bands once and setRect() afterwards only moves and resizes them, so it relies on init()
 * having succeeded.
 */
#include "engine/ui/FocusRing.h"

#include "engine/ui/Layout.h"

namespace engine {

FocusRing* FocusRing::create() {
    auto* ring = new FocusRing();
    if (!ring->init()) {
        delete ring;
        return nullptr;
    }
    ring->autorelease();
    return ring;
}

bool FocusRing::init() {
    if (!Node::init()) {
        return false;
    }
    setName("focusRing");
    for (std::size_t i = 0; i < m_bands.size(); ++i) {
        Layout* band = Layout::create();
        band->setBackGroundColorEnabled(true);
        // setRect() counts on this order: slots 0 to 3 are the outer black sides, the later ones
        // the inner white sides.
        band->setBackGroundColor(i < 4 ? Color3B::BLACK : Color3B::WHITE);
        // With the anchor at the lower-left, setRect() can use a side's corner directly as its
        // position.
        band->setAnchorPoint({0.f, 0.f});
        addChild(band);
        m_bands[i] = band;
    }
    return true;
}

void FocusRing::setRect(const Rect& rect) {
    m_rect = rect;
    // The white band hugs the rectangle, the black one lies round it.
    for (int ring = 0; ring < 2; ++ring) {
        // If kBand were 3, a rectangle spanning x 10 to 110 would get black from 4 to 116 and
        // white from 7 to 113.
        const float inset = ring == 0 ? 2.f * kBand : kBand; // outer edge of this band
        const float x = rect.origin.x - inset;
        const float y = rect.origin.y - inset;
        const float w = rect.size.width + 2.f * inset;
        const float h = rect.size.height + 2.f * inset;
        const Rect sides[4] = {
            {x, y, w, kBand}, {x, y + h - kBand, w, kBand}, {x, y, kBand, h}, {x + w - kBand, y, kBand, h}};
        for (std::size_t side = 0; side < 4; ++side) {
            Layout* band = m_bands[static_cast<std::size_t>(ring) * 4 + side];
            band->setPosition(sides[side].origin);
            band->setContentSize(sides[side].size);
        }
    }
}

} // namespace engine
