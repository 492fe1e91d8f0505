// Frame checks of the play screen's animations: what each frame shows of a turning card, of a
// chain link's cards, and the merged card's pop, at every animation speed; and the hand's number.
#include "test_game_screen.h"

#include "engine/app/Runtime.h"
#include "engine/ui/ImageView.h"

#include <algorithm>

namespace katest {
namespace {

class GameAnimationTest : public GameScreenTest {};

// The 2048 flies off turning twice: each time it faces away it shows its back alone (it fades as
// it goes, so a number left under the back would show through mirrored), and its face comes
// back with the number.
TEST_F(GameAnimationTest, TheClearedCardShowsItsBackPastNinetyDegrees) {
    seedGame({{k1024}, {k128}}, k1024, k2);
    openScreen();
    dragToColumn(0);
    const engine::RefPtr<CCard> card(m_screen->getBoardCard(0, 2)); // the placed card becomes the 2048
    int backFrames = 0;
    int faceFramesAfterBack = 0;
    for (int frame = 1; frame <= 110 && card->getParent() != nullptr; ++frame) {
        stepFrames(1);
        if (card->getNum() != k2048 || card->getParent() == nullptr) {
            continue;
        }
        drawFrame();
        SCOPED_TRACE("frame " + std::to_string(frame) + ", angle " + std::to_string(card->getFlipAngle()));
        if (card->showsBack()) {
            ++backFrames;
            EXPECT_FALSE(card->getTxtNum()->isVisible());
            EXPECT_FALSE(card->getNumberPlate()->isVisible());
            EXPECT_TRUE(card->getCardBack()->isVisible());
        } else {
            faceFramesAfterBack += backFrames > 0 ? 1 : 0;
            EXPECT_TRUE(card->getTxtNum()->isVisible());
            EXPECT_EQ(card->getTxtNum()->getString(), "2048");
        }
    }
    EXPECT_GT(backFrames, 10);
    EXPECT_GT(faceFramesAfterBack, 5);
}

// A chain of two at 1x, 1.5x and 2x: once a card lies on the lower one the two press down as one,
// no card of the column is ever drawn much smaller than itself (a small card over the body of
// the one above reads as a ghost), and each merged card pops to at most 1.15 for about 0.1 s (at
// 1x; faster speeds shorten it).
TEST_F(GameAnimationTest, LinksPressAsOneWithNoGhostAndEndWithAShortPop) {
    const struct {
        int speed;
        int popFramesMin, popFramesMax;
    } speeds[] = {{100, 5, 7}, {150, 3, 5}, {200, 2, 4}};
    for (const auto& s : speeds) {
        SCOPED_TRACE("speed " + std::to_string(s.speed));
        startScreenEnvironment(750, 1334);
        seedInts({{"KA_SET_SPEED", s.speed}});
        seedGame({{k8, k4}, {k128}}, k4, k2);
        openScreen();
        dragToColumn(0);
        const engine::RefPtr<CCard> merging(m_screen->getBoardCard(0, 3));
        float largest = 0.f;
        int popFrames = 0;
        for (int frame = 1; frame <= 90; ++frame) {
            stepFrames(1);
            SCOPED_TRACE("frame " + std::to_string(frame));
            const int slot = merging->getRow();
            const CCard* lower = slot >= 2 ? m_screen->getBoardCard(0, slot - 1) : nullptr;
            const bool onLower =
                lower != nullptr && merging->getPosition().distance(lower->getPosition()) < 0.5f;
            if (onLower && merging->getScaleX() < 0.99f) {
                EXPECT_NEAR(lower->getScaleX(), merging->getScaleX(), 0.02f) << "a ghost card";
            }
            for (const CCard* shown : {static_cast<const CCard*>(merging.get()), lower}) {
                if (shown != nullptr && shown->getParent() != nullptr) {
                    EXPECT_GE(std::min(shown->getScaleX(), shown->getScaleY()), 0.8f) << "a ghost card";
                }
            }
            largest = std::max(largest, merging->getScaleX());
            popFrames += merging->getScaleX() > 1.001f ? 1 : 0;
        }
        EXPECT_EQ(columnKinds(0), std::vector<int>{k16});
        EXPECT_LE(largest, 1.15f + 1e-4f);
        EXPECT_GT(largest, 1.1f);
        EXPECT_GE(popFrames, 2 * s.popFramesMin) << "two links, one pop each";
        EXPECT_LE(popFrames, 2 * s.popFramesMax);
        EXPECT_EQ(merging->getScaleX(), 1.f);
        closeScreen();
    }
}

// The card in hand shows its number large; a card on the board, the next card and a card taken
// back and handed on again show it on their plates.
TEST_F(GameAnimationTest, OnlyTheCardInHandShowsALargeNumber) {
    seedGame({{k16}, {k128}}, k2, k8);
    seedInts({{"KA_UNDO", 1}});
    openScreen();
    EXPECT_TRUE(m_screen->getCurrentCard()->hasLargeNumber());
    EXPECT_FALSE(m_screen->getNextCard()->hasLargeNumber());
    const float handScale = m_screen->getCurrentCard()->getTxtNum()->getScale();
    CCard* placed = m_screen->getCurrentCard();
    dragToColumn(0);
    EXPECT_FALSE(placed->hasLargeNumber());
    EXPECT_LT(placed->getTxtNum()->getScale(), handScale);
    EXPECT_TRUE(m_screen->getCurrentCard()->hasLargeNumber());
    stepSeconds(0.5);
    EXPECT_TRUE(engine::Runtime::getInstance().sendKey("u"));
    stepFrames(1);
    EXPECT_EQ(m_screen->getCurrentCard(), placed);
    EXPECT_TRUE(placed->hasLargeNumber());
    EXPECT_FALSE(m_screen->getNextCard()->hasLargeNumber());
}

} // namespace
} // namespace katest
