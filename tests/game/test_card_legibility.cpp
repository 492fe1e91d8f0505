// Card numbers measured from the drawn pixels, in every theme and for every kind that shows a
// number (with and without an undo item): the contrast between each number's fill and the ring of
// pixels two pixels wide around its glyphs. Also the parts of a card that must move together: the
// number follows the turn and fade of its card, and a card turned past 90 degrees shows its back.
#include "test_card_scene.h"
#include "test_game_screen.h"

#include "GameSettings.h"
#include "ui/FocusList.h"

#include "card/CCard.h"
#include "card/Contrast.h"

#include "engine/actions/Actions.h"
#include "engine/app/Runtime.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using engine::Color3B;

namespace {

constexpr int kFrameW = 750;
constexpr int kFrameH = 1334;
constexpr float kCellW = 180.f;
constexpr float kCellH = 220.f;
constexpr int kColumns = 4;
// The numbered kinds 2 … 2048 and the tutorial's undo card ("2048").
constexpr std::array<int, 12> kNumberedKinds = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, CARD_NUM_UNDO};

struct Frame {
    std::vector<std::uint8_t> rgba;
    int pitch = 0;
    int height = 0;

    Color3B at(int x, int y) const { // frame pixels, y down
        const std::size_t i =
            static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch) + static_cast<std::size_t>(x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

Frame capture(const std::string& path) {
    Frame frame;
    if (!engine::Runtime::getInstance().screenshot(path)) {
        ADD_FAILURE() << "no screenshot";
        return frame;
    }
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr) {
        ADD_FAILURE() << "cannot read " << path;
        return frame;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    frame.rgba.assign(static_cast<const std::uint8_t*>(rgba->pixels),
                      static_cast<const std::uint8_t*>(rgba->pixels) +
                          static_cast<std::ptrdiff_t>(rgba->pitch) * rgba->h);
    frame.pitch = rgba->pitch;
    frame.height = rgba->h;
    SDL_FreeSurface(rgba);
    return frame;
}

int channelDistance(Color3B a, Color3B b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// The 5th percentile of the contrast between a number's fill and the pixels within two pixels
// of its glyphs. The glyphs are where the frame changes when only the number's colour changes
// (`drawn` with its own colour, `swapped` with `swapColour`); a pixel counts as glyph when it
// moved at least half-way.
double ringContrast(const Frame& drawn, const Frame& swapped, const engine::Rect& box, Color3B fill,
                    Color3B swapColour, std::size_t* ringSize) {
    const int x0 = std::max(0, static_cast<int>(box.origin.x));
    const int x1 = std::min(kFrameW - 1, static_cast<int>(box.origin.x + box.size.width));
    const int y0 = std::max(0, kFrameH - 1 - static_cast<int>(box.origin.y + box.size.height));
    const int y1 = std::min(kFrameH - 1, kFrameH - 1 - static_cast<int>(box.origin.y));
    const int full = channelDistance(fill, swapColour);
    const int w = x1 - x0 + 1;
    const int h = y1 - y0 + 1;
    const auto cell = [w](int x, int y) {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
    };
    std::vector<char> glyph(cell(0, h), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int moved = channelDistance(drawn.at(x0 + x, y0 + y), swapped.at(x0 + x, y0 + y));
            glyph[cell(x, y)] = moved * 2 >= full ? 1 : 0;
        }
    }
    std::vector<double> ratios;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (glyph[cell(x, y)]) {
                continue;
            }
            bool nearGlyph = false;
            for (int dy = -2; dy <= 2 && !nearGlyph; ++dy) {
                for (int dx = -2; dx <= 2 && !nearGlyph; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    nearGlyph = nx >= 0 && ny >= 0 && nx < w && ny < h && glyph[cell(nx, ny)];
                }
            }
            if (nearGlyph) {
                ratios.push_back(contrast::ratio(fill, drawn.at(x0 + x, y0 + y)));
            }
        }
    }
    *ringSize = ratios.size();
    if (ratios.empty()) {
        return 0.0;
    }
    std::sort(ratios.begin(), ratios.end());
    return ratios[ratios.size() / 20];
}

class CardLegibilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        katest::startHeadless(kFrameW, kFrameH);
        m_scene = katest::freshScene();
        m_dir = katest::makeTempDir();
    }

    engine::Scene* m_scene = nullptr;
    std::string m_dir;
};

