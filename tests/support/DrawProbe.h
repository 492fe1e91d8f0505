#pragma once

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

#include <functional>
#include <utility>

namespace katest {

// A node whose draw() is the test's own drawing code.
class DrawProbe : public engine::Node {
public:
    static DrawProbe* create(std::function<void(engine::Renderer&)> draw) {
        auto* probe = new DrawProbe();
        probe->m_draw = std::move(draw);
        probe->autorelease();
        return probe;
    }
    void draw(engine::Renderer& renderer, const engine::DrawState&) override { m_draw(renderer); }

private:
    std::function<void(engine::Renderer&)> m_draw;
};

} // namespace katest
