// The renderer through the headless frame: design units to frame pixels (y up) for both
// layouts, batching, clipping, blending and pictures, checked on the screenshot's pixels.
#include "support/Headless.h"

#include "engine/app/Runtime.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/DrawProbe.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

using engine::Color4B;
using engine::Director;
using engine::Rect;
using engine::Renderer;
using engine::Size;
using engine::Vec2;

namespace {

using katest::DrawProbe;

struct Rgba {
    int r, g, b, a;
};

// The screenshot of the current scene, read back from its PNG.
class Picture {
public:
    Picture() {
        const std::string path = katest::makeTempDir() + "/frame.png";
        EXPECT_TRUE(engine::Runtime::getInstance().screenshot(path));
        SDL_Surface* loaded = IMG_Load(path.c_str());
        m_surface = loaded != nullptr ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        SDL_FreeSurface(loaded);
    }
    ~Picture() { SDL_FreeSurface(m_surface); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    int width() const { return m_surface != nullptr ? m_surface->w : 0; }
    int height() const { return m_surface != nullptr ? m_surface->h : 0; }
    // Frame pixel, origin top-left.
    Rgba at(int x, int y) const {
        if (m_surface == nullptr || x < 0 || y < 0 || x >= m_surface->w || y >= m_surface->h) {
            return {-1, -1, -1, -1};
        }
        const auto* row =
            static_cast<const Uint8*>(m_surface->pixels) + static_cast<std::ptrdiff_t>(y) * m_surface->pitch;
        const Uint8* p = row + static_cast<std::ptrdiff_t>(x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    bool isRed(int x, int y) const {
        const Rgba c = at(x, y);
        return c.r > 240 && c.g < 15 && c.b < 15;
    }
    bool isBlack(int x, int y) const {
        const Rgba c = at(x, y);
        return c.r < 15 && c.g < 15 && c.b < 15;
    }

private:
    SDL_Surface* m_surface = nullptr;
};

const Color4B kRed(255, 0, 0, 255);
const Color4B kWhite(255, 255, 255, 255);
const Rect kWholePicture(0, 0, 1, 1);
constexpr const char* kFont = "fonts/DejaVuSans.ttf";

// A shared text as a label gets it, asked for twice so that it is packed into the atlas.
engine::Texture* packedText(const std::string& text, float size = 40) {
    engine::font::sharedText(text, kFont, size, 0, 1);
    return engine::font::sharedText(text, kFont, size, 0, 1);
}

// The largest difference of one channel between two RGBA32 surfaces of one size (256 when
// the sizes differ).
int largestDifference(SDL_Surface* a, SDL_Surface* b) {
    if (a == nullptr || b == nullptr || a->w != b->w || a->h != b->h) {
        return 256;
    }
    int largest = 0;
    for (int y = 0; y < a->h; ++y) {
        const auto* rowA = static_cast<const Uint8*>(a->pixels) + static_cast<std::ptrdiff_t>(y) * a->pitch;
        const auto* rowB = static_cast<const Uint8*>(b->pixels) + static_cast<std::ptrdiff_t>(y) * b->pitch;
        for (int i = 0; i < a->w * 4; ++i) {
            largest = std::max(largest, std::abs(rowA[i] - rowB[i]));
        }
    }
    return largest;
}

void fill(Renderer& renderer, const Rect& rect, const Color4B& color) {
    renderer.drawQuad(nullptr, engine::AffineTransform::IDENTITY, rect, kWholePicture, color);
}

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override { m_context = std::make_unique<katest::HeadlessEngine>(); }
    void show(int frameWidth, int frameHeight, std::function<void(Renderer&)> draw) {
        m_context.reset();
        m_context = std::make_unique<katest::HeadlessEngine>(frameWidth, frameHeight);
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(DrawProbe::create(std::move(draw)));
        Director::getInstance()->runWithScene(scene);
    }
    static Renderer& renderer() { return *engine::Runtime::getInstance().getRenderer(); }

    std::unique_ptr<katest::HeadlessEngine> m_context;
};

struct LayoutCase {
    int frameWidth, frameHeight;
    float designHeight; // what the launch picks for this frame
};

TEST_F(RendererTest, DesignUnitsMapToFramePixelsWithYUp) {
    const LayoutCase cases[] = {{750, 1334, 1334}, {1080, 2160, 1564}, {1080, 1920, 1334}};
    for (const LayoutCase& layout : cases) {
        SCOPED_TRACE(testing::Message() << layout.frameWidth << "x" << layout.frameHeight);
        // The lower-left quarter of the design area (375 units wide is half the 750 design width).
        show(layout.frameWidth, layout.frameHeight,
             [&](Renderer& r) { fill(r, Rect(0, 0, 375, layout.designHeight / 2), kRed); });
        const Picture picture;
        ASSERT_EQ(picture.width(), layout.frameWidth);
        ASSERT_EQ(picture.height(), layout.frameHeight);
        const int w = layout.frameWidth;
        const int h = layout.frameHeight;
        EXPECT_TRUE(picture.isRed(w / 4, h * 3 / 4));
        EXPECT_TRUE(picture.isRed(2, h - 2));
        EXPECT_TRUE(picture.isBlack(w / 4, h / 4)) << "y must point up";
        EXPECT_TRUE(picture.isBlack(w * 3 / 4, h * 3 / 4));
    }
}

TEST_F(RendererTest, ConsecutiveDrawsWithOnePictureShareOneCall) {
    engine::Texture* other = nullptr;
    show(750, 1334, [&other](Renderer& r) {
        other = engine::TextureCache::getInstance().addImage("card_body.png");
        fill(r, Rect(0, 0, 10, 10), kRed);
        fill(r, Rect(20, 0, 10, 10), kRed);
        r.drawQuad(other, engine::AffineTransform::IDENTITY, Rect(40, 0, 10, 10), kWholePicture, kRed);
        r.drawQuad(other, engine::AffineTransform::IDENTITY, Rect(60, 0, 10, 10), kWholePicture, kRed);
        fill(r, Rect(80, 0, 10, 10), kRed);
    });
    katest::drawFrame();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(renderer().getDrawCallCount(), 3u);
    EXPECT_EQ(renderer().getTriangleCount(), 10u);
}

// A window leaves out a frame that would draw what its target already shows: the same
// triangles, pictures, colours, blend and clips. Any difference draws, and so does a frame
// after the target was lost; the picture on the target stays the last one drawn.
// What the frame-skip test below draws, and what it changes between two frames.
struct RepeatedFrame {
    float x = 0.f;
    Color4B color = kRed;
    engine::BlendMode blend = engine::BlendMode::ALPHA;
    bool clip = false;
    engine::RefPtr<engine::Texture> picture;
    Rect textCell;

    void draw(Renderer& r) const {
        if (clip) {
            r.pushClip(Rect(0, 0, 300, 300));
        }
        r.setBlendMode(blend);
        fill(r, Rect(x, 0, 100, 100), color);
        r.drawQuad(picture.get(), engine::AffineTransform::IDENTITY, Rect(200, 0, 50, 50), kWholePicture,
                   kRed);
        r.setBlendMode(engine::BlendMode::ALPHA);
        if (clip) {
            r.popClip();
        }
    }
    // Each of these, done before a frame, makes that frame draw.
    std::vector<std::pair<const char*, std::function<void()>>> changes() {
        return {
            {"moved", [this] { x = 10.f; }},
            {"another colour", [this] { color = Color4B(0, 0, 255, 255); }},
            {"added light", [this] { blend = engine::BlendMode::ADDITIVE; }},
            {"clipped", [this] { clip = true; }},
            {"a new picture of the same pixels",
             [this] { picture.reset(engine::Texture::createWithSurface(picture->copyPixels(), "copy")); }},
            {"a packed text",
             [this] {
                 engine::ReleasePool::getInstance().drain();
                 engine::font::sharedText("flush", kFont, 40, 0, 1); // drops every text nobody holds
                 picture.reset(packedText("16"));
                 ASSERT_NE(picture->getAtlasPage(), nullptr);
                 textCell = picture->getAtlasRect();
             }},
            {"another text of its size where it was dropped",
             [this] {
                 picture.reset();
                 engine::ReleasePool::getInstance().drain();
                 picture.reset(packedText("64"));
                 ASSERT_NE(picture->getAtlasPage(), nullptr);
                 EXPECT_EQ(picture->getAtlasRect(), textCell)
                     << "the same page, place and size: only its pixels differ";
             }},
            {"the target lost", [] { engine::Runtime::getInstance().getRenderer()->forgetLastFrame(); }},
        };
    }
};

TEST_F(RendererTest, AFrameLikeTheLastIsLeftOutWhenAsked) {
    RepeatedFrame frame;
    show(750, 1334, [&frame](Renderer& r) { frame.draw(r); });
    frame.picture.reset(engine::TextureCache::getInstance().addImage("card_body.png"));
    ASSERT_TRUE(frame.picture);
    renderer().setSkipUnchangedFrames(true);
    auto drawn = [] {
        const std::uint64_t before = renderer().getFramesDrawn();
        katest::drawFrame();
        return renderer().getFramesDrawn() - before;
    };
    EXPECT_EQ(drawn(), 1u) << "the first frame";
    EXPECT_EQ(drawn(), 0u) << "nothing changed";
    EXPECT_EQ(renderer().getDrawCallCount(), 2u) << "the counts are the recorded frame's";
    for (const auto& [what, change] : frame.changes()) {
        SCOPED_TRACE(what);
        change();
        EXPECT_EQ(drawn(), 1u);
        EXPECT_EQ(drawn(), 0u);
    }
    const Picture shown;
    EXPECT_TRUE(shown.isBlack(5, 1334 - 50)) << "the last drawn frame (moved, blue) is still there";
    EXPECT_GT(shown.at(50, 1334 - 50).b, 240);
    renderer().setSkipUnchangedFrames(false);
    EXPECT_EQ(drawn(), 1u);
}

// Small pictures from files share an atlas page and batch whatever their order; a large one
// (over 1024 wide or 512 high) stays on its own. A packed picture's pixels are only in the
// page, and read from there they are the file's.
TEST_F(RendererTest, SmallPicturesShareAnAtlasPageAndBatchTogether) {
    engine::Texture* body = nullptr;
    engine::Texture* board = nullptr;
    engine::Texture* large = nullptr;
    bool withLarge = false;
    show(750, 1334, [&](Renderer& r) {
        for (int i = 0; i < 4; ++i) {
            const float x = 160.f * static_cast<float>(i);
            r.drawQuad(board, engine::AffineTransform::IDENTITY, Rect(x, 0, 150, 200), kWholePicture, kRed);
            r.drawQuad(body, engine::AffineTransform::IDENTITY, Rect(x, 300, 150, 200), kWholePicture, kRed);
        }
        if (withLarge) {
            r.drawQuad(large, engine::AffineTransform::IDENTITY, Rect(0, 600, 375, 70), kWholePicture, kRed);
            r.drawQuad(body, engine::AffineTransform::IDENTITY, Rect(0, 700, 150, 200), kWholePicture, kRed);
        }
    });
    engine::FileUtils::getInstance().addSearchPath("res/card");
    engine::FileUtils::getInstance().addSearchPath("res/ui/Sprite");
    auto& cache = engine::TextureCache::getInstance();
    body = cache.addImage("card_body.png");
    board = cache.addImage("card_board.png");
    large = cache.addImage("skin_content_board.png");
    ASSERT_TRUE(body && board && large);
    ASSERT_NE(body->getAtlasPage(), nullptr);
    EXPECT_EQ(body->getAtlasPage(), board->getAtlasPage());
    EXPECT_EQ(large->getAtlasPage(), nullptr);
    // A packed picture's only copy is its page region; one on its own keeps its pixels.
    EXPECT_EQ(body->getSurface(), nullptr);
    EXPECT_NE(large->getSurface(), nullptr);
    SDL_Surface* loaded =
        IMG_Load(engine::FileUtils::getInstance().fullPathForFilename("card_body.png").c_str());
    SDL_Surface* decoded = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    auto pageCopyIsTheFile = [&] {
        SDL_Surface* fromPage = body->copyPixels();
        EXPECT_EQ(largestDifference(fromPage, decoded), 0);
        SDL_FreeSurface(fromPage);
    };
    pageCopyIsTheFile();
    katest::drawFrame();
    EXPECT_EQ(renderer().getDrawCallCount(), 1u) << "eight quads of two pictures, alternating";
    withLarge = true;
    katest::drawFrame();
    EXPECT_EQ(renderer().getDrawCallCount(), 3u);

    // Emptying the cache leaves the pictures still held drawable from their page.
    const engine::RefPtr<engine::Texture> held[] = {body, board, large};
    cache.removeAll();
    EXPECT_NE(cache.addImage("card_body.png"), body) << "loaded anew";
    katest::drawFrame();
    EXPECT_EQ(renderer().getDrawCallCount(), 3u);
    pageCopyIsTheFile();
    SDL_FreeSurface(decoded);
    SDL_FreeSurface(loaded);
}

// Pictures are packed where their bottom edge ends highest: small ones fill the room beside a
// tall one instead of growing the page (every row of it is kept twice, here and on the GPU),
// and none overlaps another: each reads back from the page as it was made.
TEST_F(RendererTest, SmallPicturesFillTheRoomBesideTallOnesWithoutOverlapping) {
    show(750, 1334, [](Renderer&) {});
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    cache.removeAll(); // a page of this test's own
    struct Made {
        engine::RefPtr<engine::Texture> picture;
        SDL_Surface* pixels; // what it was made of
    };
    std::vector<Made> made;
    auto make = [&](int w, int h, int seed) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        auto* pixels = static_cast<Uint32*>(surface->pixels);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                pixels[static_cast<std::ptrdiff_t>(y) * (surface->pitch / 4) + x] =
                    SDL_MapRGBA(surface->format, static_cast<Uint8>(seed * 37 + x),
                                static_cast<Uint8>(seed * 11 + y), static_cast<Uint8>(seed ^ (x * y)), 255);
            }
        }
        SDL_Surface* copy = SDL_DuplicateSurface(surface);
        engine::Texture* picture = cache.packedPicture("made " + std::to_string(seed), [surface] {
            return engine::Texture::createWithSurface(surface, "made");
        });
        made.push_back(Made{picture, copy});
    };
    make(600, 230, 0); // 234 rows with its edges, under a new page's 256
    for (int i = 1; i <= 120; ++i) {
        make(20 + i % 7 * 9, 16 + i % 5 * 7, i);
    }
    ASSERT_EQ(cache.getAtlasPageCount(), 1u);
    EXPECT_EQ(made[0].picture->getAtlasPage()->getPixelsHigh(), 256)
        << "the small pictures fit beside the tall one";
    for (std::size_t i = 0; i < made.size(); ++i) {
        ASSERT_NE(made[i].picture->getAtlasPage(), nullptr) << i;
        SDL_Surface* back = made[i].picture->copyPixels();
        EXPECT_EQ(largestDifference(back, made[i].pixels), 0) << "picture " << i;
        SDL_FreeSurface(back);
        SDL_FreeSurface(made[i].pixels);
    }
}

