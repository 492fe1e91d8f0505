// The discard area and the undo button through the real play screen: real drags onto the area,
// taps on the buttons, and rewarded videos reported the way the Java side reports them.
#include "test_game_screen.h"

#include "engine/audio/AudioEngine.h"

namespace katest {
namespace {

class GameDiscardUndoTest : public GameScreenTest {
protected:
    bool shown(const char* name) const { return find(name)->isVisible(); }
};

TEST_F(GameDiscardUndoTest, TwoDiscardsThenTheAreaSendsTheCardHome) {
    for (const bool video : {true, false}) {
        SCOPED_TRACE(video ? "with a video service" : "without a video service");
        startScreenEnvironment(750, 1334);
        if (video) {
            withVideoService();
        }
        seedGame({{k8}}, k2, k4);
        openScreen();
        struct Marks {
            bool half0, half1, video1, video2;
        };
        // Marks after 0, 1 and 2 discards; where there is a service a video is always available.
        const Marks expected[] = {
            {false, false, false, false}, {true, false, video, false}, {true, true, video, video}};
        EXPECT_FALSE(shown("imgHalfUsed0"));
        EXPECT_FALSE(shown("imgHalfUsed1"));
        for (int used = 1; used <= 2; ++used) {
            SCOPED_TRACE("discards used: " + std::to_string(used));
            const CCard* next = m_screen->getNextCard();
            dragToDiscard();
            EXPECT_EQ(engine::AudioEngine::getInstance()->getLastEffectFile(), "DiscardWoosh.wav");
            EXPECT_EQ(game().getDropCapacity(), 2 - used);
            const Marks& m = expected[used];
            EXPECT_EQ(shown("imgHalfUsed0"), m.half0);
            EXPECT_EQ(shown("imgHalfUsed1"), m.half1);
            EXPECT_EQ(shown("dropVideo1"), m.video1);
            EXPECT_EQ(shown("dropVideo2"), m.video2);
            EXPECT_FALSE(shown("imgDropBoard"));
            stepFrames(11);
            EXPECT_NE(m_screen->getCurrentCard(), next) << "the card is still flying for 0.2 s";
            stepFrames(1);
            EXPECT_EQ(m_screen->getCurrentCard(), next);
            EXPECT_TRUE(currentPanelAtHome());
        }
        const CCard* current = m_screen->getCurrentCard();
        dragToDiscard();
        EXPECT_EQ(m_screen->getRefusalText(), "No discards left");
        stepFrames(kRefusalFrames);
        EXPECT_EQ(m_screen->getCurrentCard(), current);
        EXPECT_TRUE(currentPanelAtHome());
        EXPECT_EQ(game().getDropCapacity(), 0);
        EXPECT_EQ(columnKinds(0), std::vector<int>{k8});
        closeScreen();
    }
}

// A tap on the area discards while discards remain; with none left it offers a video where
// there is a video service (each watched video adds one) and says why not where there is none.
TEST_F(GameDiscardUndoTest, TapOnTheAreaDiscardsOrOffersAVideo) {
    const struct {
        bool video;
        int capacity;
        int afterTap;
        int afterVideo;
        const char* notice;
    } cases[] = {
        {true, 2, 1, 1, ""}, {true, 1, 0, 0, ""}, {true, 0, 0, 1, ""}, {false, 0, 0, 0, "No discards left"}};
    for (const auto& c : cases) {
        SCOPED_TRACE("capacity " + std::to_string(c.capacity) + (c.video ? ", video" : ", no video"));
        startScreenEnvironment(750, 1334);
        if (c.video) {
            withVideoService();
        }
        seedGame({}, k2, k4);
        seedInts({{"KA_GAME_DROP", c.capacity}});
        openScreen();
        const int current = currentKind();
        tapDiscardArea();
        EXPECT_EQ(game().getDropCapacity(), c.afterTap);
        EXPECT_EQ(m_screen->getRefusalText(), c.notice);
        stepSeconds(0.5);
        EXPECT_EQ(currentKind() == current, c.afterTap == c.capacity) << "a discard deals the next card";
        videoWatched();
        EXPECT_EQ(game().getDropCapacity(), c.afterVideo);
        EXPECT_EQ(store().getIntegerForKey("KA_GAME_DROP", -1), c.afterVideo);
        EXPECT_EQ(shown("imgHalfUsed0"), c.afterVideo < 2);
        closeScreen();
    }
}

struct UndoCase {
    const char* name;
    std::vector<int> column;
    int placed;                 // the current card dragged onto column 0
    int undos;                  // undos before
    int back;                   // the card that comes back into the hand
    std::vector<int> afterUndo; // column 0 after the undo
    int points;                 // kept by the undo
    bool discardFirst;          // a discard between the placement and the undo
};

// The card placed comes back into the hand, the hand goes to the next panel and the card dealt
// meanwhile is thrown away; points and merged kinds stay.
TEST_F(GameDiscardUndoTest, UndoTakesBackTheLastPlacement) {
    const std::vector<UndoCase> cases = {
        {"after a merge", {k2, k4}, k4, 1, k8, {k2}, 80, false},
        {"after a plain placement", {k2}, k4, 1, k4, {k2}, 0, false},
        {"after a placement and a discard", {k2}, k4, 1, k4, {k2}, 0, true},
    };
    for (const UndoCase& c : cases) {
        SCOPED_TRACE(c.name);
        startScreenEnvironment(750, 1334);
        seedGame({c.column}, c.placed, k16);
        seedInts({{"KA_UNDO", c.undos}});
        openScreen();
        dragToColumn(0);
        stepSeconds(1.2);
        if (c.discardFirst) {
            dragToDiscard();
            stepSeconds(0.5);
        }
        CCard* hand = m_screen->getCurrentCard();
        CCard* dealt = m_screen->getNextCard();
        tapUndo();
        EXPECT_EQ(engine::AudioEngine::getInstance()->getLastEffectFile(), "button.mp3");
        EXPECT_EQ(currentKind(), c.back);
        EXPECT_EQ(m_screen->getNextCard(), hand);
        EXPECT_NE(dealt->getParent(), m_screen->getPanNext()) << "the dealt card is gone";
        EXPECT_EQ(columnKinds(0), c.afterUndo);
        EXPECT_EQ(m_screen->getTopCard(0)->getNum(), c.afterUndo.back());
        EXPECT_EQ(game().getScore(), c.points);
        EXPECT_EQ(game().getUndoNum(), c.undos - 1);
        EXPECT_EQ(textOf("txtUndoNum"), std::to_string(c.undos - 1));

        tapUndo(); // one placement, one undo
        EXPECT_EQ(columnKinds(0), c.afterUndo);
        EXPECT_EQ(currentKind(), c.back);
        EXPECT_EQ(game().getUndoNum(), c.undos - 1);

        dragToColumn(1); // the card taken back plays again
        EXPECT_EQ(columnKinds(1), std::vector<int>{c.back});
        closeScreen();
    }
}

// With no undos left the button offers a video; the watched video undoes without spending.
TEST_F(GameDiscardUndoTest, VideoStandsInForAnUndo) {
    withVideoService();
    seedGame({{k2}}, k4, k16);
    seedInts({{"KA_UNDO", 0}});
    openScreen();
    EXPECT_FALSE(shown("imgFree")) << "nothing to take back yet";
    EXPECT_EQ(textOf("txtUndoNum"), "0");
    dragToColumn(0);
    EXPECT_TRUE(shown("imgFree"));
    EXPECT_FALSE(shown("imgUndo"));
    EXPECT_FALSE(shown("txtUndoNum"));
    stepSeconds(0.5);
    tapUndo();
    EXPECT_EQ(columnKinds(0), (std::vector<int>{k2, k4})) << "nothing happens before the video";
    videoWatched();
    EXPECT_EQ(columnKinds(0), std::vector<int>{k2});
    EXPECT_EQ(currentKind(), k4);
    EXPECT_EQ(game().getUndoNum(), 0);
    EXPECT_FALSE(shown("imgFree"));
    EXPECT_TRUE(shown("txtUndoNum"));
}

// An undo takes back only a card that rests on the board; otherwise nothing is spent.
TEST_F(GameDiscardUndoTest, UndoDoesNothingWithoutACardAtRest) {
    const struct {
        const char* name;
        std::vector<int> column;
        int placed;
        double wait;      // seconds after the drop
        bool resumedOnly; // press before any placement of the resumed game
    } cases[] = {
        {"resumed game", {k2}, k4, 0.0, true},
        {"merging", {k8, k4}, k4, 0.3, false},
        {"between two links", {k8, k4}, k4, 0.6, false},
        {"cleared by a 2048", {k1024}, k1024, 2.0, false},
        {"taken by its bomb", {k2, k4}, kBomb, 0.3, false},
        {"gone with its bomb", {k2, k4}, kBomb, 1.5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startScreenEnvironment(750, 1334);
        seedGame({c.column}, c.placed, k16);
        seedInts({{"KA_UNDO", 2}});
        openScreen();
        if (!c.resumedOnly) {
            dragToColumn(0);
            stepSeconds(c.wait);
        }
        const std::vector<int> before = columnKinds(0);
        const int current = currentKind();
        tapUndo();
        EXPECT_EQ(game().getUndoNum(), 2);
        EXPECT_EQ(columnKinds(0), before);
        EXPECT_EQ(currentKind(), current);
        closeScreen();
    }
}

} // namespace
} // namespace katest
