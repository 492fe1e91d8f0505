/*
 * Compares two pictures pixel by pixel and uses that to hold a screen to its stored look.
 * comparePictures decodes both files to one pixel layout and counts the pixels that differ;
 * expectLooksLikeReference feeds it a screenshot of the current frame and checks the count as a
 * share of the picture. The screenshot comes from the Runtime, so the engine must be started and
 * the screen shown beforehand.
 */
#include "support/Pictures.h"

#include "support/Headless.h"

#include "engine/app/Runtime.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace katest {

namespace {

constexpr int kTolerance = 16;
// For a 750 x 1334 picture, 1,000,500 pixels, this lets 500 differ.
constexpr double kLargestShareDiffering = 1.0 / 2000.0;

// The caller owns the returned surface; null means that reading or converting failed. RGBA32 fixes
// the byte order in memory as R, G, B, A on every platform, which the channel indexing in
// comparePictures relies on.
SDL_Surface* loadRgba(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr) {
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return rgba;
}

} // namespace

// An unreadable file or a size mismatch leaves the defaults, with zero differing pixels, so check
// comparable before trusting the counts.
PictureDifference comparePictures(const std::string& a, const std::string& b, int tolerance) {
    PictureDifference result;
    SDL_Surface* first = loadRgba(a);
    SDL_Surface* second = loadRgba(b);
    if (first != nullptr && second != nullptr && first->w == second->w && first->h == second->h) {
        result.comparable = true;
        result.width = first->w;
        result.height = first->h;
        for (int y = 0; y < first->h; ++y) {
            // Rows are found by pitch, which may be larger than width * 4 because of padding.
            const auto* p =
                static_cast<const Uint8*>(first->pixels) + static_cast<std::ptrdiff_t>(y) * first->pitch;
            const auto* q =
                static_cast<const Uint8*>(second->pixels) + static_cast<std::ptrdiff_t>(y) * second->pitch;
            if (std::memcmp(p, q, static_cast<std::size_t>(first->w) * 4) == 0) {
                continue;
            }
            for (int x = 0; x < first->w; ++x) {
                int worst = 0;
                // Alpha is left out: a row that differs only there passes the memcmp shortcut but
                // adds nothing to the counts.
                for (int c = 0; c < 3; ++c) {
                    worst = std::max(worst, std::abs(int(p[x * 4 + c]) - int(q[x * 4 + c])));
                }
                result.largest = std::max(result.largest, worst);
                // At a tolerance of 16, a difference of 16 is accepted and 17 counts.
                result.differing += worst > tolerance ? 1 : 0;
            }
        }
    }
    // SDL_FreeSurface ignores null, so a failed load needs no special case.
    SDL_FreeSurface(first);
    SDL_FreeSurface(second);
    return result;
}

void expectLooksLikeReference(const std::string& name) {
    const std::string reference = std::string(KA_SOURCE_DIR) + "/tests/data/looks/" + name + ".png";
    // Only the variable's presence matters; even an empty value or 0 rewrites the reference and
    // skips the comparison.
    if (std::getenv("KA_LOOK_REMAKE") != nullptr) {
        std::filesystem::create_directories(std::filesystem::path(reference).parent_path());
        EXPECT_TRUE(engine::Runtime::getInstance().screenshot(reference));
        return;
    }
    const std::string shot = makeTempDir() + "/" + name + ".png";
    ASSERT_TRUE(engine::Runtime::getInstance().screenshot(shot));
    const PictureDifference difference = comparePictures(shot, reference, kTolerance);
    // Must come before the division, as pictures that could not be compared have width and height
    // 0.
    ASSERT_TRUE(difference.comparable) << reference << " is missing or of another size (KA_LOOK_REMAKE=1 "
                                       << "makes it from the current look)";
    const double share = static_cast<double>(difference.differing) /
                         (static_cast<double>(difference.width) * difference.height);
    EXPECT_LE(share, kLargestShareDiffering)
        << name << ": " << difference.differing << " pixels differ by more than " << kTolerance
        << " from the reference (largest difference " << difference.largest << "); the picture is " << shot;
}

} // namespace katest