// Each packed text at x 50 and the same text as a picture of its own at x 400, one pair a row
// from y 100 up, 100 apart; a pair with a text missing leaves its row empty.
void drawPackedAndAlone(Renderer& r,
                        std::initializer_list<std::pair<engine::Texture*, engine::Texture*>> pairs) {
    float y = 100.f;
    for (const auto& [packed, alone] : pairs) {
        if (packed != nullptr && alone != nullptr) {
            const Size size = packed->getContentSize();
            r.drawQuad(packed, engine::AffineTransform::IDENTITY, Rect(Vec2(50, y), size), kWholePicture,
                       kWhite);
            r.drawQuad(alone, engine::AffineTransform::IDENTITY, Rect(Vec2(400, y), size), kWholePicture,
                       kWhite);
        }
        y += 100.f;
    }
}

// What drawPackedAndAlone drew: the packed texts look on the screen as the texts of their own
// beside them, and there is ink.
void expectPackedTextsDrawnAsAlone() {
    const Picture shown;
    int largest = 0;
    int ink = 0;
    for (int y = 1334 - 260; y < 1334 - 100; ++y) {
        for (int x = 50; x < 350; ++x) {
            const Rgba packed = shown.at(x, y);
            const Rgba alone = shown.at(x + 350, y);
            largest = std::max({largest, std::abs(packed.r - alone.r), std::abs(packed.g - alone.g),
                                std::abs(packed.b - alone.b)});
            ink += packed.r > 128 ? 1 : 0;
        }
    }
    EXPECT_GT(ink, 200) << "the packed texts are drawn";
    EXPECT_LE(largest, 2);
}

