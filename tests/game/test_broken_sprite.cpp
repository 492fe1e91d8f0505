// The shatter effect: splitting a picture into triangles, spreading them and the bang action.
#include "test_card_scene.h"

#include "utils/action/BrokenSprite.h"

#include "engine/base/Log.h"

#include <cmath>
#include <deque>
#include <string>
#include <vector>

using engine::Size;
using engine::Vec2;
using Triangle = BrokenSprite::Triangle;

namespace {

// A 150 × 200 picture of the game's own art.
constexpr const char* kPicture = "card_body.png";
constexpr float kW = 150.f;
constexpr float kH = 200.f;

Triangle triangle(Vec2 a, Vec2 b, Vec2 c) {
    Triangle t;
    t[0].position = a;
    t[1].position = b;
    t[2].position = c;
    return t;
}

engine::Vertex vertexAt(Vec2 p) {
    engine::Vertex v;
    v.position = p;
    return v;
}

Vec2 centroid(const Triangle& t) {
    return (t[0].position + t[1].position + t[2].position) / 3.f;
}

// Half the cross product of two sides. fabs drops the winding, so either corner order gives the
// same area: (0, 0), (10, 0), (0, 10) gives |10 × 10 - 0| / 2 = 50.
float area(const Triangle& t) {
    const Vec2 ab = t[1].position - t[0].position;
    const Vec2 ac = t[2].position - t[0].position;
    return std::fabs(ab.x * ac.y - ab.y * ac.x) / 2.f;
}

class BrokenSpriteTest : public ::testing::Test {
protected:
    void SetUp() override { m_scene = katest::freshScene(); }
    void TearDown() override { engine::setLogCaptureEnabled(false); }

    // A count of 0 stands for the create() overload without a count, which leaves the picture
    // unsplit. A failed create comes back as null and is not attached, so callers check before
    // use.
    BrokenSprite* make(int count = 0) {
        BrokenSprite* sprite =
            count == 0 ? BrokenSprite::create(kPicture) : BrokenSprite::create(count, kPicture);
        if (sprite != nullptr) {
            m_scene->addChild(sprite);
        }
        return sprite;
    }

    static std::string captureLog() { return engine::takeLogCapture(); }

