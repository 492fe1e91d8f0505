// Text measuring and rendering with the build's fonts: sizes, wrapping, line alignment and
// the fallbacks for empty text and unusable fonts.
#include "support/Headless.h"

#include "engine/base/Log.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstddef>

using engine::Size;
namespace font = engine::font;

namespace {

// Checks text measuring, drawing, sharing and glyph-by-glyph layout with the build's own fonts.
// Most sizes are compared with other measured sizes, so the tests depend little on exact font
// metrics. renderText makes a picture, sharedText hands out one picture for each set of arguments,
// and layoutLine fills a GlyphLine with placed glyph pictures. Where the position of the ink
// matters, inkColumns reads it from the pixels of the rendered surface.
constexpr const char* kFont = "fonts/DejaVuSans.ttf";

class FontTest : public ::testing::Test {
protected:
    void SetUp() override { katest::startHeadless(); }
};

// The first and last columns with any coverage in the picture's top `rows` rows.
std::pair<int, int> inkColumns(const engine::Texture& texture, int rows) {
    SDL_Surface* surface = texture.getSurface();
    // Starting past the right edge and at -1 means that a picture without ink returns {width, -1},
    // a range with its ends reversed.
    int first = surface->w;
    int last = -1;
    for (int y = 0; y < rows && y < surface->h; ++y) {
        // Rows are stepped by pitch, as a surface may have padding after the pixels of a row.
        const auto* row =
            static_cast<const Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < surface->w; ++x) {
            // The fourth byte of a pixel is its alpha. Needing more than half coverage keeps faint
            // smoothed edges from widening the range.
            if (row[x * 4 + 3] > 128) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}

TEST_F(FontTest, MeasuresOneLineByTextAndSize) {
    const Size one = font::measureText("2", kFont, 40);
    const Size four = font::measureText("2048", kFont, 40);
    const Size big = font::measureText("2048", kFont, 80);
    EXPECT_GT(one.width, 0.f);
    EXPECT_NEAR(four.width, 4 * one.width, 2.f) << "digits have one advance";
    EXPECT_NEAR(big.width, 2 * four.width, 4.f);
    EXPECT_NEAR(big.height, 2 * four.height, 3.f);
    const Size empty = font::measureText("", kFont, 40);
    EXPECT_EQ(empty.width, 0.f);
    EXPECT_EQ(empty.height, four.height) << "an empty line is still a line high";
}

TEST_F(FontTest, WrapsAtWordsWithinTheWidthAndBreaksLines) {
    const std::string text = "Place the card on a column with the same number to merge them";
    const Size line = font::measureText(text, kFont, 30);
    const Size wrapped = font::measureText(text, kFont, 30, 300);
    // Shows that the text really is too wide for 300; without this the wrapped width would prove
    // nothing.
    EXPECT_GT(line.width, 300.f);
    EXPECT_LE(wrapped.width, 300.f);
    EXPECT_GE(wrapped.height, 3 * line.height);
    const Size twoLines = font::measureText("one\ntwo", kFont, 30);
    // A newline starts a new line even when no wrap width is given.
    EXPECT_NEAR(twoLines.height, 2 * line.height, 4.f);

    engine::Texture* texture = font::renderText(text, kFont, 30, 300, 0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getContentSize(), wrapped) << "measuring and rendering agree";
}

TEST_F(FontTest, AlignsWrappedLines) {
    // A short first line over a long second one: its ink starts left, in the middle or right.
    const std::string text = "ab\nabcdefghijklmnop";
    // Limits the scan to the first line. The long second line fills the width in all three
    // pictures and would hide the difference between them.
    const int rows = static_cast<int>(font::measureText("ab", kFont, 30).height);
    // The last argument picks the alignment: 0 left, 1 centre, 2 right. The wrap width is 0, so
    // the longest line sets the width of the picture.
    engine::Texture* left = font::renderText(text, kFont, 30, 0, 0);
    engine::Texture* centre = font::renderText(text, kFont, 30, 0, 1);
    engine::Texture* right = font::renderText(text, kFont, 30, 0, 2);
    ASSERT_TRUE(left && centre && right);
    const int width = left->getPixelsWide();
    EXPECT_LT(inkColumns(*left, rows).first, width / 10);
    const auto [centreFirst, centreLast] = inkColumns(*centre, rows);
    EXPECT_NEAR((centreFirst + centreLast) / 2.0, width / 2.0, width / 10.0);
    EXPECT_GT(inkColumns(*right, rows).second, width * 9 / 10);
}

TEST_F(FontTest, RendersWhiteCoverageAndRefusesWhatCannotBeDrawn) {
    engine::Texture* texture = font::renderText("8", kFont, 60, 0, 0);
    ASSERT_NE(texture, nullptr);
    SDL_Surface* surface = texture->getSurface();
    bool opaqueWhite = false;
    for (int y = 0; y < surface->h && !opaqueWhite; ++y) {
        const auto* row =
            static_cast<const Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < surface->w && !opaqueWhite; ++x) {
            const Uint8* p = row + static_cast<std::ptrdiff_t>(x) * 4;
            // One fully covered white pixel is enough, and both loops stop there. Smoothed edges
            // have lower alpha, so the match has to come from inside a stroke.
            opaqueWhite = p[3] == 255 && p[0] == 255 && p[1] == 255 && p[2] == 255;
        }
    }
    EXPECT_TRUE(opaqueWhite);
    // Empty text measures one line high but has no picture, so callers must expect null here.
    EXPECT_EQ(font::renderText("", kFont, 60, 0, 0), nullptr);

    engine::setLogCaptureEnabled(true);
    EXPECT_EQ(font::measureText("x", "fonts/Missing.ttf", 20), Size::ZERO);
    EXPECT_EQ(font::renderText("x", "fonts/Missing.ttf", 20, 0, 0), nullptr);
    const std::string logged = engine::takeLogCapture();
    EXPECT_NE(logged.find("fonts/Missing.ttf"), std::string::npos);
    // Measuring and rendering both failed on this file, and equal find and rfind positions mean
    // that its name appears once. Two misses would be equal as well, which is why the line above
    // first checks that the name is there.
    EXPECT_EQ(logged.find("fonts/Missing.ttf"), logged.rfind("fonts/Missing.ttf")) << "logged once per file";
    engine::setLogCaptureEnabled(false);
}

} // namespace

