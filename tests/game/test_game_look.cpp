// The play screen as the README shows it: a fresh game, a chain pop, a bomb mid-explosion, on
// the normal and the tall screen, and the end of a game. Each case checks that the moment it stands for is on
// screen. With KA_SCREENSHOT_DIR set it also writes game-<moment>-<1334|1564>.png there, and with
// KA_SCREENSHOT_THEMES set, one picture of stacked columns per theme (game-stack-theme<N>.png);
// the strips of a chain, a bomb and the game-over fall are strip-<animation>-<1334|1564>.png:
//
//   KA_SCREENSHOT_DIR=docs/screenshots build/tests/game_tests --gtest_filter='GameLook*'
#include "test_game_screen.h"

#include "support/Pictures.h"

#include "engine/effects/ParticleSystem.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace katest {
namespace {

// A game well under way: stacks of every height, a pair about to chain in column 1.
const Columns kMidGame = {
    {k256, k64, k32, k16, k8, k4},
    {k128, k16, k8, k4, k2},
    {k512, k32},
    {k1024, k128, k64, k16, k8, k32, k4},
};

std::size_t countBelow(const engine::Node* node, const std::function<bool(const engine::Node*)>& match) {
    std::size_t count = match(node) ? 1 : 0;
    for (const engine::Node* child : node->getChildren()) {
        count += countBelow(child, match);
    }
    return count;
}

void collectBelow(const engine::Node* node, const std::function<void(const engine::Node*)>& visit) {
    visit(node);
    for (const engine::Node* child : node->getChildren()) {
        collectBelow(child, visit);
    }
}

bool isVisibleUpTo(const engine::Node* node) {
    for (; node != nullptr; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

engine::Rect worldBox(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    const engine::Vec2 a = node->convertToWorldSpace(engine::Vec2::ZERO);
    const engine::Vec2 b = node->convertToWorldSpace(engine::Vec2(size.width, size.height));
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// With KA_SCREENSHOT_DIR set: frames of one moment side by side at a third of their size, written
// as one strip picture for the README.
class FrameStrip {
public:
    FrameStrip() : m_dir(std::getenv("KA_SCREENSHOT_DIR") ? std::getenv("KA_SCREENSHOT_DIR") : "") {}
    ~FrameStrip() {
        for (SDL_Surface* frame : m_frames) {
            SDL_FreeSurface(frame);
        }
    }
    FrameStrip(const FrameStrip&) = delete;
    FrameStrip& operator=(const FrameStrip&) = delete;

    void add() {
        if (m_dir.empty()) {
            return;
        }
        const std::string file = m_dir + "/strip-frame.png";
        if (engine::Runtime::getInstance().screenshot(file)) {
            if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
                m_frames.push_back(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0));
                SDL_FreeSurface(loaded);
            }
        }
        std::remove(file.c_str());
    }
    void write(const std::string& name) const {
        if (m_dir.empty() || m_frames.empty()) {
            return;
        }
        constexpr int kShrink = 3;
        constexpr int kGap = 6;
        const int w = m_frames.front()->w / kShrink;
        const int h = m_frames.front()->h / kShrink;
        const int count = static_cast<int>(m_frames.size());
        SDL_Surface* strip =
            SDL_CreateRGBSurfaceWithFormat(0, count * w + (count - 1) * kGap, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(strip, nullptr, SDL_MapRGBA(strip->format, 255, 255, 255, 255));
        for (int i = 0; i < count; ++i) {
            SDL_Rect to{i * (w + kGap), 0, w, h};
            SDL_BlitScaled(m_frames[static_cast<std::size_t>(i)], nullptr, strip, &to);
        }
        EXPECT_EQ(IMG_SavePNG(strip, (m_dir + "/" + name).c_str()), 0);
        SDL_FreeSurface(strip);
    }

private:
    std::string m_dir;
    std::vector<SDL_Surface*> m_frames;
};

class GameLookTest : public GameScreenTest {
protected:
    // Without a picture to write the moment is still drawn, so its drawing code runs.
    void shoot(const std::string& name) const {
        if (const char* dir = std::getenv("KA_SCREENSHOT_DIR")) {
            EXPECT_TRUE(engine::Runtime::getInstance().screenshot(std::string(dir) + "/" + name));
        } else {
            drawFrame();
        }
    }
    std::size_t burstingParticles() const {
        return countBelow(m_screen, [](const engine::Node* node) {
            const auto* particles = dynamic_cast<const engine::ParticleSystem*>(node);
            return particles != nullptr && particles->getParticleCount() > 0;
        });
    }
    // The README's strips, each at the frame's size, written as NAME-<design height>.png.
    void stripOfAChain(const ScreenFrame& frame, const std::string& suffix);
    void stripOfABomb(const ScreenFrame& frame, const std::string& suffix);
    void stripOfTheGameOverFall(const ScreenFrame& frame, const std::string& suffix);
    // A returning player: a top score, a level, the tutorials seen.
    static void seedPlayer() {
        seedInts(
            {{"KA_TOP_SCORE", 48620}, {"KA_LV", 6}, {"KA_EXP", 41000}, {"KA_2048COUNT", 3}, {"KA_UNDO", 2}});
    }
};

TEST_F(GameLookTest, FreshGame) {
    for (const ScreenFrame& frame : kScreenFrames) {
        SCOPED_TRACE(frame.suffix);
        startScreenEnvironment(frame.width, frame.height);
        seedPlayer();
        seedInts({{"_KA_STATUS", 2}});
        openScreen();
        stepSeconds(0.5);
        const std::string log = engine::takeLogCapture();
        EXPECT_EQ(log.find("missing"), std::string::npos) << log;
        EXPECT_EQ(log.find("expected kind"), std::string::npos) << log;
        EXPECT_EQ(log.find("cannot"), std::string::npos) << log;
        for (int c = 0; c < GameScene::kColumns; ++c) {
            EXPECT_TRUE(columnKinds(c).empty());
        }
        EXPECT_EQ(m_screen->getChildrenCount(), 1u) << "no dialog over the board";
        shoot(std::string("game-fresh-") + frame.suffix + ".png");
        closeScreen();
    }
}

// 16, 8, 4, 2 and a 2: the third link ends and its "x3" pop rises over the column.
TEST_F(GameLookTest, ChainPop) {
    for (const ScreenFrame& frame : kScreenFrames) {
        SCOPED_TRACE(frame.suffix);
        startScreenEnvironment(frame.width, frame.height);
        seedPlayer();
        seedGame(kMidGame, k2, k64);
        seedInts({{"KA_SCORE", 18340}});
        openScreen();
        dragToColumn(1);
        stepFrames(34 * 3 + 12); // the third link's end, and its pop 0.2 s up
        EXPECT_EQ(countBelow(m_screen,
                             [](const engine::Node* node) {
                                 const auto* text = dynamic_cast<const engine::Text*>(node);
                                 return text != nullptr && text->getName() == "txtMergedPopNum" &&
                                        text->getString() == "x3";
                             }),
                  1u);
        EXPECT_EQ(columnKinds(1), (std::vector<int>{k128, k16, k16})) << "the fourth link runs";
        // The "x2" and "x3" pops stack upward, clear of each other and of every number.
        std::vector<engine::Rect> pops;
        std::vector<engine::Rect> numbers;
        collectBelow(m_screen, [&](const engine::Node* node) {
            if (node->getName() == "mPanMergedPop") {
                pops.push_back(worldBox(node));
            } else if (node->getName() == "txtNum" && node->isVisible() && isVisibleUpTo(node)) {
                numbers.push_back(worldBox(node));
            }
        });
        ASSERT_EQ(pops.size(), 2u);
        EXPECT_FALSE(pops[0].intersectsRect(pops[1]));
        for (const engine::Rect& pop : pops) {
            for (const engine::Rect& number : numbers) {
                EXPECT_FALSE(pop.intersectsRect(number)) << "a pop covers a card's number";
            }
        }
        shoot(std::string("game-chain-") + frame.suffix + ".png");
        closeScreen();
    }
}

// The README's strips: a chain, a bomb and the game-over fall, six frames each, on the normal and
// the tall screen; each strip checks that its moment moves on from frame to frame.
TEST_F(GameLookTest, StripsOfAChainABombAndTheGameOverFall) {
    for (const ScreenFrame& frame : kScreenFrames) {
        SCOPED_TRACE(frame.suffix);
        const std::string suffix = std::string("-") + frame.suffix + ".png";
        stripOfAChain(frame, suffix);
        stripOfABomb(frame, suffix);
        stripOfTheGameOverFall(frame, suffix);
    }
}

void GameLookTest::stripOfAChain(const ScreenFrame& frame, const std::string& suffix) {
    startScreenEnvironment(frame.width, frame.height);
    seedPlayer();
    seedGame(kMidGame, k2, k64);
    seedInts({{"KA_SCORE", 18340}});
    openScreen();
    dragToColumn(1);
    FrameStrip strip;
    std::size_t last = columnKinds(1).size();
    for (int step : {14, 24, 34, 24, 24, 24}) {
        stepFrames(step);
        strip.add();
        EXPECT_LE(columnKinds(1).size(), last) << "the chain shortens its column";
        last = columnKinds(1).size();
    }
    EXPECT_LT(last, 6u);
    strip.write("strip-chain" + suffix);
    closeScreen();
}

void GameLookTest::stripOfABomb(const ScreenFrame& frame, const std::string& suffix) {
    Columns board = kMidGame;
    board[1] = {k128, k64, k16, k8, k4, k32, k2, k8};
    startScreenEnvironment(frame.width, frame.height);
    seedPlayer();
    seedGame(board, kBomb, k8);
    seedInts({{"KA_SCORE", 26410}});
    openScreen();
    dragToColumn(1);
    FrameStrip strip;
    for (int step : {6, 12, 12, 12, 24, 36}) {
        stepFrames(step);
        strip.add();
    }
    EXPECT_LT(columnKinds(1).size(), 9u) << "the bomb has taken cards";
    strip.write("strip-bomb" + suffix);
    closeScreen();
}

void GameLookTest::stripOfTheGameOverFall(const ScreenFrame& frame, const std::string& suffix) {
    const std::vector<int> full = {k64, k32, k64, k32, k64, k32, k64, k32, k16};
    startScreenEnvironment(frame.width, frame.height);
    seedPlayer();
    seedGame({full, full, full, full}, k2, k4);
    seedInts({{"KA_SCORE", 31200}});
    openScreen();
    dragToDiscard();
    stepFrames(12);
    FrameStrip strip;
    float lastOpacity = 256.f;
    for (int step : {10, 30, 30, 30, 30, 30}) {
        stepFrames(step);
        strip.add();
        const float opacity = card(0, 1)->getFace()->getOpacity();
        EXPECT_LT(opacity, lastOpacity) << "the faces fade as they fall";
        lastOpacity = opacity;
    }
    strip.write("strip-game-over" + suffix);
    closeScreen();
}

// A bomb on the tallest column of a full board, 0.15 s in: the bomb turns in its burst, the
// cards below wait their turn.
TEST_F(GameLookTest, BombMidExplosion) {
    Columns board = kMidGame;
    board[1] = {k128, k64, k16, k8, k4, k32, k2, k8};
    for (const ScreenFrame& frame : kScreenFrames) {
        SCOPED_TRACE(frame.suffix);
        startScreenEnvironment(frame.width, frame.height);
        seedPlayer();
        seedGame(board, kBomb, k8);
        seedInts({{"KA_SCORE", 26410}});
        openScreen();
        dragToColumn(1);
        stepFrames(9);
        EXPECT_EQ(columnKinds(1).size(), 9u);
        EXPECT_GE(burstingParticles(), 1u);
        shoot(std::string("game-bomb-") + frame.suffix + ".png");
        closeScreen();
    }
}

// A card placed on a column whose chain still runs waits over the column, above its cards, and
// lands when the chain ends.
TEST_F(GameLookTest, ACardWaitsOverARunningChain) {
    for (const ScreenFrame& frame : kScreenFrames) {
        SCOPED_TRACE(frame.suffix);
        startScreenEnvironment(frame.width, frame.height);
        seedPlayer();
        seedGame(kMidGame, k2, k64);
        seedInts({{"KA_SCORE", 18340}});
        openScreen();
        dragToColumn(1);
        stepFrames(20);
        dragToColumn(1);
        ASSERT_EQ(m_screen->getWaitingCards(1).size(), 1u);
        stepFrames(4);
        shoot(std::string("game-waiting-") + frame.suffix + ".png");
        closeScreen();
    }
}

// The end of a game, 1 s in: every card spins and fades in its own shower of stars.
TEST_F(GameLookTest, GameOverSpin) {
    const std::vector<int> full = {k64, k32, k64, k32, k64, k32, k64, k32, k16};
    for (const ScreenFrame& frame : kScreenFrames) {
        SCOPED_TRACE(frame.suffix);
        startScreenEnvironment(frame.width, frame.height);
        seedPlayer();
        seedGame({full, full, full, full}, k2, k4);
        seedInts({{"KA_SCORE", 31200}});
        openScreen();
        dragToDiscard();
        stepFrames(12 + 60);
        ASSERT_TRUE(m_screen->isGameEnded());
        EXPECT_GE(burstingParticles(), 36u);
        shoot(std::string("game-over-") + frame.suffix + ".png");
        closeScreen();
    }
}

// Covered cards show their number in the band left visible above the next card, in every theme.
TEST_F(GameLookTest, StackedColumnsInEveryTheme) {
    for (CardTheme theme = 0; theme < kThemeCount; ++theme) {
        SCOPED_TRACE(theme);
        startScreenEnvironment(750, 1334);
        seedPlayer();
        seedInts({{"_KA_CUR_THEME", theme}});
        seedGame({{k2, k4, k8, k16, k32, k64, k128, k256, k512}, {k1024, k512, k2, k16}, {k4, k8, k16}, {}},
                 kBomb, kWild);
        openScreen();
        ASSERT_EQ(m_screen->getCurrentCard()->getTheme(), theme);
        for (int s = 1; s <= 8; ++s) {
            // The number stands wholly in the band above the next card (60 units below).
            const engine::Text* number = card(0, s)->getTxtNum();
            const engine::Size size = number->getContentSize();
            const float bottom = number->getPositionY() - size.height * number->getAnchorPoint().y;
            EXPECT_GE(bottom, 100.f - GameScene::kSlotStep - 0.5f) << "slot " << s;
        }
        // One deck of each face family against its reference picture.
        if (theme == 0 || theme == 2 || theme == 3 || theme == 4 || theme == 8) {
            expectLooksLikeReference("stacked-theme" + std::to_string(theme));
        }
        if (std::getenv("KA_SCREENSHOT_THEMES") != nullptr) {
            shoot("game-stack-theme" + std::to_string(theme) + ".png");
        }
        closeScreen();
    }
}

} // namespace
} // namespace katest
