// Placing and merging through the real play screen: drags from the current-card panel onto a
// column, frames stepped at 1/60 s, timings checked on the frame they fall on.
#include "test_game_screen.h"

#include "engine/ui/ImageView.h"

#include "engine/audio/AudioEngine.h"
#include "engine/ui/Widget.h"

#include <algorithm>

namespace katest {
namespace {

const std::vector<int> kFullMixed = {k64, k32, k64, k32, k64, k32, k64, k32}; // eight cards, no pair

std::vector<int> plus(std::vector<int> kinds, std::initializer_list<int> more) {
    kinds.insert(kinds.end(), more);
    return kinds;
}

std::string lastEffect() {
    return engine::AudioEngine::getInstance()->getLastEffectFile();
}

struct PlaceCase {
    const char* name;
    std::vector<int> column; // column 0 before the drop, slot 1 first
    int current;
    bool accepted;              // the card left the hand
    std::vector<int> afterward; // column 0 once every animation is over
    int points;
};

class GamePlaceTest : public GameScreenTest {};

TEST_F(GamePlaceTest, DropOutcomesByColumnAndCard) {
    const std::vector<PlaceCase> cases = {
        {"2 on a 4 bounces and scores nothing", {k4}, k2, true, {k4, k2}, 0},
        {"4, 2 then a 2 chains twice", {k4, k2}, k2, true, {k8}, 40 + 160},
        {"slot 9 refuses a 2 on a 4", plus(kFullMixed, {k4}), k2, false, plus(kFullMixed, {k4}), 0},
        {"slot 9 takes the same kind", plus(kFullMixed, {k4}), k4, true, plus(kFullMixed, {k8}), 80},
        {"slot 9 takes a wild", plus(kFullMixed, {k4}), kWild, true, plus(kFullMixed, {k8}), 80},
        {"slot 9 takes a bomb", plus(kFullMixed, {k4}), kBomb, true, {}, 0},
        {"a wild on an empty column is a 64", {}, kWild, true, {k64}, 0},
        {"a wild on a 512 makes a 1024", {k256, k512}, kWild, true, {k256, k1024}, 10240},
        {"a wild's chain goes on into a 2048", {k1024, k512}, kWild, true, {}, 10240 + 40960},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        startScreenEnvironment(750, 1334);
        seedGame({c.column, {k128}}, c.current, k16);
        openScreen();
        dragToColumn(0);
        if (!c.accepted) {
            EXPECT_EQ(m_screen->getRefusalText(), "Column full");
            stepFrames(kRefusalFrames); // the card flies home with a shake
        }
        EXPECT_EQ(currentPanelAtHome(), true);
        EXPECT_EQ(currentKind(), c.accepted ? k16 : c.current);
        stepSeconds(3.0);
        EXPECT_EQ(columnKinds(0), c.afterward);
        EXPECT_EQ(columnKinds(1), std::vector<int>{k128});
        EXPECT_EQ(game().getScore(), c.points);
        EXPECT_FALSE(m_screen->isGameEnded());
        closeScreen();
    }
}

// 4, 2 and a 2: the links' middle at 0.38 s and end at 0.56 s, the second link scoring 160
// and showing the "x2" pop in the second chain colour.
TEST_F(GamePlaceTest, ChainLinksRunOnTheirFrames) {
    seedGame({{k4, k2}}, k2, k16);
    openScreen();
    dragToColumn(0);
    CCard* placed = card(0, 3);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(lastEffect(), "Outerglow4.wav");
    EXPECT_EQ(game().getScore(), 40); // a link scores when it starts
    EXPECT_FALSE(placed->isCardMoveIn(placed->getPosition()));

    stepFrames(22); // 0.367 s
    EXPECT_EQ(card(0, 3), placed);
    stepFrames(1); // 0.383 s: callback A, the placed card takes the lower slot
    EXPECT_EQ(card(0, 2), placed);
    EXPECT_EQ(card(0, 3), nullptr);
    EXPECT_EQ(placed->getNum(), k4);
    EXPECT_EQ(placed->getLocalZOrder(), 102);
    stepFrames(10); // 0.55 s
    EXPECT_EQ(game().getScore(), 40);
    stepFrames(1); // 0.567 s: callback B, the next link starts
    EXPECT_EQ(lastEffect(), "MergeCards4.wav");
    EXPECT_EQ(game().getScore(), 40 + 160);
    EXPECT_EQ(m_screen->getChainCount(0), 2);
    EXPECT_EQ(find("mPanMergedPop"), nullptr) << "no pop for the first link";

    stepFrames(33); // 1.117 s: the second link's end
    EXPECT_EQ(find("mPanMergedPop"), nullptr);
    EXPECT_FALSE(card(0, 0)->getCardBg()->isVisible()) << "no empty-slot outline under the growing card";
    stepFrames(1);
    EXPECT_TRUE(card(0, 0)->getCardBg()->isVisible());
    engine::Node* pop = find("mPanMergedPop");
    ASSERT_NE(pop, nullptr);
    ASSERT_NE(pop->getParent(), nullptr);
    EXPECT_EQ(pop->getParent()->getParent(), m_screen->getPanGame()) << "in its holder on the board";
    EXPECT_EQ(pop->getParent()->getLocalZOrder(), 2000);
    EXPECT_EQ(textOf("txtMergedPopNum"), "x2");
    EXPECT_EQ(findAs<engine::Text>("txtMergedPopNum")->getTextColor(), engine::Color4B::WHITE);
    const engine::Color3B tint = pop->getChildByName("mPanMergedBg")->getColor();
    EXPECT_EQ(tint, (engine::Color3B{255, 131, 21}));
    EXPECT_EQ(card(0, 1), placed);
    EXPECT_EQ(placed->getNum(), k8);
    EXPECT_EQ(m_screen->getChainCount(0), 0) << "the chain ended on the base card";
    EXPECT_TRUE(placed->isCardMoveIn(placed->getPosition()));

    stepSeconds(1.6); // the pop rises and fades for 1.5 s, then goes
    EXPECT_EQ(find("mPanMergedPop"), nullptr);
}

// The profile is credited from the model's links only, one link at a time as each starts: at
// every frame of a three-link chain the profile's score is the model's links played so far, the
// shown score never runs ahead of it, and the level rises on the frame of the link that fills
// the bar, not at the placement.
TEST_F(GamePlaceTest, AChainCreditsTheProfileLinkByLinkFromTheModel) {
    seedGame({{k8, k4, k2}}, k2, k16);
    seedInts({{"KA_EXP", KaCardGame::getLvExp(20) - 100}});
    openScreen();
    rules::Game preview = m_screen->model();
    rules::Events events;
    ASSERT_TRUE(preview.place(0, events));
    std::vector<int> reached{game().getScore()}; // the profile's score after each link
    int levelUpAt = -1;
    for (const rules::Event& event : events) {
        if (event.type == rules::EventType::Link) {
            if (event.levelUp) {
                levelUpAt = static_cast<int>(reached.size());
            }
            reached.push_back(reached.back() + event.points);
        }
    }
    ASSERT_EQ(reached.size(), 4u);
    ASSERT_EQ(levelUpAt, 2) << "the second link fills the bar";

    dragToColumn(0);
    const int modelScore = m_screen->model().counters().score;
    ASSERT_EQ(modelScore, reached.back()) << "the model is at rest at once";
    std::size_t credited = 0;
    for (int frame = 0; frame < 240; ++frame) {
        SCOPED_TRACE(frame);
        const auto at = std::find(reached.begin(), reached.end(), game().getScore());
        ASSERT_NE(at, reached.end()) << "a score no prefix of the links gives";
        const auto links = static_cast<std::size_t>(at - reached.begin());
        ASSERT_GE(links, credited);
        ASSERT_LE(links, credited + 1) << "two links credited on one frame";
        credited = links;
        EXPECT_LE(m_screen->getShownScore(), game().getScore());
        EXPECT_EQ(game().getLevel(), static_cast<int>(links) >= levelUpAt ? 21 : 20);
        stepFrames(1);
    }
    EXPECT_EQ(credited, 3u);
    EXPECT_EQ(game().getScore(), modelScore);
    EXPECT_EQ(m_screen->getShownScore(), modelScore);
    EXPECT_EQ(game().getExp(), m_screen->model().counters().exp);
}

// A 1024 on a 1024: the 2048 forms at 0.56 s; the column goes 1.2 s later and the counter
// counts it, reopens the column and refills the discards 1.9 s after it formed.
TEST_F(GamePlaceTest, A2048ClearsItsColumnAndRefillsTheDiscards) {
    seedGame({{k16, k1024}, {k8}}, k1024, k2);
    seedInts({{"KA_GAME_DROP", 0}});
    openScreen();
    EXPECT_FALSE(find("panKa2048")->isVisible()) << "hidden while the count is 0";
    EXPECT_TRUE(find("imgHalfUsed1")->isVisible());
    dragToColumn(0);
    CCard* base = card(0, 0);
    stepFrames(34); // 0.567 s: the 2048 is made
    EXPECT_EQ(lastEffect(), "2048Success2.wav");
    EXPECT_EQ(m_screen->getTopCard(0), base);
    EXPECT_EQ(card(0, 2)->getNum(), k2048);
    EXPECT_TRUE(find("panKa2048")->isVisible());

    stepFrames(71);
    EXPECT_EQ(columnKinds(0), (std::vector<int>{k16, k2048}));
    stepFrames(1); // 1.2 s after the 2048
    EXPECT_EQ(columnKinds(0), std::vector<int>{});
    EXPECT_EQ(card(0, 0), base);
    EXPECT_FALSE(base->isCardMoveIn(base->getPosition()));
    EXPECT_EQ(game().getKa2048Count(), 0);

    stepFrames(41);
    EXPECT_EQ(game().getKa2048Count(), 0);
    EXPECT_EQ(game().getDropCapacity(), 0);
    stepFrames(1); // 1.9 s after the 2048
    EXPECT_EQ(game().getKa2048Count(), 1);
    EXPECT_EQ(textOf("txtMergedNum"), "x1");
    EXPECT_EQ(game().getDropCapacity(), 2);
    EXPECT_FALSE(find("imgHalfUsed0")->isVisible());
    EXPECT_FALSE(find("imgHalfUsed1")->isVisible());
    EXPECT_TRUE(base->isCardMoveIn(base->getPosition()));
    EXPECT_EQ(game().getScore(), 20480); // the clear itself scores nothing

    stepSeconds(1.0);
    EXPECT_TRUE(find("panKa2048")->isVisible());
    EXPECT_EQ(find("panKa2048")->getScale(), 1.f);
    dragToColumn(0); // the column takes cards again
    EXPECT_EQ(columnKinds(0), std::vector<int>{k2});
}

// A bomb in slot 7: each card turns from 0, 0.2 … 1.2 s (a turn starts at -180 degrees) and goes 0.5 s after
// its turn starts; the column opens again at 1.9 s, when a card placed on it meanwhile lands.
TEST_F(GamePlaceTest, ABombTakesItsColumnCardByCard) {
    seedGame({{k2, k4, k8, k16, k32, k64}, {k4}}, kBomb, k2);
    openScreen();
    dragToColumn(0);
    EXPECT_EQ(lastEffect(), "BombCardExplosion.wav");
    CCard* base = card(0, 0);
    EXPECT_EQ(m_screen->getTopCard(0), base);
    std::vector<CCard*> cards;
    for (int s = 1; s <= 7; ++s) {
        cards.push_back(card(0, s));
    }
    const int startScore = game().getScore();

    for (int frame = 1; frame <= 114; ++frame) {
        stepFrames(1);
        for (int s = 7; s >= 1; --s) {
            const int turnStarts = (7 - s) * 12; // 0.2 s = 12 frames
            const bool turning = frame >= turnStarts;
            const bool gone = frame >= turnStarts + 30; // 0.5 s = 30 frames
            SCOPED_TRACE("frame " + std::to_string(frame) + ", slot " + std::to_string(s));
            EXPECT_EQ(card(0, s) == cards[static_cast<std::size_t>(s - 1)], !gone);
            if (!gone) {
                EXPECT_EQ(cards[static_cast<std::size_t>(s - 1)]->getFlipAngle() != 0.f, turning);
            }
        }
        EXPECT_EQ(base->isCardMoveIn(base->getPosition()), frame >= 114);
        if (frame == 6) {
            dragToColumn(0); // taken: it waits above the column for the bomb to end
            EXPECT_EQ(m_screen->getWaitingCards(0).size(), 1U);
            dragToColumn(1);
            EXPECT_EQ(columnKinds(1).size(), 2U);
        }
        EXPECT_EQ(m_screen->getWaitingCards(0).empty(), frame < 6 || frame >= 114) << "frame " << frame;
    }
    EXPECT_EQ(columnKinds(0), std::vector<int>{k2});
    EXPECT_EQ(game().getScore(), startScore);
    EXPECT_FALSE(m_screen->isGameEnded());
}

TEST_F(GamePlaceTest, MergingTwoUndoItemsGivesTwoUndos) {
    seedGame({{k4}}, k4, k2);
    seedInts({{"KA_UNDO", 3}});
    openScreen();
    m_screen->addUndoItem(0, 1);
    m_screen->addUndoItem(-1, 0);
    dragToColumn(0);
    EXPECT_EQ(game().getUndoNum(), 3);
    stepFrames(23);
    EXPECT_EQ(game().getUndoNum(), 5);
    EXPECT_EQ(textOf("txtUndoNum"), "5");
    EXPECT_FALSE(card(0, 1)->hasBackItem());
}

// A drag that ends over nothing changes nothing.
TEST_F(GamePlaceTest, ADropOverNothingChangesNothing) {
    seedGame({{k8}, {k2}, {k16}}, k8, k4);
    openScreen();
    const int kind = currentKind();
    drag(worldCentre(m_screen->getPanCurrent()), fingerFor(engine::Vec2(375.f, 700.f)));
    EXPECT_TRUE(currentPanelAtHome());
    EXPECT_EQ(currentKind(), kind);
    EXPECT_FALSE(find("imgDropBoard")->isVisible());
}

} // namespace
} // namespace katest