    engine::Scene* m_scene = nullptr;
};

TEST_F(BrokenSpriteTest, PieceCountIsTheLargestEvenCountNotAboveTheRequestAtLeastFour) {
    struct Case {
        int count, pieces;
    };
    for (const Case& c : {Case{1, 4}, Case{5, 4}, Case{6, 6}, Case{7, 6}, Case{8, 8}, Case{9, 8},
                          Case{100, 100}, Case{101, 100}}) {
        SCOPED_TRACE(c.count);
        BrokenSprite* sprite = make(c.count);
        ASSERT_NE(sprite, nullptr);
        // The request is kept as given, while the pieces follow it only as far as they can. The
        // first point makes four pieces, and each further point replaces one piece by three, a
        // gain of two: 4, 6, 8 and so on. So 7 gives 6 and 101 gives 100.
        EXPECT_EQ(sprite->getFragment(), c.count);
        EXPECT_EQ(sprite->getSpritePolygonInfoByTriangleVector().size(), static_cast<std::size_t>(c.pieces));
        // Pieces share no vertices: each brings three of its own, so 100 pieces need 300 vertices
        // and 300 indices.
        EXPECT_EQ(sprite->getSprite()->getPolygonVertices().size(), static_cast<std::size_t>(3 * c.pieces));
        EXPECT_EQ(sprite->getSprite()->getPolygonIndices().size(), static_cast<std::size_t>(3 * c.pieces));
    }
}

TEST_F(BrokenSpriteTest, PiecesCoverThePictureExactlyAtScaleOne) {
    BrokenSprite* sprite = make(60);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(kW, kH));
    const auto& pieces = sprite->getSpritePolygonInfoByTriangleVector();
    float total = 0.f;
    for (const Triangle& piece : pieces) {
        total += area(piece);
    }
    EXPECT_NEAR(total, kW * kH, kW * kH * 1e-4f);
    // Areas adding up and no point lying in two pieces means no gaps and no overlaps.
    for (float x = 0.37f; x < kW; x += 2.9f) {
        for (float y = 0.41f; y < kH; y += 3.1f) {
            int inside = 0;
            for (const Triangle& piece : pieces) {
                inside += BrokenSprite::isTriangleContainPoint(piece, vertexAt({x, y})) ? 1 : 0;
            }
            // At most one, not exactly one: a sample on a shared edge counts for neither piece, as
            // containment is strict. ASSERT stops at the first overlap instead of going on through
            // thousands of samples.
            ASSERT_LE(inside, 1) << x << ", " << y;
        }
    }
    // The polygon shows the pieces as they are: positions, opaque white, u = x/w, v = 1 − y/h.
    const auto& vertices = sprite->getSprite()->getPolygonVertices();
    const auto& indices = sprite->getSprite()->getPolygonIndices();
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const engine::Vertex& shown = vertices[i];
        EXPECT_EQ(indices[i], i);
        // Vertex i belongs to piece i / 3 and is its corner i % 3, so vertex 7 is corner 1 of
        // piece 2.
        EXPECT_EQ(shown.position, pieces[i / 3][i % 3].position);
        EXPECT_EQ(shown.color, engine::Color4B::WHITE);
        EXPECT_FLOAT_EQ(shown.u, shown.position.x / kW);
        // v runs down while y runs up, so the top edge, y = 200, has v = 0. Near that edge the
        // rounding error of the subtraction is large against the tiny result, so the tolerance
        // here is absolute and not relative as for u.
        EXPECT_NEAR(shown.v, 1.f - shown.position.y / kH, 1e-6f);
    }
}

TEST_F(BrokenSpriteTest, OnlyPointsStrictlyInsideATriangleAreContained) {
    // The long edge is x + y = 10: (2, 3) sums to 5 and lies inside, (5, 5) lies on the edge, and
    // (6, 6) is beyond it.
    const Triangle t = triangle({0, 0}, {10, 0}, {0, 10});
    EXPECT_TRUE(BrokenSprite::isTriangleContainPoint(t, vertexAt({2, 3})));
    EXPECT_TRUE(BrokenSprite::isTriangleContainPoint(triangle({0, 0}, {0, 10}, {10, 0}), vertexAt({2, 3})))
        << "either winding";
    EXPECT_FALSE(BrokenSprite::isTriangleContainPoint(t, vertexAt({5, 5}))) << "on the long edge";
    EXPECT_FALSE(BrokenSprite::isTriangleContainPoint(t, vertexAt({4, 0}))) << "on the bottom edge";
    EXPECT_FALSE(BrokenSprite::isTriangleContainPoint(t, vertexAt({0, 0}))) << "a corner";
    EXPECT_FALSE(BrokenSprite::isTriangleContainPoint(t, vertexAt({6, 6})));
    // Corners on one line enclose nothing, so not even the middle one counts as inside.
    EXPECT_FALSE(BrokenSprite::isTriangleContainPoint(triangle({0, 0}, {5, 5}, {10, 10}), vertexAt({5, 5})))
        << "no area";
}

