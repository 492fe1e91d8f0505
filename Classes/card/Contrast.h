#pragma once

#include "engine/base/Color.h"

// Colour contrast as WCAG 2 measures it: relative luminance of sRGB colours and the ratio
// (L1 + 0.05) / (L2 + 0.05) between the lighter and the darker one (1 … 21).
namespace contrast {

double relativeLuminance(engine::Color3B colour);
double ratio(engine::Color3B a, engine::Color3B b);

// `base` moved towards black (when `against` is the lighter of the two) or towards white,
// in the smallest step that reaches `wanted` against `against`; the end colour when none does.
engine::Color3B shadeFor(engine::Color3B base, engine::Color3B against, double wanted);

} // namespace contrast
