// The card node: touch rectangle, landing bounce, merging, highlight, game-over spin, bad scene file.
#include "GameContext.h"
#include "test_card_scene.h"

#include "KaCardGame.h"
#include "card/CCard.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using engine::Vec2;

namespace {

class CardTest : public ::testing::Test {
protected:
    // Each test starts with a fresh scene and its own game context, which the fixture then holds
    // for as long as the test runs.
    void SetUp() override {
        m_scene = katest::freshScene();
        m_game = std::make_unique<GameContext>();
    }

    CCard* makeCard(CardNum num, bool undoItem = false) { return katest::addCard(m_scene, 0, num, undoItem); }

    std::unique_ptr<GameContext> m_game; // the profile, whose undos a merge leaves alone
    engine::Scene* m_scene = nullptr;
};

TEST_F(CardTest, TouchRectangleLeansRightOfTheAnchorAndIncludesItsEdges) {
    CCard* card = makeCard(CARD_NUM_8);
    ASSERT_NE(card, nullptr);
    // The touch rectangle is derived from this face size. With a width of 150, the left edge is
    // 150 / 5 = 30 left of the anchor and the right edge 0.3 × 150 - 10 = 35 right of it. At (100,
    // 300) that gives x from 70 to 135 and y from 200 to 400.
    ASSERT_EQ(card->getCardBg()->getContentSize(), engine::Size(150, 200));
    card->placeCard(Vec2(100, 300));
    EXPECT_EQ(card->getPosition(), Vec2(100, 300));
    // From w/5 left of the anchor to 0.3 w − 10 right of it, the full height centred on it.
    EXPECT_EQ(card->getTouchRect(), engine::Rect(70, 200, 65, 200));
    struct Probe {
        Vec2 point;
        bool inside;
    };
    // Two opposite corners and the anchor count as inside. The other four points each lie 0.1
    // beyond one side, so each edge is tested by itself.
    for (const Probe& probe : {Probe{{70, 200}, true}, Probe{{135, 400}, true}, Probe{{100, 300}, true},
                               Probe{{69.9f, 300}, false}, Probe{{135.1f, 300}, false},
                               Probe{{100, 400.1f}, false}, Probe{{100, 199.9f}, false}}) {
        EXPECT_EQ(card->isCardMoveIn(probe.point), probe.inside) << probe.point.x << ", " << probe.point.y;
    }
    // The rectangle now covers 370 to 435 across and -100 to 100 up, so the last point below lies
    // exactly on its bottom edge.
    card->placeCard(Vec2(400, 0));
    EXPECT_FALSE(card->isCardMoveIn(Vec2(100, 300))) << "the rectangle follows the card";
    EXPECT_TRUE(card->isCardMoveIn(Vec2(400, -100)));
}

TEST_F(CardTest, NotTargetableDuringTheLandingBounce) {
    CCard* card = makeCard(CARD_NUM_2);
    ASSERT_NE(card, nullptr);
    card->placeCard(Vec2(200, 200));
    // Marks the card as in action at once and clears the mark by itself when the bounce ends.
    // Until then a point at the card's very centre does not hit it.
    card->placeAction();
    EXPECT_TRUE(card->getInAction());
    EXPECT_FALSE(card->isCardMoveIn(Vec2(200, 200)));
    katest::stepFrames(9); // 0.15 s: the card is squashed
    EXPECT_NEAR(card->getScaleY(), 0.7f, 1e-3f);
    EXPECT_FLOAT_EQ(card->getScaleX(), 1.f);
    katest::stepFrames(11); // 0.333 s: still bouncing
    EXPECT_FALSE(card->isCardMoveIn(Vec2(200, 200)));
    // Frames are counted at 60 a second: 9 + 11 + 2 = 22 frames make about 0.367 s, just beyond
    // the end of the bounce.
    katest::stepFrames(2); // past 0.35 s
    EXPECT_FALSE(card->getInAction());
    EXPECT_TRUE(card->isCardMoveIn(Vec2(200, 200)));
    EXPECT_FLOAT_EQ(card->getScaleY(), 1.f);
}

TEST_F(CardTest, InActionFlagBlocksTargeting) {
    CCard* card = makeCard(CARD_NUM_2);
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->getInAction());
    card->placeCard(Vec2(200, 200));
    // Sets the flag with no animation running, which shows that the flag by itself blocks the hit
    // test, not the card's scale or movement.
    card->setInAction(true);
    EXPECT_FALSE(card->isCardMoveIn(Vec2(200, 200)));
    card->setInAction(false);
    EXPECT_TRUE(card->isCardMoveIn(Vec2(200, 200)));
}