TEST_F(CardLegibilityTest, EveryNumberReachesThreeToOneAgainstWhatLiesAroundIt) {
    for (CardTheme theme = 0; theme < kThemeCount; ++theme) {
        SCOPED_TRACE("theme " + std::to_string(theme));
        m_scene = katest::freshScene();
        std::vector<CCard*> cards;
        for (int undo = 0; undo < 2; ++undo) {
            for (std::size_t i = 0; i < kNumberedKinds.size(); ++i) {
                CCard* card =
                    katest::addCard(m_scene, theme, static_cast<CardNum>(kNumberedKinds[i]), undo == 1);
                ASSERT_NE(card, nullptr);
                const std::size_t cell = static_cast<std::size_t>(undo) * kNumberedKinds.size() + i;
                const std::size_t column = cell % kColumns, row = cell / kColumns;
                const float x = 20.f + kCellW / 2.f + static_cast<float>(column) * kCellW;
                const float y =
                    static_cast<float>(kFrameH) - kCellH / 2.f - 4.f - static_cast<float>(row) * kCellH;
                card->placeCard(engine::Vec2(x, y));
                cards.push_back(card);
            }
        }
        katest::stepFrames(1);
        const Frame drawn = capture(m_dir + "/drawn.png");
        std::vector<Color3B> fills;
        std::vector<Color3B> swaps;
        for (CCard* card : cards) {
            const engine::Color4B ink = card->getTxtNum()->getTextColor();
            const Color3B fill{ink.r, ink.g, ink.b};
            // Far from the fill: black for a light number, white for a dark one.
            const Color3B swap = contrast::relativeLuminance(fill) > 0.2 ? Color3B::BLACK : Color3B::WHITE;
            fills.push_back(fill);
            swaps.push_back(swap);
            card->getTxtNum()->setTextColor(engine::Color4B(swap, 255));
        }
        katest::stepFrames(1);
        const Frame swapped = capture(m_dir + "/swapped.png");
        for (std::size_t i = 0; i < cards.size(); ++i) {
            const CCard* card = cards[i];
            SCOPED_TRACE("kind " + std::to_string(card->getNum()) +
                         (card->hasBackItem() ? " with undo" : ""));
            ASSERT_TRUE(card->getTxtNum()->isVisible());
            const engine::Rect box = card->getTxtNum()->getBoundingBox();
            const engine::Rect world(card->getPosition().x + box.origin.x - 4.f,
                                     card->getPosition().y + box.origin.y - 4.f, box.size.width + 8.f,
                                     box.size.height + 8.f);
            std::size_t ring = 0;
            const double ratio = ringContrast(drawn, swapped, world, fills[i], swaps[i], &ring);
            EXPECT_GT(ring, 50u) << "no glyph found";
            EXPECT_GE(ratio, 3.0);
        }
    }
}

// The number's plate lies inside the top band between the corner ornaments, for every length.
TEST_F(CardLegibilityTest, ThePlateFitsTheNumberAndStaysInTheBand) {
    for (CardTheme theme : {0, 2, 3, 8}) {
        float lastWidth = 0.f;
        for (int kind : {CARD_NUM_2, CARD_NUM_16, CARD_NUM_128, CARD_NUM_1024}) {
            SCOPED_TRACE("theme " + std::to_string(theme) + " kind " + std::to_string(kind));
            CCard* card = katest::addCard(m_scene, theme, static_cast<CardNum>(kind));
            ASSERT_NE(card, nullptr);
            const engine::Rect plate = card->getNumberPlate()->getBoundingBox();
            const engine::Rect number = card->getTxtNum()->getBoundingBox();
            EXPECT_TRUE(card->getNumberPlate()->isVisible());
            EXPECT_GE(plate.size.width, lastWidth) << "a longer number has a plate at least as wide";
            lastWidth = plate.size.width;
            EXPECT_LE(plate.getMinX(), number.getMinX() - 4.f);
            EXPECT_GE(plate.getMaxX(), number.getMaxX() + 4.f);
            // Body x 28 … 122 is x −47 … 47 from the card's centre; the band is its top 60.
            EXPECT_GE(plate.getMinX(), -47.5f);
            EXPECT_LE(plate.getMaxX(), 47.5f);
            EXPECT_GE(plate.getMinY(), 40.f);
            EXPECT_LE(plate.getMaxY(), 100.f);
        }
    }
}

TEST_F(CardLegibilityTest, TheBombShowsNoNumberInAnyTheme) {
    for (CardTheme theme = 0; theme < kThemeCount; ++theme) {
        CCard* card = katest::addCard(m_scene, theme, CARD_NUM_16);
        card->setCarNum(CARD_NUM_BOMB);
        EXPECT_FALSE(card->getTxtNum()->isVisible()) << "theme " << theme;
        EXPECT_FALSE(card->getNumberPlate()->isVisible()) << "theme " << theme;
    }
}

