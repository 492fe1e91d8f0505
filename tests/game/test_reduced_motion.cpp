// Reduced motion on the real play screen: while it is on no card turns, the card in hand does not
// shake, no particle flies and the score shows its final value, and the same moves leave the
// same board and score as at normal motion.
#include "test_game_screen.h"

#include "GameSettings.h"

#include "engine/base/Motion.h"
#include "engine/effects/ParticleSystem.h"

namespace katest {
namespace {

struct Watch {
    float largestTurn = 0.f;   // degrees, of any card
    std::size_t particles = 0; // alive at once, at most
    bool handMovedOffPath = false;
};

class ReducedMotionTest : public GameScreenTest {
protected:
    void TearDown() override {
        engine::setReducedMotion(false);
        GameScreenTest::TearDown();
    }
    static void visit(engine::Node* node, Watch& watch) {
        if (const auto* card = dynamic_cast<const CCard*>(node)) {
            watch.largestTurn = std::max(watch.largestTurn, std::abs(card->getFlipAngle()));
        }
        if (const auto* burst = dynamic_cast<const engine::ParticleSystem*>(node)) {
            watch.particles = std::max(watch.particles, burst->getParticleCount());
        }
        for (engine::Node* child : node->getChildren()) {
            visit(child, watch);
        }
    }
    // Frames stepped one by one, each looked at.
    void watchFrames(int frames, Watch& watch) const {
        for (int i = 0; i < frames; ++i) {
            stepFrames(1);
            visit(m_screen, watch);
        }
    }
    // A chain, a refused full column, a bomb and a game played on to its end, by keys.
    Watch play(bool reduced) {
        if (reduced) {
            seedInts({{"KA_SET_REDUCED_MOTION", 1}});
        }
        seedGame({{k8, k4}, {k2, k4, k8, k16, k32, k64, k128, k256, k512, k1024}, {k64}, {}}, k4, kBomb);
        openScreen();
        gamesettings::applyReducedMotion();
        Watch watch;
        for (const char* key : {"1", "2", "3", "4", "1", "3", "4", "1", "3", "4", "3", "4"}) {
            engine::Runtime::getInstance().sendKey(key);
            watchFrames(50, watch);
        }
        watchFrames(120, watch);
        return watch;
    }
};

TEST_F(ReducedMotionTest, NothingTurnsShakesOrFliesAndTheGameEndsTheSame) {
    const Watch normal = play(false);
    EXPECT_GT(normal.largestTurn, 10.f) << "at normal motion the deal and the bomb turn cards";
    EXPECT_GT(normal.particles, 0u) << "and the bomb bursts";
    const std::vector<std::vector<int>> normalBoard = {columnKinds(0), columnKinds(1), columnKinds(2),
                                                       columnKinds(3)};
    const int normalScore = game().getScore();
    const std::string normalText = textOf("txtScore");

    endScreenEnvironment();
    startScreenEnvironment(750, 1334);
    const Watch reduced = play(true);
    EXPECT_TRUE(engine::reducedMotion());
    EXPECT_EQ(reduced.largestTurn, 0.f) << "no card turns";
    EXPECT_EQ(reduced.particles, 0u) << "no particle flies";
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(columnKinds(c), normalBoard[static_cast<std::size_t>(c)]) << "column " << c + 1;
    }
    EXPECT_EQ(game().getScore(), normalScore);
    EXPECT_EQ(textOf("txtScore"), normalText);
}

// The refused card stays home for the shake's time, and the score shows each link's points the
// frame they are scored.
TEST_F(ReducedMotionTest, TheRefusedHandStaysHomeAndTheScoreDoesNotRoll) {
    seedInts({{"KA_SET_REDUCED_MOTION", 1}});
    seedGame({{k2, k4, k8, k16, k32, k64, k128, k256, k512, k1024}, {k8, k4}}, k4, k2);
    openScreen();
    gamesettings::applyReducedMotion();
    engine::Runtime::getInstance().sendKey("1");
    stepFrames(12); // the flight home
    for (int i = 0; i < 20; ++i) {
        stepFrames(1);
        EXPECT_TRUE(currentPanelAtHome()) << "frame " << i << " of the shake";
    }
    engine::Runtime::getInstance().sendKey("2");
    // The counter is drawn before a link scores in its frame, so it may show the last frame's.
    for (int i = 0, before = game().getScore(); i < 90; ++i, before = game().getScore()) {
        stepFrames(1);
        const std::string shown = textOf("txtScore");
        ASSERT_TRUE(shown == GameScene::scoreText(game().getScore()) || shown == GameScene::scoreText(before))
            << "frame " << i << " shows " << shown << " of " << game().getScore();
    }
    EXPECT_GT(game().getScore(), 0);
}

} // namespace
} // namespace katest