namespace {

// Texts are shared by what their picture depends on, and let go once nobody draws them.
TEST_F(FontTest, SharedTextsAreOnePicturePerKeyAndDroppedWhenUnused) {
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    const engine::RefPtr<engine::Texture> eight(font::sharedText("8", kFont, 42, 0, 1, 2));
    ASSERT_TRUE(eight);
    EXPECT_EQ(font::sharedText("8", kFont, 42, 0, 1, 2), eight.get());
    // Each of these calls differs from the first in exactly one argument, so a key that left any
    // of them out would return the picture of `eight`.
    for (engine::Texture* other :
         {font::sharedText("8", kFont, 42, 0, 1, 0), font::sharedText("8", kFont, 40, 0, 1, 2),
          font::sharedText("8", "fonts/DejaVuSans-Bold.ttf", 42, 0, 1, 2),
          font::sharedText("16", kFont, 42, 0, 1, 2), font::sharedText("8", kFont, 42, 100, 1, 2),
          font::sharedText("8", kFont, 42, 0, 0, 2)}) {
        EXPECT_NE(other, eight.get());
    }
    EXPECT_EQ(font::sharedText("", kFont, 42, 0, 1, 2), nullptr);
    // Only `eight` is held: making a new text drops the other six.
    engine::ReleasePool::getInstance().drain();
    font::sharedText("32", kFont, 42, 0, 1, 2);
    // The two are `eight`, which is held above, and the "32" just made.
    EXPECT_EQ(cache.getSharedTextCount(), 2u);
    EXPECT_EQ(font::sharedText("8", kFont, 42, 0, 1, 2), eight.get());
}

// What cannot be laid out glyph by glyph is drawn as one picture instead; what can shares its
// glyphs' pictures with every other line of the same font, size and outline.
TEST_F(FontTest, LinesOfGlyphsShareGlyphPicturesAndRefuseWhatTheyCannotShow) {
    font::GlyphLine line;
    // Besides empty and two-line text, these are bytes that are not UTF-8, a sequence cut short,
    // an overlong form, and a valid Chinese character for which the font has no glyph. The same
    // line object is reused to show that a refusal leaves no pieces behind.
    for (const char* refused : {"", "two\nlines", "\xff\xfe", "caf\xc3", "\xc0\xaf", "\xe4\xb8\x80"}) {
        EXPECT_FALSE(font::layoutLine(refused, kFont, 30, 0, line)) << refused;
        EXPECT_TRUE(line.pieces.empty());
    }
    engine::setLogCaptureEnabled(true);
    EXPECT_FALSE(font::layoutLine("8", "fonts/Missing.ttf", 30, 0, line));
    engine::takeLogCapture();
    engine::setLogCaptureEnabled(false);

    ASSERT_TRUE(font::layoutLine("8 88", kFont, 30, 0, line));
    ASSERT_EQ(line.pieces.size(), 3u) << "a space has nothing to draw";
    EXPECT_EQ(line.pieces[0].picture, line.pieces[1].picture);
    EXPECT_EQ(line.pieces[1].picture, line.pieces[2].picture);
    EXPECT_LT(line.pieces[0].rect.getMaxX(), line.pieces[1].rect.getMinX()) << "the space between";
    // Both ways of drawing a line must take the same space, or a layout would shift when one
    // replaces the other.
    EXPECT_EQ(line.size, font::measureText("8 88", kFont, 30));
    ASSERT_NE(line.pieces[0].picture->getAtlasPage(), nullptr);
    // Holding a reference keeps this glyph alive, so the comparisons below cannot match a new
    // picture at a reused address.
    const engine::RefPtr<engine::Texture> eight = line.pieces[0].picture;
    font::GlyphLine other;
    ASSERT_TRUE(font::layoutLine("x8", kFont, 30, 0, other));
    // The 8 comes last in "x8", so back() is its piece, found again from a different line.
    EXPECT_EQ(other.pieces.back().picture, eight);
    ASSERT_TRUE(font::layoutLine("8", kFont, 30, 2, other));
    EXPECT_NE(other.pieces.back().picture, eight) << "the outline's glyph is another picture";
    EXPECT_EQ(other.size.width, font::measureText("8", kFont, 30).width + 4) << "two pixels each side";
}

} // namespace