TEST_F(BrokenSpriteTest, APointOnAnEdgeIsDrawnAgain) {
    BrokenSprite* sprite = make();
    ASSERT_NE(sprite, nullptr);
    // The centre first, then a point on the edge from (0, 0) to the centre, then a good one.
    std::deque<Vec2> points = {{75, 100}, {37.5f, 50}, {75, 150}};
    int drawn = 0;
    // The source has to be in place before setFragment(), which draws the points; make() without a
    // count leaves that step to the test.
    sprite->setPointSource([&](float w, float h) {
        EXPECT_EQ(Size(w, h), Size(kW, kH));
        ++drawn;
        const Vec2 p = points.front();
        points.pop_front();
        return p;
    });
    sprite->setFragment(6);
    // Six pieces need two useful points. The extra draw comes from (37.5, 50), halfway between (0,
    // 0) and (75, 100): it lies strictly inside no piece, so it is dropped and another point is
    // asked for.
    EXPECT_EQ(drawn, 3);
    const auto& pieces = sprite->getSpritePolygonInfoByTriangleVector();
    ASSERT_EQ(pieces.size(), 6u);
    for (const Triangle& piece : pieces) {
        for (const engine::Vertex& v : piece) {
            EXPECT_NE(v.position, Vec2(37.5f, 50)) << "the edge point split nothing";
        }
    }
    // The centre split the picture in four; (75, 150) lies in the top piece (K2, K4, M), which
    // leaves its place for three new pieces at the end.
    EXPECT_EQ(pieces[0][0].position, Vec2(0, 0));
    EXPECT_EQ(pieces[2][1].position, Vec2(kW, kH));
    // The three old pieces that were not split take places 0 to 2, and each new piece starts with
    // the point that made it.
    for (std::size_t i = 3; i < 6; ++i) {
        EXPECT_EQ(pieces[i][0].position, Vec2(75, 150));
    }
}

TEST_F(BrokenSpriteTest, SplittingAgainWithTheSameCountChangesNothing) {
    BrokenSprite* fresh = make();
    ASSERT_NE(fresh, nullptr);
    // An unsplit sprite already stands at a count of 0, so asking for 0 is no change and makes no
    // polygon.
    fresh->setFragment(0);
    EXPECT_TRUE(fresh->getSpritePolygonInfoByTriangleVector().empty());
    EXPECT_FALSE(fresh->getSprite()->hasPolygon());

    BrokenSprite* sprite = make(20);
    ASSERT_NE(sprite, nullptr);
    // Taken by value: a reference would follow later changes and compare the list with itself.
    const auto before = sprite->getSprite()->getPolygonVertices();
    sprite->setFragment(20);
    const auto& after = sprite->getSprite()->getPolygonVertices();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].position, before[i].position);
    }
}

TEST_F(BrokenSpriteTest, MisuseIsReportedAndTheCallGoesOn) {
    engine::setLogCaptureEnabled(true);
    captureLog();
    BrokenSprite* sprite = make();
    ASSERT_NE(sprite, nullptr);
    sprite->setBrokenScale(2.f);
    EXPECT_NE(captureLog().find("Assert failed: must use setFragment function first"), std::string::npos);
    EXPECT_FLOAT_EQ(sprite->getBrokenScale(), 2.f);
    sprite->setFragment(3);
    EXPECT_NE(captureLog().find("Assert failed: framgent must more than 5"), std::string::npos);
    // A count of 3 is reported, yet still gives the minimum of four pieces.
    EXPECT_EQ(sprite->getSpritePolygonInfoByTriangleVector().size(), 4u);
    EXPECT_EQ(BrokenSprite::create("no such picture.png"), nullptr);
    EXPECT_EQ(BrokenSprite::create(10, "no such picture.png"), nullptr);
}

