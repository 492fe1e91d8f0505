#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

#include <array>

namespace engine {

class Layout;

// The ring that shows where the keyboard or a pad is: a white band inside a black one round a
// rectangle. One of the two stands out at least 3:1 against any colour behind it (white and
// black each reach 3:1 against every colour the other does not), so the ring shows in every
// deck. Position it with setRect in its parent's space.
class FocusRing : public Node {
public:
    static FocusRing* create();
    bool init() override;

    // The rectangle the ring goes round (the bands lie outside it).
    void setRect(const Rect& rect);
    const Rect& getRect() const { return m_rect; }
    // The width of each of the two bands, in design units.
    static constexpr float kBand = 4.f;

private:
    Rect m_rect;
    std::array<Layout*, 8> m_bands{}; // children: four black sides, then four white ones
};

} // namespace engine