// A rolling score over a long session: thousands of texts, each used twice (so packed) and
// then dropped for the next. Their places in the atlas are taken again: the pages, their size
// and the texts' area stay as they were, every new text is still packed (so it batches), and
// a text held all along keeps its pixels on the page and on the screen, through the updates
// of the page's GPU copy around it and through a re-upload of the whole page.
TEST_F(RendererTest, DroppedTextsGiveTheirAtlasPlaceToNewOnes) {
    engine::RefPtr<engine::Texture> held;
    engine::RefPtr<engine::Texture> score;
    engine::RefPtr<engine::Texture> heldAlone; // the same texts, each a picture of its own
    engine::RefPtr<engine::Texture> scoreAlone;
    show(750, 1334, [&](Renderer& r) {
        drawPackedAndAlone(r, {{held.get(), heldAlone.get()}, {score.get(), scoreAlone.get()}});
    });
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    ASSERT_NE(cache.addImage("card_body.png"), nullptr) << "a page to pack the texts into";
    held.reset(packedText("Best 2048"));
    ASSERT_NE(held->getAtlasPage(), nullptr);
    EXPECT_EQ(held->getSurface(), nullptr) << "the page holds the only copy";
    heldAlone.reset(engine::font::renderText("Best 2048", kFont, 40, 0, 1));
    katest::drawFrame(); // the page now has a GPU copy, which the texts below update in place

    auto cellArea = [](const engine::Texture& text) {
        return static_cast<long>(text.getPixelsWide() + 4) * (text.getPixelsHigh() + 4);
    };
    std::size_t pages = 0;
    int pageHeight = 0;
    constexpr int kTexts = 3000;
    for (int i = 0; i < kTexts; ++i) {
        score.reset();
        engine::ReleasePool::getInstance().drain();
        score.reset(packedText(std::to_string(i * 37))); // 1 to 6 digits: cells of many widths
        if (score->getAtlasPage() == nullptr) {
            ADD_FAILURE() << "text " << i << " was not packed";
            break;
        }
        ASSERT_EQ(cache.getAtlasTextArea(), cellArea(*held) + cellArea(*score)) << "text " << i;
        if (i == 100) {
            pages = cache.getAtlasPageCount();
            pageHeight = score->getAtlasPage()->getPixelsHigh();
        }
    }
    EXPECT_EQ(cache.getAtlasPageCount(), pages);
    EXPECT_EQ(score->getAtlasPage()->getPixelsHigh(), pageHeight);
    EXPECT_EQ(score->getAtlasPage(), held->getAtlasPage());

    SDL_Surface* heldPixels = held->copyPixels();
    EXPECT_EQ(largestDifference(heldPixels, heldAlone->getSurface()), 0);
    SDL_FreeSurface(heldPixels);
    scoreAlone.reset(engine::font::renderText(std::to_string((kTexts - 1) * 37), kFont, 40, 0, 1));
    for (const bool reuploaded : {false, true}) {
        SCOPED_TRACE(reuploaded ? "after a re-upload" : "updated in place");
        if (reuploaded) {
            engine::Texture::releaseAllGpuTextures(); // as when the renderer is made anew
        }
        expectPackedTextsDrawnAsAlone();
    }
}

