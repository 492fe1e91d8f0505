#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

// One vertex of a triangle list: position (design points, or a sprite's own space for a
// custom polygon: origin at the lower-left corner of the picture, y up), colour, texture
// coordinate (u right, v down: v = 0 is the top row of the picture).
struct Vertex {
    Vec2 position;
    Color4B color;
    float u = 0.f;
    float v = 0.f;
};

} // namespace engine
