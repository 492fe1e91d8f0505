// The play screen's heads-up display through the real screen: score texts, the rolling
// counter frame by frame, level badges, the theme redraw and the tall screen's drag offset.
#include "test_game_screen.h"

#include "engine/audio/AudioEngine.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "ui/FocusList.h"
#include "ui/HelpLayer.h"
#include "ui/LevelUpDialog.h"
#include "ui/UnlockCardDialog.h"

#include <cmath>

namespace katest {
namespace {

class GameHudTest : public GameScreenTest {};

TEST_F(GameHudTest, ScoreTextsSwitchToThousandsAbove10000) {
    const struct {
        int score;
        int top;
        const char* scoreText;
        const char* topText;
    } cases[] = {
        {0, 1, "0", "1"},
        {10000, 10000, "10000", "10000"},
        {10010, 25000, "10.01k", "25.00k"},
        {9999, 123456, "9999", "123.46k"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scoreText);
        startScreenEnvironment(750, 1334);
        seedGame({}, k2, k4);
        seedInts({{"KA_SCORE", c.score}, {"KA_TOP_SCORE", c.top}});
        openScreen();
        EXPECT_EQ(textOf("txtScore"), c.scoreText);
        EXPECT_EQ(textOf("txtTopScore"), c.topText);
        closeScreen();
    }
}

// The shown score climbs towards the profile's score by a step that depends on the gap.
TEST_F(GameHudTest, RollingCounterStepsFrameByFrame) {
    // Runs of (step, frames) expected for a jump of `points` from 0.
    const struct {
        int points;
        std::vector<std::pair<int, int>> runs;
    } cases[] = {
        {160, {{10, 16}}},
        {50000, {{10010, 2}, {1010, 27}, {110, 22}, {10, 29}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        startScreenEnvironment(750, 1334);
        seedGame({{k8}}, k8, k4);
        openScreen();
        if (c.points == 160) {
            dragToColumn(0); // the 8 + 8 link scores 80 × 1 × 2
        } else {
            game().addScore(c.points);
        }
        ASSERT_EQ(game().getScore(), c.points);
        int shown = m_screen->getShownScore();
        ASSERT_EQ(shown, 0);
        for (const auto& [step, frames] : c.runs) {
            for (int i = 0; i < frames; ++i) {
                stepFrames(1);
                ASSERT_EQ(m_screen->getShownScore() - shown, step);
                shown = m_screen->getShownScore();
                EXPECT_EQ(textOf("txtScore"), GameScene::scoreText(shown));
            }
        }
        stepFrames(3);
        EXPECT_EQ(m_screen->getShownScore(), c.points);
        EXPECT_EQ(m_screen->getShownTopScore(), c.points) << "the top score follows the shown score";
        closeScreen();
    }
}

TEST_F(GameHudTest, LevelBadgesAndBarTakeTheLevelColours) {
    seedGame({}, k2, k4);
    seedInts({{"KA_LV", 9}, {"KA_EXP", KaCardGame::getLvExp(9) / 4}});
    openScreen();
    EXPECT_EQ(textOf("txtLvNow"), "9");
    EXPECT_EQ(textOf("txtLvNext"), "10");
    EXPECT_EQ(find("imgLvNowBg")->getColor(), (engine::Color3B{146, 84, 247}));
    EXPECT_EQ(find("imgLvNextBg")->getColor(), (engine::Color3B{11, 163, 207}));
    EXPECT_EQ(find("lbExp")->getColor(), (engine::Color3B{146, 84, 247}));
    EXPECT_FLOAT_EQ(findAs<engine::LoadingBar>("lbExp")->getPercent(), 25.f);
}

// A link that fills the experience bar: levels 2 … 4 show what they unlock (z-order 200), the
// others the level-up dialog (210, above the unlock dialogs); the badges move on either way.
TEST_F(GameHudTest, LevelUpOpensItsDialogAndMovesTheBadges) {
    for (const int level : {1, 5}) {
        SCOPED_TRACE(level);
        startScreenEnvironment(750, 1334);
        seedGame({{k2}}, k2, k4);
        seedInts({{"KA_LV", level}, {"KA_EXP", KaCardGame::getLvExp(level) - 30}});
        openScreen();
        dragToColumn(0); // 2 + 2 scores 40
        EXPECT_EQ(game().getLevel(), level + 1);
        EXPECT_EQ(engine::AudioEngine::getInstance()->getLastEffectFile(), "LevelUp2.wav");
        const auto unlocks = overlays<UnlockCardDialog>();
        const auto levelUps = overlays<LevelUpDialog>();
        ASSERT_EQ(unlocks.size() + levelUps.size(), 1u);
        if (level == 1) {
            ASSERT_EQ(unlocks.size(), 1u);
            EXPECT_EQ(unlocks[0]->getLocalZOrder(), 200);
        } else {
            ASSERT_EQ(levelUps.size(), 1u);
            EXPECT_EQ(levelUps[0]->getLocalZOrder(), 210);
        }
        EXPECT_EQ(textOf("txtLvNow"), std::to_string(level + 1));
        EXPECT_EQ(textOf("txtLvNext"), std::to_string(level + 2));
        EXPECT_EQ(find("imgLvNowBg")->getColor(), GameScene::levelColor(level + 1));
        closeScreen();
    }
}

TEST_F(GameHudTest, HelpButtonOpensTheHelp) {
    seedGame({}, k2, k4);
    openScreen();
    tap(find("imgLogo"));
    ASSERT_EQ(overlays<HelpLayer>().size(), 1u);
    EXPECT_EQ(overlays<HelpLayer>()[0]->getLocalZOrder(), 200);
}

// Another theme recolours the screen and redraws every card: board, base, current and next.
TEST_F(GameHudTest, ThemeChangeRedrawsEveryCard) {
    seedGame({{k2, k4}, {kBomb}}, kWild, k8);
    openScreen();
    const engine::Color3B oldBg = find("mPanBg")->getColor();
    game().setCardTheme(3);
    std::vector<const CCard*> cards = {m_screen->getCurrentCard(), m_screen->getNextCard()};
    for (int c = 0; c < GameScene::kColumns; ++c) {
        for (int s = 0; s < GameScene::kSlots; ++s) {
            if (const CCard* one = card(c, s)) {
                cards.push_back(one);
            }
        }
    }
    ASSERT_EQ(cards.size(), 2u + 4u + 3u);
    for (const CCard* one : cards) {
        EXPECT_EQ(one->getTheme(), 3) << "kind " << one->getNum();
    }
    EXPECT_EQ(find("mPanBg")->getColor(), CTheme::get(3).getColor(0));
    EXPECT_NE(find("mPanBg")->getColor(), oldBg);
    EXPECT_EQ(m_screen->getCurrentCard()->getCardBg()->getTextureFile(), "classicSolitaire_wild.png");
    dragToColumn(2);
    EXPECT_EQ(card(2, 1)->getTheme(), 3);
    EXPECT_EQ(m_screen->getNextCard()->getTheme(), 3) << "new cards come in the new theme";
}

// The tall layout's play area is not shifted, so the drag offset is 0 there and the dragged card
// stays under the finger.
TEST_F(GameHudTest, TallScreenDragOffset) {
    startScreenEnvironment(750, 1564);
    seedGame({{k2}, {k4}, {k8}, {k16}}, k4, k2);
    openScreen();
    EXPECT_EQ(m_screen->getDragOffset().x, 0.f);
    EXPECT_EQ(m_screen->getDragOffset().y, 0.f);
    const engine::Vec2 finger = fingerFor(m_screen->getTopCard(1)->getPosition());
    engine::Runtime::getInstance().touchDown(worldCentre(m_screen->getPanCurrent()));
    engine::Runtime::getInstance().touchMove(finger);
    EXPECT_EQ(m_screen->getPanCurrent()->getPositionX(), finger.x);
    EXPECT_TRUE(m_screen->getTopCard(1)->getBoard()->isVisible()) << "the target lights up";
    engine::Runtime::getInstance().touchUp(finger);
    stepSeconds(1.0);
    EXPECT_EQ(columnKinds(1), std::vector<int>{k8});
    EXPECT_EQ(columnKinds(0), std::vector<int>{k2});
}

// A best of six digits and more ("1000.00k", "12345.68k") shrinks to stay inside the title bar,
// right of the crown; a score as large keeps between the pause button and the crown, and a
// count of four digits on the 2048 counter inside its pill.
TEST_F(GameHudTest, LargeScoresStayInsideTheTitleBar) {
    for (const ScreenFrame& frame : kScreenFrames) {
        for (const int top : {999999, 12345678}) {
            SCOPED_TRACE(std::string(frame.suffix) + " " + std::to_string(top));
            startScreenEnvironment(frame.width, frame.height);
            seedGame({}, k2, k4);
            seedInts({{"KA_SCORE", top}, {"KA_TOP_SCORE", top}, {"KA_2048COUNT", 1234}});
            openScreen();
            const engine::Rect bar = FocusList::worldRect(*find("imgTitleBar"));
            const engine::Rect crown = FocusList::worldRect(*find("imgHightScore"));
            const engine::Rect pause = FocusList::worldRect(*find("panBtnPause"));
            const engine::Rect best = FocusList::worldRect(*find("txtTopScore"));
            const engine::Rect score = FocusList::worldRect(*find("txtScore"));
            EXPECT_GE(best.getMinX(), crown.getMaxX());
            EXPECT_LE(best.getMaxX(), bar.getMaxX() - 10.f) << "the best keeps off the bar's edge";
            EXPECT_GE(score.getMinX(), pause.getMaxX());
            EXPECT_LE(score.getMaxX(), crown.getMinX());
            EXPECT_GT(best.size.height, 0.5f * crown.size.height) << "still readable";
            // "x1234" keeps inside its pill, off the rounded end.
            const engine::Rect pill = FocusList::worldRect(*find("imgMergedNumBg"));
            const engine::Rect count = FocusList::worldRect(*find("txtMergedNum"));
            EXPECT_LE(count.getMaxX(), pill.getMaxX() - 8.f);
            EXPECT_GE(count.getMinX(), pill.getMinX() + 0.55f * pill.size.width) << "right of the gold tile";
            closeScreen();
        }
    }
    // A small best keeps its full size.
    startScreenEnvironment(750, 1334);
    seedGame({}, k2, k4);
    seedInts({{"KA_TOP_SCORE", 9400}});
    openScreen();
    EXPECT_FLOAT_EQ(find("txtTopScore")->getScaleX(), 1.f);
}

} // namespace
} // namespace katest
