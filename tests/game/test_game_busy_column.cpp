// A placement on a column whose move is still playing: the model takes it at once, the card
// waits above the column and lands when the move ends, then plays its own chain. Every way of
// placing, at every moment of the running move, must end on the model's board.
#include "test_game_screen.h"

#include "engine/app/Runtime.h"
#include "engine/ui/ImageView.h"

#include <SDL.h>

#include <cctype>
#include <functional>
#include <ostream>

namespace katest {
namespace {

using engine::TouchKind;
using engine::Vec2;

struct BusyCase {
    const char* name;
    std::vector<int> column; // column 0 before the first placement, slot 1 first
    int first;               // the card whose move runs
    int second;              // the card placed on the same column while it runs
    std::vector<int> resting;
};

// Named in failure messages by its name alone (the test library looks for this name).
// NOLINTNEXTLINE(readability-identifier-naming)
void PrintTo(const BusyCase& c, std::ostream* out) {
    *out << c.name;
}

// The second card merges with what the first move leaves where it can, so its own chain plays
// after the running one.
const std::vector<BusyCase> kBusyCases = {
    {"one merge", {k8}, k8, k16, {k32}},
    {"a chain of 2", {k8, k4}, k4, k16, {k32}},
    {"a chain of 3", {k16, k8, k4}, k4, k32, {k64}},
    {"a chain of 5", {k64, k32, k16, k8, k4}, k4, k128, {k256}},
    {"a 2048 clear", {k1024}, k1024, k2, {k2}},
    {"a bomb", {k2, k4, k8, k16, k32, k64}, kBomb, k2, {k2}},
};

constexpr int kPlaceAtFrames[] = {1, 5, 10, 20, 40};

class GameBusyColumnTest : public GameScreenTest {
protected:
    using Way = std::function<void()>;

    static void key(const std::string& name) {
        EXPECT_TRUE(engine::Runtime::getInstance().sendKey(name)) << name;
        stepFrames(1);
    }

    std::vector<std::pair<const char*, Way>> ways() {
        engine::Runtime& runtime = engine::Runtime::getInstance();
        const auto strip = [this] {
            const engine::Rect r = m_screen->columnStrip(0);
            return fingerFor({r.getMidX(), r.getMidY()});
        };
        return {
            {"a finger's drag onto the top card",
             [this] {
                 const engine::Rect hit = m_screen->getTopCard(0)->getTouchRect();
                 drag(worldCentre(m_screen->getPanCurrent()), fingerFor({hit.getMidX(), hit.getMidY()}));
             }},
            {"a mouse drag over the strip",
             [&runtime, this, strip] {
                 runtime.touchDown(worldCentre(m_screen->getPanCurrent()), TouchKind::MOUSE);
                 runtime.touchMove(strip(), TouchKind::MOUSE);
                 runtime.touchUp(strip(), TouchKind::MOUSE);
             }},
            {"a finger's tap", [&runtime, strip] { runtime.touchDown(strip()), runtime.touchUp(strip()); }},
            {"a click",
             [&runtime, strip] {
                 runtime.touchDown(strip(), TouchKind::MOUSE);
                 runtime.touchUp(strip(), TouchKind::MOUSE);
             }},
            {"the key 1 (delivered with the next frame)",
             [&runtime] {
                 EXPECT_TRUE(runtime.sendKey("1"));
                 stepFrames(1);
             }},
        };
    }

    // The model's column, slot 1 first.
    std::vector<int> modelKinds(int column = 0) const {
        std::vector<int> kinds;
        const rules::Board& board = m_screen->model().board();
        for (int s = 1; s <= board.top(column); ++s) {
            kinds.push_back(board.at(column, s).kind);
        }
        return kinds;
    }

