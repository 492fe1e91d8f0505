// What the widgets measure and draw: text sizes, picture sizing, and the pixels of fills,
// clipping, 9-slices, loading bars and tinted text in a headless frame.
#include "engine/app/Runtime.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "support/DrawProbe.h"
#include "support/Headless.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

struct Rgb {
    int r, g, b;
};

// A picture of w × h: `border` pixels of `edge` colour around a `fill` centre.
struct FramedPicture {
    int w, h, border;
    Uint32 edge, fill;
};

// Saves an opaque PNG into the test's temporary directory and returns its full path, which the
// widgets then load like any other picture file. Colours are given as 0xRRGGBB. A border of 0
// makes the fill cover the whole picture, so the edge colour is then never seen.
std::string writePicture(const std::string& dir, const char* name, const FramedPicture& picture) {
    const auto [w, h, border, edge, fill] = picture;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    // Splits the packed colour by shifting each channel down and letting the cast keep the low
    // byte: 0xFF0000 >> 16 gives 255 for red, while the green and blue casts give 0. Mapping
    // through the surface's own format keeps this right for any byte order.
    const auto rgba = [surface](Uint32 rgb) {
        return SDL_MapRGBA(surface->format, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                           static_cast<Uint8>(rgb), 255);
    };
    // The edge colour goes over the whole surface first and the centre is painted on top, so what
    // is left showing is the border. For 30 × 30 with a border of 10, the inner rectangle is 10 ×
    // 10 at (10, 10).
    SDL_FillRect(surface, nullptr, rgba(edge));
    const SDL_Rect inner{border, border, w - 2 * border, h - 2 * border};
    SDL_FillRect(surface, &inner, rgba(fill));
    std::string path = dir + "/" + name;
    IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    return path;
}

using katest::DrawProbe;

class UiWidgetsTest : public ::testing::Test {
protected:
    // Each test gets its own scene and temporary directory. One frame is stepped after the scene
    // is handed to the director, so a test body starts with a frame already run.
    void SetUp() override {
        katest::startHeadless(750, 1334);
        m_dir = katest::makeTempDir();
        m_scene = Scene::create();
        Director::getInstance()->runWithScene(m_scene);
        katest::stepFrames(1);
    }
    // An empty scene takes the place of the test's one and two frames are run on it, so the
    // widgets of one test do not stay on show for the next. m_scene must not be used after this.
    void TearDown() override {
        Director::getInstance()->replaceScene(Scene::create());
        katest::stepFrames(2);
    }
    // Draws the scene and reads the frame back (1 design unit = 1 pixel at 750 × 1334).
    void capture() {
        // Each capture in a test writes to the same file, so only the latest frame is kept. The
        // function returns void because the fatal ASSERT macros need that.
        const std::string path = m_dir + "/frame.png";
        ASSERT_TRUE(Runtime::getInstance().screenshot(path));
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_NE(loaded, nullptr);
        // The loaded PNG may come in another pixel layout. Converting it fixes the bytes in memory
        // as R, G, B, A, which is the order at() reads them in.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        // Copies whole rows, with any padding at their ends, before the surface is freed. That is
        // why the row length is kept in m_pitch and not worked out from the width. The cast widens
        // the product before it is added to the pointer.
        m_frame.assign(static_cast<const Uint8*>(rgba->pixels),
                       static_cast<const Uint8*>(rgba->pixels) +
                           static_cast<std::ptrdiff_t>(rgba->pitch) * rgba->h);
        m_pitch = rgba->pitch;
        m_height = rgba->h;
        SDL_FreeSurface(rgba);
    }
    // The pixel at a design point (y up).
    Rgb at(int x, int y) const {
        // Image rows run from the top while design points count from the bottom, so y is flipped:
        // with a height of 1334, y = 50 reads row 1283. Each pixel takes 4 bytes, and the alpha
        // byte is left out. capture() must have run, and the point must lie inside the frame, as
        // nothing here checks the range.
        const std::size_t i = static_cast<std::size_t>(m_height - 1 - y) * static_cast<std::size_t>(m_pitch) +
                              static_cast<std::size_t>(x) * 4;
        return {m_frame[i], m_frame[i + 1], m_frame[i + 2]};
    }
    // Adds a filled panel to the parent and returns it for further changes. The rectangle is in
    // the parent's space, with its origin at the panel's bottom-left corner.
    Layout* panel(Node* parent, const Rect& rect, Color3B color) {
        Layout* p = Layout::create();
        p->setPosition(rect.origin);
        p->setContentSize(rect.size);
        p->setBackGroundColorEnabled(true);
        p->setBackGroundColor(color);
        parent->addChild(p);
        return p;
    }

