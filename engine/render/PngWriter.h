#pragma once

#include <cstdint>
#include <string>

namespace engine {

// Writes 8-bit RGBA pixels as a PNG file, made for screenshots: fast rather than small (each
// row filtered against the one above, deflated at zlib's fastest level), so a full frame
// costs a few milliseconds instead of the tens a default-level writer takes. `pixels` holds
// `height` rows top to bottom, `pitch` bytes apart, each `width` × 4 bytes in R, G, B, A order.
// Returns false with the reason in `error` when the sizes are out of range or the file cannot
// be written; a regular file it could not finish is removed.
bool writePng(const std::string& path, const std::uint8_t* pixels, int width, int height, int pitch,
              std::string& error);

} // namespace engine