    void placeWhileBusy(const BusyCase& c, int frames, const Way& way) {
        startScreenEnvironment(750, 1334);
        seedGame({c.column, {k128}}, c.first, c.second);
        openScreen();
        dragToColumn(0);
        stepFrames(frames);
        ASSERT_EQ(currentKind(), c.second);
        way();
        EXPECT_NE(currentKind(), c.second) << "the card is taken";
        EXPECT_EQ(m_screen->getRefusalText(), "");
        EXPECT_EQ(modelKinds(), c.resting);
        stepSeconds(4.0);
        EXPECT_EQ(columnKinds(0), c.resting) << "the board rests as the model has it";
        EXPECT_TRUE(m_screen->getWaitingCards(0).empty());
        EXPECT_FALSE(m_screen->isColumnBusy(0));
        EXPECT_EQ(game().getScore(), m_screen->model().counters().score) << "every link counted once";
        EXPECT_FALSE(m_screen->isGameEnded());
    }
};

class BusyColumnCases : public GameBusyColumnTest, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(BusyColumnCases, APlacementAtAnyMomentIsTakenAndRestsAsTheModel) {
    for (const int frames : kPlaceAtFrames) {
        for (const auto& [wayName, way] : ways()) {
            SCOPED_TRACE(std::string(wayName) + " at frame " + std::to_string(frames));
            placeWhileBusy(GetParam(), frames, way);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Moves, BusyColumnCases, ::testing::ValuesIn(kBusyCases),
                         [](const ::testing::TestParamInfo<BusyCase>& param) {
                             std::string name = param.param.name;
                             for (char& ch : name) {
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) != 0 ? ch : '_';
                             }
                             return name;
                         });

// Two cards placed on a running chain (the busy column lights up under the drag) wait above it,
// oldest lowest, and land in order; the undo takes nothing back while they wait.
TEST_F(GameBusyColumnTest, WaitingCardsStandAboveTheColumnAndLandInOrder) {
    seedGame({{k8, k4}, {k128}}, k4, k2);
    seedInts({{"KA_UNDO", 2}});
    openScreen();
    dragToColumn(0);
    stepFrames(2);
    engine::Runtime& runtime = engine::Runtime::getInstance();
    const engine::Rect strip = m_screen->columnStrip(0);
    const Vec2 over = fingerFor({strip.getMidX(), strip.getMidY()});
    runtime.touchDown(worldCentre(m_screen->getPanCurrent()), TouchKind::MOUSE);
    runtime.touchMove(over, TouchKind::MOUSE);
    EXPECT_TRUE(m_screen->getTopCard(0)->getBoard()->isVisible()) << "the busy column lights up";
    runtime.touchUp(over, TouchKind::MOUSE);
    const int third = currentKind();
    key("1");
    const std::vector<CCard*> waiting = m_screen->getWaitingCards(0);
    ASSERT_EQ(waiting.size(), 2U);
    EXPECT_EQ(waiting[0]->getNum(), k2);
    EXPECT_EQ(waiting[1]->getNum(), third);
    const float highest = card(0, 3)->getPosition().y;
    EXPECT_LT(waiting[0]->getPosition().y, highest) << "below the screen's y means above in the column";
    EXPECT_LT(waiting[1]->getPosition().y, waiting[0]->getPosition().y);
    EXPECT_GT(waiting[0]->getLocalZOrder(), card(0, 3)->getLocalZOrder());

    EXPECT_EQ(store().getStringForKey("KA_GAME_CARDS", ""), m_screen->model().boardText())
        << "the save holds the waiting cards where they will rest";
    key("u");
    EXPECT_EQ(game().getUndoNum(), 2) << "nothing is taken back while the card waits";
    EXPECT_EQ(m_screen->getWaitingCards(0).size(), 2U);

    stepSeconds(4.0);
    EXPECT_TRUE(m_screen->getWaitingCards(0).empty());
    EXPECT_EQ(columnKinds(0), modelKinds());
}

// A held key repeats in the platform's events; only the press places a card, and the next press
// places the next card, however soon.
TEST_F(GameBusyColumnTest, AHeldKeyPlacesOneCardAndEachPressItsOwn) {
    seedGame({{k8}, {k128}}, k8, k16);
    openScreen();
    const auto pushKey = [](Uint32 type, Uint8 repeat) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = SDLK_1;
        event.key.repeat = repeat;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&event);
    };
    pushKey(SDL_KEYDOWN, 0);
    for (int i = 0; i < 5; ++i) {
        pushKey(SDL_KEYDOWN, 1);
    }
    pushKey(SDL_KEYUP, 0);
    stepFrames(1);
    EXPECT_EQ(modelKinds(), std::vector<int>{k16}) << "one card for one press";
    EXPECT_EQ(currentKind(), k16);
    pushKey(SDL_KEYDOWN, 0);
    pushKey(SDL_KEYUP, 0);
    stepFrames(1);
    EXPECT_EQ(modelKinds(), std::vector<int>{k32}) << "the second press lands on the running merge";
}

} // namespace
} // namespace katest