    std::string m_dir;
    Scene* m_scene = nullptr;
    // The bytes of the last captured frame, top row first, with m_pitch bytes to a row and
    // m_height rows. The three are set together in capture() and have to stay in step for at() to
    // find its pixel.
    std::vector<Uint8> m_frame;
    int m_pitch = 0;
    int m_height = 0;
};

// Allows 3 levels of difference per channel, so that rounding in blending and scaling does not
// fail a test. The text names the probed spot in the failure message.
void expectNear(Rgb actual, Rgb expected, const char* what) {
    EXPECT_NEAR(actual.r, expected.r, 3) << what;
    EXPECT_NEAR(actual.g, expected.g, 3) << what;
    EXPECT_NEAR(actual.b, expected.b, 3) << what;
}

TEST_F(UiWidgetsTest, TextTakesTheSizeOfItsTextOrItsArea) {
    Text* label = Text::create("Score", "fonts/DejaVuSans-Bold.ttf", 40.f);
    // The size at 40 points is the yardstick for the checks below. They compare ratios and not
    // exact sizes, so they do not depend on the font's precise metrics.
    const Size one = label->getContentSize();
    EXPECT_GT(one.width, 40.f);
    EXPECT_GT(one.height, 30.f);
    label->setString("Score Score");
    EXPECT_GT(label->getContentSize().width, one.width * 1.8f);
    label->setFontSize(20.f);
    // Halving the font size should about halve the height. The limit of 0.7 leaves room for
    // rounding to whole pixels.
    EXPECT_LT(label->getContentSize().height, one.height * 0.7f);
    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size::ZERO);
    label->setString("Score");
    // Once an area is set, it alone decides the content size: the short text does not shrink it,
    // and the long one further down wraps without growing it.
    label->setTextAreaSize(Size(300, 80));
    EXPECT_EQ(label->getContentSize(), Size(300, 80));
    label->setString("a much longer text than the area is wide, wrapped");
    EXPECT_EQ(label->getContentSize(), Size(300, 80));
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    Text* copy = static_cast<Text*>(label->clone());
    EXPECT_EQ(copy->getString(), label->getString());
    EXPECT_EQ(copy->getTextAreaSize(), Size(300, 80));
    EXPECT_EQ(copy->getFontSize(), 20.f);
}