TEST_F(BrokenSpriteTest, BrokenScaleCompoundsOnTheStoredPieces) {
    BrokenSprite* sprite = make(12);
    ASSERT_NE(sprite, nullptr);
    const auto original = sprite->getSpritePolygonInfoByTriangleVector();

    sprite->setBrokenScale(2.f);
    // If this repeat were applied, the stored pieces would end at 12 times their place instead of
    // 6.
    sprite->setBrokenScale(2.f); // the same scale again: nothing happens
    sprite->setBrokenScale(3.f);

    // Per axis a centroid g goes to g·2 when stored and g·2·2 when shown; then to g·2·3 stored
    // and g·2·3·3 shown.
    const auto& stored = sprite->getSpritePolygonInfoByTriangleVector();
    const auto& shown = sprite->getSprite()->getPolygonVertices();
    ASSERT_EQ(stored.size(), original.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const Vec2 g = centroid(original[i]);
        const Vec2 s = centroid(stored[i]);
        // Piece i owns the shown vertices 3i to 3i + 2. A centroid at x = 50 is stored at 50 × 2 ×
        // 3 = 300 and shown at 300 × 3 = 900.
        const Vec2 d = (shown[3 * i].position + shown[3 * i + 1].position + shown[3 * i + 2].position) / 3.f;
        EXPECT_NEAR(s.x, g.x * 6.f, 1e-2f);
        EXPECT_NEAR(s.y, g.y * 6.f, 1e-2f);
        EXPECT_NEAR(d.x, g.x * 18.f, 1e-2f);
        EXPECT_NEAR(d.y, g.y * 18.f, 1e-2f);
        // A piece only moves; its shape stays.
        EXPECT_NEAR(area(stored[i]), area(original[i]), 0.5f + area(original[i]) * 1e-3f);
    }
}

TEST_F(BrokenSpriteTest, PieceOnTheCentreLineKeepsThatAxis) {
    BrokenSprite* sprite = make(6);
    ASSERT_NE(sprite, nullptr);
    Triangle onVerticalLine = triangle({70, 10}, {80, 10}, {75, 40}); // centroid x = w / 2
    // The centroid is (75, 20). Its x equals half the width and stays; its y goes to 20 × 2 = 40,
    // so each corner rises by 20: 10 becomes 30 and 40 becomes 60.
    BrokenSprite::transformBrokenTriangle(onVerticalLine, Size(kW, kH), 2.f);
    EXPECT_EQ(onVerticalLine[0].position, Vec2(70, 30));
    EXPECT_EQ(onVerticalLine[2].position, Vec2(75, 60));
    Triangle same = triangle({1, 2}, {5, 2}, {3, 8});
    // Scale 1 leaves the centroid where it is, so no corner moves.
    BrokenSprite::transformBrokenTriangle(same, Size(kW, kH), 1.f);
    EXPECT_EQ(same[0].position, Vec2(1, 2));
}

class BrokenBangTest : public BrokenSpriteTest {
protected:
    // Four pieces: one centred on the picture, three off it.
    BrokenSprite* makeWithPieces() {
        BrokenSprite* sprite = make(6);
        if (sprite != nullptr) {
            // Fixed pieces replace the ones from the split, so the centroids, and with them the
            // directions of travel, are known.
            sprite->setSpritePolygonInfoByTriangleVector({
                triangle({65, 95}, {85, 95}, {75, 110}), // centroid (75, 100)
                triangle({0, 0}, {30, 0}, {0, 30}),      // lower left
                triangle({140, 100}, {150, 95}, {150, 105}),
                triangle({70, 190}, {80, 190}, {75, 200}),
            });
        }
        return sprite;
    }

    // Returns copies in piece order, so lists taken before and after an action can be compared
    // entry by entry.
    static std::vector<Vec2> centroids(const BrokenSprite& sprite) {
        std::vector<Vec2> out;
        for (const Triangle& piece : sprite.getSpritePolygonInfoByTriangleVector()) {
            out.push_back(centroid(piece));
        }
        return out;
    }
};

