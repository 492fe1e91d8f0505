#include "engine/render/PictureHeader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

// JPEG headers before the frame header are small, but a file may carry large metadata
// segments first; giving up after this many bytes keeps the scan short.
constexpr std::streamoff kMaxJpegScan = 1 << 20;

std::uint32_t bigEndian(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

bool readBytes(std::ifstream& in, unsigned char* out, std::streamsize count) {
    return static_cast<bool>(in.read(reinterpret_cast<char*>(out), count));
}

std::optional<PictureSize> fromDimensions(std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu) {
        return std::nullopt;
    }
    return PictureSize{static_cast<int>(width), static_cast<int>(height)};
}

std::optional<PictureSize> pngSize(std::ifstream& in) {
    // Signature (8), then the first chunk, which must be IHDR: length (4), type (4), width, height.
    std::array<unsigned char, 24> header{};
    if (!readBytes(in, header.data(), header.size())) {
        return std::nullopt;
    }
    const unsigned char type[] = {'I', 'H', 'D', 'R'};
    if (!std::equal(std::begin(type), std::end(type), header.begin() + 12)) {
        return std::nullopt;
    }
    return fromDimensions(bigEndian(header.data() + 16, 4), bigEndian(header.data() + 20, 4));
}

// Walks the marker segments after SOI up to the first start-of-frame marker.
std::optional<PictureSize> jpegSize(std::ifstream& in) {
    in.seekg(2);
    while (in.tellg() >= 0 && in.tellg() < kMaxJpegScan) {
        unsigned char marker[2] = {};
        if (!readBytes(in, marker, 1) || marker[0] != 0xFF) {
            return std::nullopt;
        }
        do { // fill bytes, within the scan limit too
            if (!readBytes(in, marker + 1, 1) || in.tellg() >= kMaxJpegScan) {
                return std::nullopt;
            }
        } while (marker[1] == 0xFF);
        const unsigned char code = marker[1];
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD7)) {
            continue; // markers without a length
        }
        if (code == 0xD9 || code == 0xDA) {
            return std::nullopt; // end of image or start of scan before any frame header
        }
        unsigned char length[2] = {};
        if (!readBytes(in, length, 2) || bigEndian(length, 2) < 2) {
            return std::nullopt;
        }
        const bool startOfFrame =
            code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
        if (startOfFrame) {
            unsigned char frame[5] = {}; // precision, height, width
            if (!readBytes(in, frame, 5)) {
                return std::nullopt;
            }
            return fromDimensions(bigEndian(frame + 3, 2), bigEndian(frame + 1, 2));
        }
        in.seekg(static_cast<std::streamoff>(bigEndian(length, 2)) - 2, std::ios::cur);
    }
    return std::nullopt;
}

} // namespace

std::optional<PictureSize> readPictureSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char magic[8] = {};
    if (!in || !readBytes(in, magic, 2)) {
        return std::nullopt;
    }
    if (magic[0] == 0xFF && magic[1] == 0xD8) {
        return jpegSize(in);
    }
    const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!readBytes(in, magic + 2, 6) || !std::equal(std::begin(png), std::end(png), magic)) {
        return std::nullopt;
    }
    in.seekg(0);
    return pngSize(in);
}

} // namespace engine
