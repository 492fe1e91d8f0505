// The shake action and its random function.
#include "test_card_scene.h"

#include "utils/action/VtActionShake.h"

#include <cmath>
#include <cstdlib>

using engine::Vec2;

namespace {

// Each test gets a fresh scene and one node at (100, 200), runs VtActionShake on it and steps
// frames by hand. Offsets are measured from the node's start position, so a test that needs
// another base has to move the node before running the action.
class ShakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Scene* scene = katest::freshScene();
        m_node = engine::Node::create();
        m_node->setPosition(100, 200);
        scene->addChild(m_node);
    }

    engine::Node* m_node = nullptr;
};

TEST_F(ShakeTest, StaysWithinTheStrengthsAndAZeroStrengthAxisNeverMoves) {
    struct Case {
        float strengthX, strengthY;
    };
    // The negative strength is why the bounds use fabs: -6 allows offsets from -6 to 6.
    for (const Case& c : {Case{0.f, 8.f}, Case{5.f, 0.f}, Case{-6.f, 3.f}}) {
        SCOPED_TRACE(std::to_string(c.strengthX) + ", " + std::to_string(c.strengthY));
        m_node->runAction(VtActionShake::create(0.5f, c.strengthX, c.strengthY));
        bool movedX = false;
        bool movedY = false;
        // At 60 frames a second 0.5 s is 30 frames, so these 29 see the shake running and the two
        // after the loop carry it past its end.
        for (int frame = 0; frame < 29; ++frame) {
            katest::stepFrames(1);
            const Vec2 offset = m_node->getPosition() - Vec2(100, 200);
            EXPECT_LE(std::fabs(offset.x), std::fabs(c.strengthX));
            EXPECT_LE(std::fabs(offset.y), std::fabs(c.strengthY));
            movedX = movedX || offset.x != 0.f;
            movedY = movedY || offset.y != 0.f;
        }
        // Checked both ways: an axis with a strength must have moved at least once, and one
        // without must have stayed put on each frame.
        EXPECT_EQ(movedX, c.strengthX != 0.f);
        EXPECT_EQ(movedY, c.strengthY != 0.f);
        katest::stepFrames(2);
        EXPECT_EQ(m_node->getPosition(), Vec2(100, 200)) << "back at the start when the shake ends";
    }
}

TEST_F(ShakeTest, ShakesAroundWhereTheNodeIsWhenItStartsAndPutsItBackWhenStopped) {
    m_node->setPosition(40, 60);
    engine::Action* shake = m_node->runAction(VtActionShake::create(2.f, 10.f));
    katest::stepFrames(5);
    // The single strength bounds both axes, so the farthest corner is sqrt(10² + 10²), about
    // 14.14.
    EXPECT_LE(m_node->getPosition().distance(Vec2(40, 60)), std::sqrt(200.f) + 1e-3f);
    // Five frames into a two-second shake, so the return comes from the stop and not from the
    // action running out.
    m_node->stopAction(shake);
    EXPECT_EQ(m_node->getPosition(), Vec2(40, 60));
}

TEST_F(ShakeTest, CloneAndReverseShakeOverTheSameRange) {
    // Held across frames: the frame's release pool would take the autoreleased original.
    const engine::RefPtr<VtActionShake> shake(VtActionShake::create(0.2f, 4.f, 0.f));
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "reverse" : "clone");
        m_node->runAction(reversed ? shake->reverse() : shake->clone());
        for (int frame = 0; frame < 10; ++frame) {
            katest::stepFrames(1);
            EXPECT_LE(std::fabs(m_node->getPositionX() - 100.f), 4.f);
            EXPECT_EQ(m_node->getPositionY(), 200.f);
        }
        katest::stepFrames(3);
        EXPECT_EQ(m_node->getPosition(), Vec2(100, 200));
    }
}

TEST(FgRangeRandTest, StaysInItsRangeAndAnEmptyRangeGivesItsValue) {
    std::srand(7);
    EXPECT_EQ(fgRangeRand(3.5f, 3.5f), 3.5f);
    float lowest = 1.f;
    float highest = 0.f;
    for (int i = 0; i < 2000; ++i) {
        // The range is 8 wide; a uniform spread puts about 125 of the 2000 draws in each 0.5-wide
        // end checked below.
        const float r = fgRangeRand(-2.f, 6.f);
        ASSERT_GE(r, -2.f);
        ASSERT_LE(r, 6.f);
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
    }
    EXPECT_LT(lowest, -1.5f) << "spread over the whole range";
    EXPECT_GT(highest, 5.5f);
}

} // namespace
