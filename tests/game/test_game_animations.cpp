// Frame checks of the play screen's animations: what each frame shows of a turning card, of a
// chain link's cards, and the merged card's pop, at every animation speed.
#include "test_game_screen.h"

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

} // namespace
} // namespace katest