TEST_F(UiWidgetsTest, PictureSizingFollowsThePictureUnlessStretched) {
    const std::string file = writePicture(m_dir, "pic.png", {40, 20, 2, 0xFF0000, 0x0000FF});
    ImageView* image = ImageView::create(file);
    EXPECT_EQ(image->getContentSize(), Size(40, 20));
    EXPECT_EQ(image->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // While the image adapts to its picture, a size set by hand lasts only until the next load,
    // which brings back 40 × 20.
    image->setContentSize(Size(100, 100));
    EXPECT_TRUE(image->loadTexture(file)); // adapts again
    EXPECT_EQ(image->getContentSize(), Size(40, 20));
    // With adapting switched off, loading a picture no longer touches the size, so 100 × 100
    // survives the same call that reset it above.
    image->ignoreContentAdaptWithSize(false);
    image->setContentSize(Size(100, 100));
    EXPECT_TRUE(image->loadTexture(file));
    EXPECT_EQ(image->getContentSize(), Size(100, 100));
    // A missing file: no picture, the name kept, the size kept.
    EXPECT_FALSE(image->loadTexture("nowhere/none.png"));
    EXPECT_EQ(image->getTexture(), nullptr);
    EXPECT_EQ(image->getTextureFile(), "nowhere/none.png");
    EXPECT_EQ(image->getContentSize(), Size(100, 100));

    // The percent is clamped at both ends: 250 becomes 100 at creation, and -5 becomes 0. The
    // content size stays that of the whole picture even at 0 percent, since the percent changes
    // what is drawn and not the layout.
    LoadingBar* bar = LoadingBar::create(file, 250.f);
    EXPECT_EQ(bar->getPercent(), 100.f);
    bar->setPercent(-5.f);
    EXPECT_EQ(bar->getPercent(), 0.f);
    EXPECT_EQ(bar->getContentSize(), Size(40, 20));
}

TEST_F(UiWidgetsTest, PanelFillCascadesOpacityAndClipsItsChildren) {
    Layout* red = panel(m_scene, Rect(0, 0, 100, 100), Color3B{255, 0, 0});
    // Only the fill is made half transparent here, not the node. Over the black background red
    // comes out as 255 × 128 / 255 = 128.
    red->setBackGroundColorOpacity(128);
    Layout* faded = panel(m_scene, Rect(200, 0, 100, 100), Color3B{0, 255, 0});
    Node* holder = Node::create();
    holder->setOpacity(128);
    m_scene->addChild(holder);
    // The panel moves from the scene to the half-transparent holder. The holder sits at the
    // origin, so the panel stays at (200, 0), and its own opaque fill is dimmed by the parent's
    // opacity alone.
    faded->removeFromParent();
    holder->addChild(faded);
    Layout* tinted = panel(m_scene, Rect(400, 0, 100, 100), Color3B{255, 255, 255});
    // The node's colour multiplies the fill's: white times blue leaves blue.
    tinted->setColor(Color3B{0, 0, 255});
    Layout* clip = panel(m_scene, Rect(100, 300, 100, 100), Color3B{0, 0, 0});
    clip->setClippingEnabled(true);
    // In design points this child covers 0 to 300 across and 200 to 500 up, while its parent
    // covers only 100 to 200 and 300 to 400. The probes at (80, 350) and (150, 420) lie inside the
    // child but outside the parent, so black there can only come from clipping.
    panel(clip, Rect(-100, -100, 300, 300), Color3B{0, 255, 0});
    capture();
    expectNear(at(50, 50), {128, 0, 0}, "bg opacity");
    expectNear(at(250, 50), {0, 128, 0}, "parent opacity");
    expectNear(at(450, 50), {0, 0, 255}, "tint");
    expectNear(at(150, 350), {0, 255, 0}, "inside the clip");
    expectNear(at(80, 350), {0, 0, 0}, "left of the clip");
    expectNear(at(150, 420), {0, 0, 0}, "above the clip");
}

TEST_F(UiWidgetsTest, NineSliceKeepsTheBorderThinWhereStretchingWidensIt) {
    const std::string file = writePicture(m_dir, "border.png", {30, 30, 10, 0xFF0000, 0x0000FF});
    const auto place = [this, &file](float y, bool nineSlice) {
        ImageView* image = ImageView::create(file);
        if (nineSlice) {
            // The insets give the stretchable centre in picture pixels, not the margins: 10 × 10
            // at (10, 10) leaves a border of 10 on each side of the 30 × 30 picture.
            image->setCapInsets(Rect(10, 10, 10, 10));
        } else {
            image->ignoreContentAdaptWithSize(false);
        }
        image->setContentSize(Size(300, 120));
        // With the anchor at the corner, the images cover x from 100 to 400, and y from 100 to 220
        // and from 400 to 520. The probe points below are counted from these edges.
        image->setAnchorPoint(Vec2::ZERO);
        image->setPosition(100, y);
        m_scene->addChild(image);
    };
    place(100, true);
    place(400, false);
    capture();
    // The probes at 105 and 395 are 5 pixels in from the left and right sides, and y = 215 is 5
    // below the top, all within a border of 10. The one at 125 is 25 in, already past it.
    expectNear(at(105, 160), {255, 0, 0}, "9-slice: left border");
    expectNear(at(125, 160), {0, 0, 255}, "9-slice: centre right after the border");
    expectNear(at(395, 160), {255, 0, 0}, "9-slice: right border");
    expectNear(at(250, 215), {255, 0, 0}, "9-slice: top border");
    // Stretching 30 pixels to 300 makes the border ten times as wide, so it reaches x = 200 and
    // 125 is still red. Upwards the factor is 4, which puts the blue centre between 440 and 480.
    expectNear(at(125, 460), {255, 0, 0}, "stretched: the border is 100 wide");
    expectNear(at(250, 460), {0, 0, 255}, "stretched: centre");
}

TEST_F(UiWidgetsTest, LoadingBarShowsItsPercentFromItsSide) {
    const std::string file = writePicture(m_dir, "bar.png", {200, 20, 0, 0xFFFFFF, 0xFFFFFF});
    for (const auto& [y, direction] :
         {std::pair{100.f, LoadingBar::Direction::LEFT}, std::pair{300.f, LoadingBar::Direction::RIGHT}}) {
        // A quarter of the 200-pixel picture is 50 pixels. With the bar lying from 100 to 300,
        // LEFT fills 100 to 150 and RIGHT fills 250 to 300. The probes sit 10 pixels either side
        // of the moving edge, at mid-height.
        LoadingBar* bar = LoadingBar::create(file, 25.f);
        bar->setDirection(direction);
        bar->setAnchorPoint(Vec2::ZERO);
        bar->setPosition(100, y);
        m_scene->addChild(bar);
    }
    capture();
    expectNear(at(140, 110), {255, 255, 255}, "left: first quarter drawn");
    expectNear(at(160, 110), {0, 0, 0}, "left: the rest empty");
    expectNear(at(260, 310), {255, 255, 255}, "right: last quarter drawn");
    expectNear(at(240, 310), {0, 0, 0}, "right: the rest empty");
}

TEST_F(UiWidgetsTest, TextIsDrawnInItsColourTimesTheTint) {
    Text* label = Text::create("MMMM", "fonts/DejaVuSans-Bold.ttf", 80.f);
    label->setTextColor(Color4B(255, 255, 0, 255));
    label->setColor(Color3B{255, 0, 255}); // yellow × magenta = red
    label->setPosition(375, 600);
    m_scene->addChild(label);
    capture();
    const Size size = label->getContentSize();
    int lit = 0;
    bool onlyRed = true;
    for (int y = 600 - static_cast<int>(size.height / 2); y < 600 + static_cast<int>(size.height / 2); ++y) {
        for (int x = 375 - static_cast<int>(size.width / 2); x < 375 + static_cast<int>(size.width / 2);
             ++x) {
            const Rgb p = at(x, y);
            // Counts only strongly covered pixels, while the colour check takes in the soft glyph
            // edges as well. The count also proves that text was drawn, because a black area would
            // pass the colour check by itself.
            lit += p.r > 200 ? 1 : 0;
            onlyRed = onlyRed && p.g < 3 && p.b < 3;
        }
    }
    EXPECT_GT(lit, 500);
    EXPECT_TRUE(onlyRed);
    expectNear(at(375, 700), {0, 0, 0}, "nothing above the label");
}

// A line drawn glyph by glyph from the atlas comes out as the line's own picture: pixel for pixel
// for plain text; outlines of neighbouring glyphs overlap, and there the glyphs drawn over each
// other may come out a little more opaque than the picture's, in a few pixels.
TEST_F(UiWidgetsTest, ALineDrawnGlyphByGlyphLooksLikeItsOwnPicture) {
    struct Case {
        const char* font;
        float size;
        int outline;
        const char* text;
    };
    const Case cases[] = {
        {"fonts/DejaVuSans-Bold.ttf", 44.f, 0, "12.34k"},  {"fonts/DejaVuSans-Bold.ttf", 30.f, 0, "x2048"},
        {"fonts/DejaVuSans.ttf", 60.f, 0, "Level 20 AVA"}, {"fonts/DejaVuSans-Bold.ttf", 44.f, 2, "1024"},
        {"fonts/DejaVuSans-Bold.ttf", 30.f, 3, "x12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        font::GlyphLine line;
        ASSERT_TRUE(font::layoutLine(c.text, c.font, c.size, c.outline, line));
        const RefPtr<Texture> whole(font::renderText(c.text, c.font, c.size, 0.f, 0, c.outline));
        ASSERT_TRUE(whole);
        ASSERT_EQ(line.size, whole->getContentSize());
        // The picture with its bottom-left corner at (50, 800), the glyphs at (50, 400).
        const Size size = line.size;
        // Takes away the previous case's probe, so that its glyphs do not show up in this case's
        // comparison.
        m_scene->removeAllChildren();
        m_scene->addChild(DrawProbe::create([&](Renderer& r) {
            r.drawQuad(whole.get(), AffineTransform::IDENTITY, Rect(50.f, 800.f, size.width, size.height),
                       Rect(0.f, 0.f, 1.f, 1.f), Color4B::WHITE);
            for (const font::GlyphPiece& piece : line.pieces) {
                const Rect& at = piece.rect;
                r.drawQuad(piece.picture.get(), AffineTransform::IDENTITY,
                           Rect(50.f + at.origin.x, 400.f + size.height - at.origin.y - at.size.height,
                                at.size.width, at.size.height),
                           Rect(0.f, 0.f, 1.f, 1.f), Color4B::WHITE);
            }
        }));
        capture();
        int differing = 0;
        int largest = 0;
        int inked = 0;
        // The scan goes 2 pixels past the line's box on each side, so ink that spills out of the
        // box in just one of the two drawings is caught too.
        for (int y = -2; y < static_cast<int>(size.height) + 2; ++y) {
            for (int x = -2; x < static_cast<int>(size.width) + 2; ++x) {
                const int expected = at(50 + x, 800 + y).r;
                const int drawn = at(50 + x, 400 + y).r;
                inked += expected > 128 ? 1 : 0;
                differing += expected != drawn ? 1 : 0;
                largest = std::max(largest, std::abs(expected - drawn));
            }
        }
        // Two blank areas would match perfectly, so a minimum of inked pixels is required before
        // the comparison means anything.
        EXPECT_GT(inked, 100);
        if (c.outline == 0) {
            EXPECT_EQ(differing, 0) << "largest difference " << largest;
        } else {
            // With an outline, up to a twentieth of the inked pixels may differ, for example 50
            // out of 1000, and none by 96 levels or more.
            EXPECT_LE(differing, inked / 20) << "largest difference " << largest;
            EXPECT_LT(largest, 96);
        }
    }
}

// A number that changes every frame draws from glyphs in the atlas: in one batch with the
// pictures around it, and without a picture of its own per text, so that a long run of
// different numbers keeps what it holds to the glyphs of the digits.
TEST_F(UiWidgetsTest, ARollingNumberBatchesWithThePicturesAroundItAndMakesNoPictures) {
    const std::string file = writePicture(m_dir, "plate.png", {60, 40, 4, 0x202020, 0x808080});
    ImageView* below = ImageView::create(file);
    ImageView* above = ImageView::create(file);
    // The plates meet at y = 620, where the number is centred, and the number is added between
    // them. It therefore comes between two pictures in drawing order, where a texture of its own
    // would break the batch.
    below->setPosition(200, 600);
    above->setPosition(200, 640);
    Text* score = Text::create("0", "fonts/DejaVuSans-Bold.ttf", 40.f);
    score->setPosition(200, 620);
    score->setOutline(2, Color4B(0, 0, 0, 255));
    m_scene->addChild(below);
    m_scene->addChild(score);
    m_scene->addChild(above);
    TextureCache& cache = TextureCache::getInstance();
    Renderer& renderer = *Runtime::getInstance().getRenderer();
    // Both counts are read after the widgets are made and before the number starts to change, so
    // any growth comes from the loop alone.
    const std::size_t pages = cache.getAtlasPageCount();
    const std::size_t texts = cache.getSharedTextCount();
    std::size_t mostCalls = 0;
    // Runs through 429 values, from 0 to 2996. Odd ones get a suffix, so the text keeps changing
    // its length and its glyphs: "0", "7.5k", "14", "21.5k".
    for (int value = 0; value < 3000; value += 7) {
        score->setString(std::to_string(value) + (value % 2 == 0 ? "" : ".5k"));
        katest::drawFrame();
        // Keeps the worst frame, so a single frame that breaks the batch is enough to fail the
        // test.
        mostCalls = std::max(mostCalls, renderer.getDrawCallCount());
    }
    EXPECT_EQ(mostCalls, 1u) << "plate, number and its outline, plate: one page";
    EXPECT_EQ(cache.getSharedTextCount(), texts);
    EXPECT_EQ(cache.getAtlasPageCount(), pages);
    capture();
    EXPECT_GT(at(200, 620).r + at(190, 620).r + at(210, 620).r, 0) << "the number is drawn";
}

} // namespace