// The undos the items are worth are the model's to credit (the play screen does, from its events):
// the card only drops them.
TEST_F(CardTest, MergingDropsEveryUndoItemAndGivesNoUndo) {
    // Says which of the two cards carries an undo item. All four combinations are run, as either
    // card may bring one into a merge.
    struct Case {
        bool moving, landedOn;
    };
    for (const Case& c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(std::to_string(c.moving) + "/" + std::to_string(c.landedOn));
        CCard* moving = makeCard(CARD_NUM_4, c.moving);
        CCard* landedOn = makeCard(CARD_NUM_4, c.landedOn);
        ASSERT_TRUE(moving && landedOn);
        // The two cards differ in column, row and position, so the checks below can tell which
        // values the moving card took over and which it kept.
        moving->setCol(2);
        moving->setRow(7);
        moving->placeCard(Vec2(500, 900));
        landedOn->setCol(1);
        landedOn->setRow(3);
        landedOn->placeCard(Vec2(250, 600));
        const int before = KaCardGame::getInstance()->getUndoNum();

        // The moving card survives: it takes the row and position of the card it landed on, keeps
        // its own column, and steps up from 4 to 8 with its text and score. The other card leaves
        // the scene.
        moving->mergedCard(landedOn);

        EXPECT_EQ(KaCardGame::getInstance()->getUndoNum(), before);
        EXPECT_FALSE(moving->hasBackItem());
        EXPECT_FALSE(landedOn->hasBackItem());
        // The overlay is looked up by its tag, because clearing the item flag alone would leave
        // its picture on the card's face.
        EXPECT_EQ(moving->getCardBg()->getChildByTag(CCard::kUndoOverlayTag), nullptr);
        EXPECT_EQ(moving->getCol(), 2) << "the column is not taken over";
        EXPECT_EQ(moving->getRow(), 3);
        EXPECT_EQ(moving->getPosition(), Vec2(250, 600));
        EXPECT_TRUE(moving->isCardMoveIn(Vec2(250, 600)));
        EXPECT_EQ(moving->getNum(), CARD_NUM_8);
        EXPECT_EQ(moving->getTxtNum()->getString(), "8");
        EXPECT_EQ(moving->getScore(), 80);
        EXPECT_EQ(landedOn->getParent(), nullptr);
        EXPECT_EQ(moving->getParent(), m_scene);
    }
}

TEST_F(CardTest, HighlightShowsOnlyWhileHovered) {
    CCard* card = makeCard(CARD_NUM_16);
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->getBoard()->isVisible());
    card->cardMoveIn();
    EXPECT_TRUE(card->getBoard()->isVisible());
    // A theme change redraws the card while it is hovered, and only cardMoveOut() may end the
    // highlight.
    card->setCardTheme(5);
    EXPECT_TRUE(card->getBoard()->isVisible()) << "a redraw leaves the highlight as it was";
    card->cardMoveOut();
    EXPECT_FALSE(card->getBoard()->isVisible());
}

TEST_F(CardTest, GameOverSpinFadesTheFaceAndKeepsTheCard) {
    CCard* card = makeCard(CARD_NUM_32);
    ASSERT_NE(card, nullptr);
    card->diedAction();
    EXPECT_FALSE(card->getBgBoard()->isVisible());
    // Half of the 3-second spin gives half a turn. The tolerance is a whole degree here because
    // the face is still moving, and far tighter once it has stopped.
    katest::stepSeconds(1.5);
    EXPECT_NEAR(card->getFace()->getRotation(), 180.f, 1.f);
    // Brings the total to 3.1 s, just past the end. The face is then invisible, but the card stays
    // in the scene until died() removes it.
    katest::stepSeconds(1.6);
    EXPECT_NEAR(card->getFace()->getRotation(), 360.f, 1e-3f);
    EXPECT_EQ(card->getFace()->getOpacity(), 0);
    EXPECT_EQ(card->getParent(), m_scene);
    card->died();
    EXPECT_EQ(card->getParent(), nullptr);
}

