// Reduced motion on the real play screen: while it is on no card turns, the card in hand does not
// shake, no particle flies and the score shows its final value, and the same moves leave the
// same board and score as at normal motion; a merge, a bomb and a 2048 clear keep their sounds
// and their beat, and what goes fades where it lies.
#include "test_game_screen.h"

#include "GameSettings.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Motion.h"
#include "engine/effects/ParticleSystem.h"

#include <algorithm>
#include <cmath>

namespace katest {
namespace {

// Degrees away from facing the viewer, of a node and everything below it: its turn about the
// vertical axis or its rotation (a whole rotation faces the viewer again).
float largestTurnBelow(const engine::Node* node) {
    const float rest = std::fmod(std::abs(node->getRotation()), 360.f);
    float largest = std::max(std::abs(node->getFlipAngle()), std::min(rest, 360.f - rest));
    for (const engine::Node* child : node->getChildren()) {
        largest = std::max(largest, largestTurnBelow(child));
    }
    return largest;
}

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
            watch.largestTurn = std::max(watch.largestTurn, largestTurnBelow(card));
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
            EXPECT_TRUE(engine::Runtime::getInstance().sendKey(key));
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
    EXPECT_TRUE(engine::Runtime::getInstance().sendKey("1"));
    stepFrames(12); // the flight home
    for (int i = 0; i < 20; ++i) {
        stepFrames(1);
        EXPECT_TRUE(currentPanelAtHome()) << "frame " << i << " of the shake";
    }
    EXPECT_TRUE(engine::Runtime::getInstance().sendKey("2"));
    // The counter is drawn before a link scores in its frame, so it may show the last frame's.
    for (int i = 0, before = game().getScore(); i < 90; ++i, before = game().getScore()) {
        stepFrames(1);
        const std::string shown = textOf("txtScore");
        ASSERT_TRUE(shown == GameScene::scoreText(game().getScore()) || shown == GameScene::scoreText(before))
            << "frame " << i << " shows " << shown << " of " << game().getScore();
    }
    EXPECT_GT(game().getScore(), 0);
}

// One move watched frame by frame: how far any card turned, whether a card moved or grew while
// it faded, the sounds in order with the frame each started on, and the frame its column
// emptied.
struct MoveWatch {
    float largestTurn = 0.f;
    bool faded = false;
    bool movedWhileFading = false;
    std::size_t particles = 0;
    std::vector<std::pair<int, std::string>> sounds;
    int emptiedAt = -1;
};

struct MoveCase {
    const char* name;
    Columns board;
    int hand;
    bool goes; // the column's cards leave (and at normal motion turn as they go)
};

class ReducedMotionMoveTest : public ReducedMotionTest {
protected:
    struct Seen {
        engine::RefPtr<CCard> card;
        engine::Vec2 position;
        float scale;
    };

    void look(engine::Node* node, MoveWatch& watch, std::vector<Seen>& fading) const {
        if (auto* card = dynamic_cast<CCard*>(node)) {
            watch.largestTurn = std::max(watch.largestTurn, largestTurnBelow(card));
            if (card->getOpacity() < 255) {
                watch.faded = true;
                const auto seen = std::find_if(fading.begin(), fading.end(),
                                               [card](const Seen& s) { return s.card.get() == card; });
                if (seen == fading.end()) {
                    fading.push_back(
                        Seen{engine::RefPtr<CCard>(card), card->getPosition(), card->getScale()});
                } else if (seen->position != card->getPosition() || seen->scale != card->getScale()) {
                    watch.movedWhileFading = true;
                }
            }
        }
        if (const auto* burst = dynamic_cast<const engine::ParticleSystem*>(node)) {
            watch.particles = std::max(watch.particles, burst->getParticleCount());
        }
        for (engine::Node* child : node->getChildren()) {
            look(child, watch, fading);
        }
    }
    MoveWatch playMove(const MoveCase& move, bool reduced) {
        endScreenEnvironment();
        startScreenEnvironment(750, 1334);
        seedInts({{"KA_SET_REDUCED_MOTION", reduced ? 1 : 0}});
        seedGame(move.board, move.hand, k2);
        openScreen();
        gamesettings::applyReducedMotion();
        engine::AudioEngine* audio = engine::AudioEngine::getInstance();
        MoveWatch watch;
        std::vector<Seen> fading;
        unsigned started = audio->getEffectsStarted();
        EXPECT_TRUE(engine::Runtime::getInstance().sendKey("1"));
        for (int frame = 0; frame < 200; ++frame) {
            stepFrames(1);
            look(m_screen, watch, fading);
            if (audio->getEffectsStarted() != started) {
                started = audio->getEffectsStarted();
                watch.sounds.emplace_back(frame, audio->getLastEffectFile());
            }
            if (watch.emptiedAt < 0 && columnKinds(0).empty()) {
                watch.emptiedAt = frame;
            }
        }
        return watch;
    }
};

// A chain, a bomb and a 2048 clear: with reduced motion nothing turns, a card that goes fades
// where it lies, and the sounds, the time the column takes to empty, the board and the score
// are those of normal motion.
TEST_F(ReducedMotionMoveTest, AMergeABombAndAClearFadeInPlaceOnTheSameBeat) {
    const MoveCase cases[] = {
        {"merge", {{k8, k4}}, k4, false},
        {"bomb", {{k2, k4, k8, k16}}, kBomb, true},
        {"2048 clear", {{k1024}}, k1024, true},
    };
    for (const MoveCase& move : cases) {
        SCOPED_TRACE(move.name);
        const MoveWatch normal = playMove(move, false);
        const std::vector<int> normalColumn = columnKinds(0);
        const int normalScore = game().getScore();
        if (move.goes) {
            EXPECT_GT(normal.largestTurn, 10.f) << "at normal motion the cards turn as they go";
            ASSERT_GE(normal.emptiedAt, 0);
        }
        const MoveWatch reduced = playMove(move, true);
        EXPECT_TRUE(engine::reducedMotion());
        EXPECT_LT(reduced.largestTurn, 0.01f) << "no card turns";
        EXPECT_FALSE(reduced.movedWhileFading) << "a card that goes fades where it lies";
        EXPECT_EQ(reduced.faded, move.goes) << "the cards that go fade instead of turning";
        EXPECT_EQ(reduced.particles, 0u);
        EXPECT_EQ(reduced.sounds, normal.sounds) << "the same sounds on the same frames";
        EXPECT_EQ(reduced.emptiedAt, normal.emptiedAt);
        EXPECT_EQ(columnKinds(0), normalColumn);
        EXPECT_EQ(game().getScore(), normalScore);
    }
}

} // namespace
} // namespace katest
