/*
 * Defines the named colours, which the still incomplete classes cannot hold inline.
 */
#include "engine/base/Color.h"

namespace engine {

const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color4B Color4B::WHITE{255, 255, 255, 255};

} // namespace engine