// A damaged card scene file costs the widgets it lacks, never the card: each is logged by name
// and stood in for, and the card still takes every kind and animation.
TEST_F(CardTest, ADamagedSceneFileGivesACardWithStandIns) {
    // A card scene file with these children (name and type).
    const auto cardFile = [](std::vector<std::pair<std::string, std::string>> children) {
        // Builds the JSON by hand, with a comma before each child except the first. One child
        // {"txtNum", "text"} adds {"name": "txtNum", "type": "text"} to the list.
        std::string json = R"({"name": "CardNode", "type": "node", "children": [)";
        for (std::size_t i = 0; i < children.size(); ++i) {
            json += (i > 0 ? ", " : "") + std::string(R"({"name": ")") + children[i].first +
                    R"(", "type": ")" + children[i].second + R"("})";
        }
        return json + "]}";
    };
    const struct {
        const char* what;
        std::string file;
        // The widgets that must be named in the log. A widget of the wrong type counts as missing
        // too, as does each of the four when the file cannot be parsed.
        std::vector<std::string> missing;
    } cases[] = {
        {"no txtNum",
         cardFile({{"imgBgBoard", "image"}, {"imgBoard", "image"}, {"imgCardBg", "image"}}),
         {"txtNum"}},
        {"no imgCardBg",
         cardFile({{"imgBgBoard", "image"}, {"imgBoard", "image"}, {"txtNum", "text"}}),
         {"imgCardBg"}},
        {"txtNum of the wrong kind, no imgBoard",
         cardFile({{"imgBgBoard", "image"}, {"imgCardBg", "image"}, {"txtNum", "image"}}),
         {"txtNum", "imgBoard"}},
        {"not JSON", "{ this is not a scene", {"imgCardBg", "txtNum", "imgBgBoard", "imgBoard"}},
    };
    auto& files = engine::FileUtils::getInstance();
    // A copy, not a reference, so it still holds the original paths after the cases have changed
    // them.
    const auto paths = files.getSearchPaths();
    engine::setLogCaptureEnabled(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = katest::makeTempDir();
        ASSERT_TRUE(engine::FileUtils::createDirectory(dir + "/csb"));
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the card reads the file.
        std::ofstream(dir + "/csb/CardNode.csb") << c.file;
        // Going back to the original paths first drops the directory of the previous case, so each
        // card sees only its own damaged file.
        files.setSearchPaths(paths);
        files.addSearchPath(dir, true);
        // The result is thrown away on purpose: this empties the capture, so the log read below
        // holds only what making this card wrote.
        engine::takeLogCapture();

        CCard* card = makeCard(CARD_NUM_2);
        ASSERT_NE(card, nullptr);
        const std::string log = engine::takeLogCapture();
        for (const std::string& name : c.missing) {
            // The quotes are part of the search, so the whole widget name has to appear and not
            // just a longer name that contains it.
            EXPECT_NE(log.find("\"" + name + "\""), std::string::npos) << log;
        }
        EXPECT_EQ(card->getTxtNum()->getName(), "txtNum");
        EXPECT_EQ(card->getCardBg()->getName(), "imgCardBg");
        for (int kind = CARD_NUM_BASE; kind <= CARD_NUM_BOMB; ++kind) {
            card->setCarThemeAndNum(kind % 10, static_cast<CardNum>(kind));
        }
        card->setCarNum(CARD_NUM_2048);
        card->placeAction();
        card->diedAction();
        katest::stepSeconds(3.2);
        card->died();
    }
    engine::setLogCaptureEnabled(false);
    files.setSearchPaths(paths);
}

} // namespace
