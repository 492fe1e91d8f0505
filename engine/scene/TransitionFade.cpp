/*
 * Keeps the clock of a fade through black and turns it into the opacity of a cover over the
 * visible area. The caller advances it with step(), swaps scenes when isSwitchDue() says so and
 * then calls markSwitched(), which turns the opacity from rising to falling.
 */
#include "engine/scene/TransitionFade.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace engine {

TransitionFade::TransitionFade(Scene* incoming, double duration)
    : m_incoming(incoming), m_duration(std::max(0.0, duration)) {}

StepResult TransitionFade::step(double dt) {
    // With duration 1, elapsed 0.9 and dt 0.3, the clock stops at 1.0 and 0.2 seconds are handed
    // back.
    const double reached = m_elapsed + dt;
    m_elapsed = std::min(m_duration, reached);
    return isFinished() ? StepResult{true, std::max(0.0, reached - m_duration)} : StepResult{};
}

bool TransitionFade::isSwitchDue() const {
    // A single long step can pass the midpoint and the end together, so the switch may still be
    // due when step() reports done.
    return !m_switched && timeReached(m_elapsed, m_duration / 2.0);
}

bool TransitionFade::isFinished() const {
    return timeReached(m_elapsed, m_duration);
}

std::uint8_t TransitionFade::getCoverOpacity() const {
    if (m_duration <= 0.0 || (m_switched && isFinished())) {
        return 0;
    }
    const double half = m_duration / 2.0;
    // Past the midpoint the clamp holds the cover fully black until markSwitched(); after that,
    // 1.5 seconds into a 2-second fade, dark is 0.5 and the opacity 128.
    const double dark = m_switched ? 1.0 - (m_elapsed - half) / half : m_elapsed / half;
    return static_cast<std::uint8_t>(std::lround(std::clamp(dark, 0.0, 1.0) * 255.0));
}

void TransitionFade::drawCover(Renderer& renderer, const Rect& visibleRect) const {
    const std::uint8_t alpha = getCoverOpacity();
    if (alpha == 0) {
        return;
    }
    const Color4B black(0, 0, 0, alpha);
    const Vertex vertices[4] = {
        {{visibleRect.getMinX(), visibleRect.getMinY()}, black, 0.f, 1.f},
        {{visibleRect.getMaxX(), visibleRect.getMinY()}, black, 1.f, 1.f},
        {{visibleRect.getMaxX(), visibleRect.getMaxY()}, black, 1.f, 0.f},
        {{visibleRect.getMinX(), visibleRect.getMaxY()}, black, 0.f, 0.f},
    };
    const std::uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    renderer.drawTriangles(nullptr, vertices, 4, indices, 6);
}

} // namespace engine
