// The screenshot writer: what it writes decodes to exactly the pixels it was given, and a
// write that cannot happen fails with a reason instead of leaving a broken file.
#include "support/Headless.h"

#include "engine/render/PngWriter.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

// The RGBA bytes of a decoded PNG, rows packed, or empty when it does not decode.
std::vector<std::uint8_t> decode(const std::string& path, int& width, int& height) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr) {
        return {};
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    width = rgba->w;
    height = rgba->h;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) +
                        static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(width) * 4);
    }
    SDL_FreeSurface(rgba);
    return pixels;
}

TEST(PngWriterTest, WrittenPicturesDecodeToTheSamePixels) {
    const std::string dir = katest::makeTempDir();
    struct Case {
        int width, height, padding; // padding: bytes after each row in the source
    };
    for (const Case c : {Case{1, 1, 0}, Case{3, 5, 0}, Case{37, 2, 12}, Case{750, 7, 0}, Case{2, 301, 4}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " +" +
                     std::to_string(c.padding));
        const int pitch = c.width * 4 + c.padding;
        std::vector<std::uint8_t> source(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(c.height),
                                         0xee);
        std::vector<std::uint8_t> expected;
        std::mt19937 random(static_cast<unsigned>(c.width * 1000 + c.height));
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                std::uint8_t* pixel = source.data() + static_cast<std::ptrdiff_t>(y) * pitch +
                                      static_cast<std::ptrdiff_t>(x) * 4;
                // Runs of one colour (what a frame is mostly made of), noise, and clear pixels
                // that still carry a colour (the writer must not premultiply or drop them).
                const bool noisy = (x / 4 + y) % 3 == 0;
                for (int i = 0; i < 4; ++i) {
                    pixel[i] =
                        noisy ? static_cast<std::uint8_t>(random()) : static_cast<std::uint8_t>(40 * i + y);
                }
                if ((x + y) % 5 == 0) {
                    pixel[3] = 0;
                }
                expected.insert(expected.end(), pixel, pixel + 4);
            }
        }
        const std::string path = dir + "/picture.png";
        std::string error;
        ASSERT_TRUE(engine::writePng(path, source.data(), c.width, c.height, pitch, error)) << error;
        int width = 0;
        int height = 0;
        const std::vector<std::uint8_t> decoded = decode(path, width, height);
        ASSERT_FALSE(decoded.empty()) << IMG_GetError();
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_TRUE(decoded == expected);
    }
}

TEST(PngWriterTest, AWriteThatCannotHappenFailsWithAReason) {
    const std::string dir = katest::makeTempDir();
    const std::vector<std::uint8_t> pixels(std::size_t{4} * 4 * 4, 0x80);
    struct Case {
        std::string path;
        int width, height, pitch;
    };
    for (const Case& c : {Case{dir + "/no/such/folder/shot.png", 4, 4, 16}, Case{dir, 4, 4, 16},
                          Case{dir + "/empty.png", 0, 4, 16}, Case{dir + "/short-rows.png", 4, 4, 12},
                          Case{dir + "/huge.png", 1 << 20, 1, 1 << 22}}) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_FALSE(engine::writePng(c.path, pixels.data(), c.width, c.height, c.pitch, error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "/no"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/empty.png"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/short-rows.png"));

    // A device that takes no bytes: the write fails, and the device is not removed.
    if (std::filesystem::exists("/dev/full")) {
        std::string error;
        EXPECT_FALSE(engine::writePng("/dev/full", pixels.data(), 4, 4, 16, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(std::filesystem::exists("/dev/full"));
    }
}

} // namespace
