#pragma once

#include <string>

namespace katest {

// How far two pictures of one size are apart: the pixels whose colour differs by more than
// `tolerance` in some channel, and the largest difference of any channel.
struct PictureDifference {
    bool comparable = false; // both read, same size
    int width = 0, height = 0;
    long differing = 0;
    int largest = 0;
};
PictureDifference comparePictures(const std::string& a, const std::string& b, int tolerance);

// The look of a screen against its reference picture in tests/data/looks/NAME.png: the current
// frame is written and compared; with KA_LOOK_REMAKE set the reference is written anew instead.
// Passes when at most one pixel in two thousand differs by more than a small tolerance
// (resampling and blending round differently when pictures move between textures).
void expectLooksLikeReference(const std::string& name);

} // namespace katest