TEST_F(BrokenBangTest, PiecesTravelTheSpeedAwayFromTheCentreOverTheAction) {
    BrokenSprite* sprite = makeWithPieces();
    ASSERT_NE(sprite, nullptr);
    const std::vector<Vec2> before = centroids(*sprite);
    // The speed is the distance over the whole action, not per second: 0.5 s at 40 moves an
    // off-centre piece by 40. Stepping 0.6 s goes past the end, so the full distance is covered.
    sprite->runAction(BrokenBangAction::create(0.5f, 40.f));
    katest::stepSeconds(0.6);
    const std::vector<Vec2> after = centroids(*sprite);
    const Vec2 centre(kW / 2, kH / 2);
    EXPECT_EQ(after[0], before[0]) << "a centred piece does not move";
    for (std::size_t i = 1; i < before.size(); ++i) {
        SCOPED_TRACE(i);
        const Vec2 moved = after[i] - before[i];
        const Vec2 out = before[i] - centre;
        EXPECT_NEAR(moved.length(), 40.f, 1e-2f);
        // The cross product is near zero when the move is parallel to the line from the centre;
        // the positive dot product below then rules out a move inwards.
        EXPECT_NEAR(moved.x * out.y - moved.y * out.x, 0.f, 1e-1f) << "straight away from the centre";
        EXPECT_GT(moved.x * out.x + moved.y * out.y, 0.f);
    }
    // Piece 2 has its centroid at y = (100 + 95 + 105) / 3 = 100, half the height, so it travels
    // along x alone.
    EXPECT_NEAR(after[2].y, before[2].y, 1e-4f) << "no vertical offset: no vertical move";
}

TEST_F(BrokenBangTest, ReverseMovesInwardsByTheSameAmount) {
    BrokenSprite* outwards = makeWithPieces();
    BrokenSprite* inwards = makeWithPieces();
    ASSERT_TRUE(outwards && inwards);
    const std::vector<Vec2> start = centroids(*outwards);
    BrokenBangAction* bang = BrokenBangAction::create(0.25f, 30.f);
    // bang serves only as a model here: each sprite runs an action object of its own.
    outwards->runAction(bang->clone());
    inwards->runAction(bang->reverse());
    katest::stepSeconds(0.3);
    const std::vector<Vec2> out = centroids(*outwards);
    const std::vector<Vec2> in = centroids(*inwards);
    for (std::size_t i = 0; i < start.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR((out[i] - start[i]).x, -(in[i] - start[i]).x, 1e-3f);
        EXPECT_NEAR((out[i] - start[i]).y, -(in[i] - start[i]).y, 1e-3f);
    }
}

TEST_F(BrokenBangTest, CloneAndReverseCarryTheCurrentSpeed) {
    BrokenSprite* sprite = makeWithPieces();
    ASSERT_NE(sprite, nullptr);
    // Autoreleased; no frame runs here, so they all live to the end of the test.
    BrokenBangAction* bang = BrokenBangAction::create(1.f, 10.f, 2.f);
    bang->startWithTarget(sprite);
    // Each update adds the increment to the speed, whatever progress is passed: 10 becomes 12,
    // then 14. startWithTarget() comes first, since update() works on the target's pieces.
    bang->update(0.25f);
    bang->update(0.5f);
    EXPECT_FLOAT_EQ(bang->getSpeed(), 14.f);
    const BrokenBangAction* clone = bang->clone();
    EXPECT_FLOAT_EQ(clone->getSpeed(), 14.f);
    EXPECT_FLOAT_EQ(clone->getSpeedIncrement(), 2.f);
    EXPECT_FLOAT_EQ(clone->getDuration(), 1.f);
    BrokenBangAction* reversed = bang->reverse();
    // Only the speed changes sign; the increment stays +2.
    EXPECT_FLOAT_EQ(reversed->getSpeed(), -14.f);
    EXPECT_FLOAT_EQ(reversed->getSpeedIncrement(), 2.f);
}

TEST_F(BrokenBangTest, AnyOtherTargetIsReportedAndLeftAlone) {
    engine::setLogCaptureEnabled(true);
    captureLog();
    engine::Sprite* plain = engine::Sprite::create(kPicture);
    ASSERT_NE(plain, nullptr);
    plain->setPosition(10, 20);
    m_scene->addChild(plain);
    plain->runAction(BrokenBangAction::create(0.2f, 50.f));
    katest::stepSeconds(0.3);
    EXPECT_NE(captureLog().find("Assert failed: target must be BrokenSprite"), std::string::npos);
    EXPECT_EQ(plain->getPosition(), Vec2(10, 20));
    EXPECT_FALSE(plain->hasPolygon());
}

} // namespace
