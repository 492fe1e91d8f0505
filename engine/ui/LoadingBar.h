#pragma once

#include "engine/ui/ImageView.h"

namespace engine {

// A progress bar: draws the left (or right) `percent` % of its picture.
class LoadingBar : public ImageView {
public:
    enum class Direction { LEFT, RIGHT };

    static LoadingBar* create();
    static LoadingBar* create(const std::string& file, float percent = 0.f);
    // Clamped to 0…100.
    void setPercent(float percent);
    float getPercent() const { return m_percent; }
    void setDirection(Direction direction) { m_direction = direction; }
    Direction getDirection() const { return m_direction; }

    void draw(Renderer& renderer, const DrawState& state) override;
    Node* clone() const override;

protected:
    float m_percent = 0.f;
    Direction m_direction = Direction::LEFT;
};

} // namespace engine