// Frames of the game-over fall: the number is drawn with its card's turn and fade.
TEST_F(CardLegibilityTest, TheNumberTurnsAndFadesWithItsCardAsItDies) {
    CCard* card = katest::addCard(m_scene, 0, CARD_NUM_64);
    card->placeCard(engine::Vec2(375.f, 667.f));
    card->diedAction();
    for (int step = 0; step < 4; ++step) {
        katest::stepSeconds(0.6);
        const engine::Node* number = card->getTxtNum();
        const engine::Node* body = card->getCardBg();
        float opacity = 255.f;
        for (const engine::Node* node = number; node != nullptr; node = node->getParent()) {
            opacity *= static_cast<float>(node->getOpacity()) / 255.f;
        }
        float bodyOpacity = 255.f;
        for (const engine::Node* node = body; node != nullptr; node = node->getParent()) {
            bodyOpacity *= static_cast<float>(node->getOpacity()) / 255.f;
        }
        EXPECT_LT(opacity, 255.f - 40.f * static_cast<float>(step));
        EXPECT_NEAR(opacity, bodyOpacity, 1.f);
        // The number's place on screen is the body's point 68 above its centre, turned with it.
        const engine::Size size = body->getContentSize();
        const engine::Vec2 expected =
            body->convertToWorldSpace(engine::Vec2(size.width / 2.f, size.height / 2.f + 68.f));
        const engine::Size numberSize = number->getContentSize();
        const engine::Vec2 actual =
            number->convertToWorldSpace(engine::Vec2(numberSize.width / 2.f, numberSize.height / 2.f));
        EXPECT_NEAR(actual.x, expected.x, 0.5f) << "step " << step;
        EXPECT_NEAR(actual.y, expected.y, 0.5f) << "step " << step;
        EXPECT_NE(card->getFace()->getRotation(), 0.f);
    }
}

TEST_F(CardLegibilityTest, ACardTurnedPastNinetyDegreesShowsItsBack) {
    CCard* card = katest::addCard(m_scene, 1, CARD_NUM_2048);
    card->placeCard(engine::Vec2(375.f, 667.f));
    struct Turn {
        float degrees;
        bool back;
    };
    for (const Turn turn : {Turn{0.f, false}, Turn{60.f, false}, Turn{95.f, true}, Turn{180.f, true},
                            Turn{265.f, true}, Turn{275.f, false}, Turn{360.f, false}, Turn{-120.f, true}}) {
        card->setFlipAngle(turn.degrees);
        katest::stepFrames(1);
        engine::Runtime::getInstance().drawFrame(); // which side shows is decided as it is drawn
        EXPECT_EQ(card->showsBack(), turn.back) << turn.degrees << " degrees";
        EXPECT_EQ(card->getCardBack()->isVisible(), turn.back) << turn.degrees << " degrees";
        EXPECT_EQ(card->getCardBg()->isVisible(), !turn.back) << turn.degrees << " degrees";
    }
    // The bomb's turn as it takes a card: the back shows during its second half.
    card->setFlipAngle(0.f);
    card->runAction(engine::OrbitCamera::create(0.5f, 1.f, 0.f, -180.f, 180.f, 0.f, 0.f));
    katest::stepFrames(1);
    engine::Runtime::getInstance().drawFrame();
    EXPECT_TRUE(card->showsBack());
    katest::stepSeconds(0.4);
    engine::Runtime::getInstance().drawFrame();
    EXPECT_FALSE(card->showsBack());
}

} // namespace

namespace katest {
namespace {

class CounterLegibilityTest : public GameScreenTest {};

// The top bar's 2048 count ("x7", white on its pill) keeps 3:1 against what lies around its
// glyphs in every deck, with and without the high-contrast numbers.
TEST_F(CounterLegibilityTest, The2048CountReachesThreeToOneInEveryDeck) {
    const std::string dir = makeTempDir();
    for (const bool highContrast : {false, true}) {
        for (CardTheme theme = 0; theme < kThemeCount; ++theme) {
            SCOPED_TRACE("theme " + std::to_string(theme) + (highContrast ? ", high contrast" : ""));
            startScreenEnvironment(kFrameW, kFrameH);
            gamesettings::setHighContrast(highContrast);
            seedGame({}, k2, k4);
            seedInts({{"_KA_CUR_THEME", theme}, {"KA_2048COUNT", 7}});
            openScreen();
            ASSERT_EQ(game().getCardTheme(), theme);
            auto* count = findAs<engine::Text>("txtMergedNum");
            ASSERT_TRUE(count != nullptr && find("panKa2048")->isVisible());
            stepFrames(1);
            const Frame drawn = capture(dir + "/drawn.png");
            const engine::Color4B ink = count->getTextColor();
            count->setTextColor(engine::Color4B(Color3B::BLACK, 255));
            stepFrames(1);
            const Frame swapped = capture(dir + "/swapped.png");
            engine::Rect box = FocusList::worldRect(*count);
            box = engine::Rect(box.origin.x - 4.f, box.origin.y - 4.f, box.size.width + 8.f,
                               box.size.height + 8.f);
            std::size_t ring = 0;
            EXPECT_GE(ringContrast(drawn, swapped, box, {ink.r, ink.g, ink.b}, Color3B::BLACK, &ring), 3.0);
            EXPECT_GT(ring, 50u) << "no glyph found";
            closeScreen();
        }
    }
}

} // namespace
} // namespace katest
