#include "engine/render/PngWriter.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace engine {

namespace {

void appendUint32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 24));
    out.push_back(static_cast<std::uint8_t>(value >> 16));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

// A chunk: its length, then type and data under one CRC.
void appendChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::uint8_t* data,
                 std::size_t size) {
    appendUint32(out, static_cast<std::uint32_t>(size));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(size + 4));
    appendUint32(out, static_cast<std::uint32_t>(crc));
}

// The image data: every row with filter type 2 (the difference to the row above; the first
// row's "above" is zeros, so it is stored as it is), deflated row by row.
bool deflateRows(const std::uint8_t* pixels, int width, int height, int pitch, std::vector<std::uint8_t>& out,
                 std::string& error) {
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_SPEED) != Z_OK) {
        error = "cannot start zlib";
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    const uLong rawSize = static_cast<uLong>((rowBytes + 1) * static_cast<std::size_t>(height));
    out.resize(deflateBound(&stream, rawSize));
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());

    std::vector<std::uint8_t> row(rowBytes + 1);
    row[0] = 2;
    int status = Z_OK;
    for (int y = 0; y < height && status == Z_OK; ++y) {
        const std::uint8_t* current = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        if (y == 0) {
            std::memcpy(row.data() + 1, current, rowBytes);
        } else {
            const std::uint8_t* above = current - pitch;
            for (std::size_t i = 0; i < rowBytes; ++i) {
                row[i + 1] = static_cast<std::uint8_t>(current[i] - above[i]);
            }
        }
        stream.next_in = row.data();
        stream.avail_in = static_cast<uInt>(row.size());
        status = deflate(&stream, y + 1 == height ? Z_FINISH : Z_NO_FLUSH);
    }
    const bool done = status == Z_STREAM_END;
    out.resize(out.size() - stream.avail_out);
    deflateEnd(&stream);
    if (!done) {
        error = "zlib could not compress the pixels";
    }
    return done;
}

} // namespace

bool writePng(const std::string& path, const std::uint8_t* pixels, int width, int height, int pitch,
              std::string& error) {
    // PNG allows 2^31 - 1; a frame is far smaller, and this keeps every size inside zlib's uInt.
    constexpr int maxSide = 16384;
    if (pixels == nullptr || width <= 0 || height <= 0 || width > maxSide || height > maxSide ||
        pitch < width * 4) {
        error = "no pixels or a size out of range";
        return false;
    }
    std::vector<std::uint8_t> compressed;
    if (!deflateRows(pixels, width, height, pitch, compressed, error)) {
        return false;
    }

    std::vector<std::uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    file.reserve(compressed.size() + 64);
    std::vector<std::uint8_t> header;
    appendUint32(header, static_cast<std::uint32_t>(width));
    appendUint32(header, static_cast<std::uint32_t>(height));
    // 8 bits a sample, colour type 6 (RGBA), deflate, adaptive filtering, no interlace.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    appendChunk(file, "IHDR", header.data(), header.size());
    appendChunk(file, "IDAT", compressed.data(), compressed.size());
    appendChunk(file, "IEND", nullptr, 0);

    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    const int writeErrno = errno;
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed) {
        error = std::strerror(written ? errno : writeErrno);
        // Only a file of its own: a failed write to a device or a pipe leaves that alone.
        std::error_code ignored;
        if (std::filesystem::is_regular_file(path, ignored)) {
            std::filesystem::remove(path, ignored);
        }
        return false;
    }
    return true;
}

} // namespace engine
