#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Time.h"

#include <cstdint>

namespace engine {

class Renderer;
class Scene;

// The cross-fade through black between two scenes, stepped by the Director: the old scene
// darkens over the first half, the scenes switch at the midpoint, the new one brightens over
// the second half.
class TransitionFade {
public:
    TransitionFade(Scene* incoming, double duration);

    // Advances by dt seconds; done once the fade has run its whole duration.
    StepResult step(double dt);
    // True once the midpoint is reached and until the Director has made the incoming scene
    // running (markSwitched).
    bool isSwitchDue() const;
    void markSwitched() { m_switched = true; }
    bool hasSwitched() const { return m_switched; }
    bool isFinished() const;
    Scene* getIncoming() const { return m_incoming.get(); }
    // Replaces the scene that comes in (a second request during the fade wins).
    void setIncoming(Scene* incoming) { m_incoming.reset(incoming); }
    // Opacity of the black cover: 0 → 255 until the switch, 255 → 0 over the second half.
    std::uint8_t getCoverOpacity() const;
    void drawCover(Renderer& renderer, const Rect& visibleRect) const;

private:
    RefPtr<Scene> m_incoming;
    double m_duration;
    double m_elapsed = 0.0;
    bool m_switched = false;
};

} // namespace engine
