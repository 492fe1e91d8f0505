#pragma once

#include <optional>
#include <string>

namespace engine {

// The width and height a picture file declares in its header, read without decoding the
// picture, so that a downloaded or unchecked file can be judged before it is loaded: a few
// kilobytes of PNG can claim a picture that would need gigabytes once decoded.
struct PictureSize {
    int width = 0;
    int height = 0;
};

// PNG (its IHDR chunk) and JPEG (its first frame header); nothing for other kinds of file and
// for damaged or cut headers.
std::optional<PictureSize> readPictureSize(const std::string& path);

} // namespace engine