TEST_F(RendererTest, ClipsNestAndEndWithPop) {
    show(750, 1334, [](Renderer& r) {
        r.pushClip(Rect(100, 100, 200, 200));
        fill(r, Rect(0, 0, 750, 1334), kRed);
        r.pushClip(Rect(200, 200, 300, 300)); // intersects to 200…300
        fill(r, Rect(0, 0, 750, 1334), Color4B(0, 255, 0, 255));
        r.popClip();
        r.popClip();
        fill(r, Rect(600, 1200, 50, 50), kRed);
    });
    const Picture picture;
    const int h = 1334;
    EXPECT_TRUE(picture.isRed(150, h - 150));
    EXPECT_TRUE(picture.isBlack(50, h - 50));
    EXPECT_TRUE(picture.isBlack(350, h - 350));
    const Rgba green = picture.at(250, h - 250);
    EXPECT_EQ(green.g, 255);
    EXPECT_TRUE(picture.isBlack(450, h - 450)) << "the inner clip must stay inside the outer one";
    EXPECT_TRUE(picture.isRed(625, h - 1225)) << "popping the last clip draws everywhere again";
}

TEST_F(RendererTest, AlphaBlendsAndAdditiveAdds) {
    show(750, 1334, [](Renderer& r) {
        fill(r, Rect(0, 0, 100, 100), Color4B(255, 255, 255, 128));
        r.setBlendMode(engine::BlendMode::ADDITIVE);
        fill(r, Rect(200, 0, 100, 100), Color4B(100, 0, 0, 255));
        fill(r, Rect(200, 0, 100, 100), Color4B(100, 0, 0, 255));
        r.setBlendMode(engine::BlendMode::ALPHA);
        fill(r, Rect(400, 0, 100, 100), Color4B(100, 0, 0, 255));
        fill(r, Rect(400, 0, 100, 100), Color4B(100, 0, 0, 255));
    });
    const Picture picture;
    EXPECT_NEAR(picture.at(50, 1334 - 50).r, 128, 3);
    EXPECT_NEAR(picture.at(250, 1334 - 50).r, 200, 3);
    EXPECT_NEAR(picture.at(450, 1334 - 50).r, 100, 3);
}

