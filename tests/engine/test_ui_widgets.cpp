// What the widgets measure and draw: text sizes, picture sizing, and the pixels of fills,
// clipping, 9-slices, loading bars and tinted text in a headless frame.
#include "engine/app/Runtime.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "support/Headless.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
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

std::string writePicture(const std::string& dir, const char* name, const FramedPicture& picture) {
    const auto [w, h, border, edge, fill] = picture;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    const auto rgba = [surface](Uint32 rgb) {
        return SDL_MapRGBA(surface->format, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                           static_cast<Uint8>(rgb), 255);
    };
    SDL_FillRect(surface, nullptr, rgba(edge));
    const SDL_Rect inner{border, border, w - 2 * border, h - 2 * border};
    SDL_FillRect(surface, &inner, rgba(fill));
    std::string path = dir + "/" + name;
    IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    return path;
}

class UiWidgetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        katest::startHeadless(750, 1334);
        m_dir = katest::makeTempDir();
        m_scene = Scene::create();
        Director::getInstance()->runWithScene(m_scene);
        katest::stepFrames(1);
    }
    void TearDown() override {
        Director::getInstance()->replaceScene(Scene::create());
        katest::stepFrames(2);
    }
    // Draws the scene and reads the frame back (1 design unit = 1 pixel at 750 × 1334).
    void capture() {
        const std::string path = m_dir + "/frame.png";
        ASSERT_TRUE(Runtime::getInstance().screenshot(path));
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_NE(loaded, nullptr);
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        m_frame.assign(static_cast<const Uint8*>(rgba->pixels),
                       static_cast<const Uint8*>(rgba->pixels) +
                           static_cast<std::ptrdiff_t>(rgba->pitch) * rgba->h);
        m_pitch = rgba->pitch;
        m_height = rgba->h;
        SDL_FreeSurface(rgba);
    }
    // The pixel at a design point (y up).
    Rgb at(int x, int y) const {
        const std::size_t i = static_cast<std::size_t>(m_height - 1 - y) * static_cast<std::size_t>(m_pitch) +
                              static_cast<std::size_t>(x) * 4;
        return {m_frame[i], m_frame[i + 1], m_frame[i + 2]};
    }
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
    std::vector<Uint8> m_frame;
    int m_pitch = 0;
    int m_height = 0;
};

void expectNear(Rgb actual, Rgb expected, const char* what) {
    EXPECT_NEAR(actual.r, expected.r, 3) << what;
    EXPECT_NEAR(actual.g, expected.g, 3) << what;
    EXPECT_NEAR(actual.b, expected.b, 3) << what;
}

TEST_F(UiWidgetsTest, TextTakesTheSizeOfItsTextOrItsArea) {
    Text* label = Text::create("Score", "fonts/DejaVuSans-Bold.ttf", 40.f);
    const Size one = label->getContentSize();
    EXPECT_GT(one.width, 40.f);
    EXPECT_GT(one.height, 30.f);
    label->setString("Score Score");
    EXPECT_GT(label->getContentSize().width, one.width * 1.8f);
    label->setFontSize(20.f);
    EXPECT_LT(label->getContentSize().height, one.height * 0.7f);
    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size::ZERO);
    label->setString("Score");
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
    image->setContentSize(Size(100, 100));
    image->loadTexture(file); // adapts again
    EXPECT_EQ(image->getContentSize(), Size(40, 20));
    image->ignoreContentAdaptWithSize(false);
    image->setContentSize(Size(100, 100));
    image->loadTexture(file);
    EXPECT_EQ(image->getContentSize(), Size(100, 100));
    // A missing file: no picture, the name kept, the size kept.
    EXPECT_FALSE(image->loadTexture("nowhere/none.png"));
    EXPECT_EQ(image->getTexture(), nullptr);
    EXPECT_EQ(image->getTextureFile(), "nowhere/none.png");
    EXPECT_EQ(image->getContentSize(), Size(100, 100));

    LoadingBar* bar = LoadingBar::create(file, 250.f);
    EXPECT_EQ(bar->getPercent(), 100.f);
    bar->setPercent(-5.f);
    EXPECT_EQ(bar->getPercent(), 0.f);
    EXPECT_EQ(bar->getContentSize(), Size(40, 20));
}

TEST_F(UiWidgetsTest, PanelFillCascadesOpacityAndClipsItsChildren) {
    Layout* red = panel(m_scene, Rect(0, 0, 100, 100), Color3B{255, 0, 0});
    red->setBackGroundColorOpacity(128);
    Layout* faded = panel(m_scene, Rect(200, 0, 100, 100), Color3B{0, 255, 0});
    Node* holder = Node::create();
    holder->setOpacity(128);
    m_scene->addChild(holder);
    faded->removeFromParent();
    holder->addChild(faded);
    Layout* tinted = panel(m_scene, Rect(400, 0, 100, 100), Color3B{255, 255, 255});
    tinted->setColor(Color3B{0, 0, 255});
    Layout* clip = panel(m_scene, Rect(100, 300, 100, 100), Color3B{0, 0, 0});
    clip->setClippingEnabled(true);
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
            image->setCapInsets(Rect(10, 10, 10, 10));
        } else {
            image->ignoreContentAdaptWithSize(false);
        }
        image->setContentSize(Size(300, 120));
        image->setAnchorPoint(Vec2::ZERO);
        image->setPosition(100, y);
        m_scene->addChild(image);
    };
    place(100, true);
    place(400, false);
    capture();
    expectNear(at(105, 160), {255, 0, 0}, "9-slice: left border");
    expectNear(at(125, 160), {0, 0, 255}, "9-slice: centre right after the border");
    expectNear(at(395, 160), {255, 0, 0}, "9-slice: right border");
    expectNear(at(250, 215), {255, 0, 0}, "9-slice: top border");
    expectNear(at(125, 460), {255, 0, 0}, "stretched: the border is 100 wide");
    expectNear(at(250, 460), {0, 0, 255}, "stretched: centre");
}

TEST_F(UiWidgetsTest, LoadingBarShowsItsPercentFromItsSide) {
    const std::string file = writePicture(m_dir, "bar.png", {200, 20, 0, 0xFFFFFF, 0xFFFFFF});
    for (const auto& [y, direction] :
         {std::pair{100.f, LoadingBar::Direction::LEFT}, std::pair{300.f, LoadingBar::Direction::RIGHT}}) {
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
            lit += p.r > 200 ? 1 : 0;
            onlyRed = onlyRed && p.g < 3 && p.b < 3;
        }
    }
    EXPECT_GT(lit, 500);
    EXPECT_TRUE(onlyRed);
    expectNear(at(375, 700), {0, 0, 0}, "nothing above the label");
}

} // namespace