TEST_F(RendererTest, PicturesComeFromTheSearchPathsOnceAndMissingOnesAreLogged) {
    show(750, 1334, [](Renderer&) {});
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    engine::Texture* body = cache.addImage("card_body.png");
    ASSERT_NE(body, nullptr);
    EXPECT_GT(body->getPixelsWide(), 0);
    EXPECT_EQ(cache.addImage("card_body.png"), body);
    engine::setLogCaptureEnabled(true);
    EXPECT_EQ(cache.addImage("no_such_picture.png"), nullptr);
    EXPECT_NE(engine::takeLogCapture().find("no_such_picture.png"), std::string::npos);
    engine::setLogCaptureEnabled(false);
}

TEST_F(RendererTest, TextureTintAndCornersFollowUv) {
    // A 2x1 picture, left red and right blue, drawn across the whole frame, tinted by half.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_RGBA32);
    auto* pixels = static_cast<Uint32*>(surface->pixels);
    pixels[0] = SDL_MapRGBA(surface->format, 255, 0, 0, 255);
    pixels[1] = SDL_MapRGBA(surface->format, 0, 0, 255, 255);
    engine::RefPtr<engine::Texture> texture = engine::Texture::createWithSurface(surface, "two");
    show(750, 1334, [texture](Renderer& r) {
        r.drawQuad(texture.get(), engine::AffineTransform::IDENTITY, Rect(0, 0, 750, 1334), kWholePicture,
                   Color4B(128, 255, 255, 255));
    });
    const Picture picture;
    EXPECT_NEAR(picture.at(10, 600).r, 128, 3);
    EXPECT_NEAR(picture.at(740, 600).b, 255, 3);
}

TEST_F(RendererTest, AnIndexOutOfRangeDropsTheCall) {
    show(750, 1334, [](Renderer& r) {
        const engine::Vertex vertices[3] = {
            {{0, 0}, kRed, 0, 0}, {{100, 0}, kRed, 1, 0}, {{0, 100}, kRed, 0, 1}};
        const std::uint16_t indices[3] = {0, 1, 7};
        r.drawTriangles(nullptr, vertices, 3, indices, 3);
    });
    engine::setLogCaptureEnabled(true);
    const Picture picture;
    EXPECT_TRUE(picture.isBlack(10, 1334 - 10));
    EXPECT_NE(engine::takeLogCapture().find("out of range"), std::string::npos);
    engine::setLogCaptureEnabled(false);
}

} // namespace
