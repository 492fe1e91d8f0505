// The draw of a dealt card's kind, with the uniform value injected, at the score and level
// thresholds that open the 64, wild and bomb bands.

#include "GameContext.h"
#include "KaCardGame.h"
#include "game/rules/Deal.h"

#include "engine/app/Engine.h"
#include "engine/base/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "support/GameSession.h"
#include "support/Headless.h"

#include <gtest/gtest.h>

#include <memory>

#include <map>
#include <set>
#include <vector>

namespace {

class DealTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_engine.files().setWritablePath(katest::makeTempDir());
        katest::relaunchGame(m_game);
    }

    // A profile whose running game stands at `score` points on `level`.
    KaCardGame* profileAt(int score, int level) {
        katest::relaunchGame(m_game);
        engine::SettingsStore* store = engine::SettingsStore::getInstance();
        store->setIntegerForKey("KA_SCORE", score);
        store->setIntegerForKey("KA_LV", level);
        return KaCardGame::getInstance();
    }

    std::map<int, int> countsOverAllDraws(const KaCardGame& game) {
        std::map<int, int> counts;
        for (int a = 0; a < 1000; ++a) {
            ++counts[game.nextCard(a)];
        }
        return counts;
    }

    engine::Engine m_engine;             // an empty settings store in a folder of its own
    std::unique_ptr<GameContext> m_game; // dropped before the engine context it lives in
};

struct DrawCase {
    int a;
    int score;
    int level;
    CardNum kind;
};

TEST_F(DealTest, BandEdgesDependOnScoreAndLevel) {
    const std::vector<DrawCase> cases = {
        {0, 0, 1, CARD_NUM_2},       {99, 0, 1, CARD_NUM_2},      {100, 0, 1, CARD_NUM_4},
        {249, 0, 1, CARD_NUM_4},     {250, 0, 1, CARD_NUM_8},     {430, 0, 1, CARD_NUM_16},
        {619, 0, 1, CARD_NUM_16},    {620, 0, 1, CARD_NUM_32},    {799, 0, 1, CARD_NUM_32},
        {800, 4000, 1, CARD_NUM_2},  {989, 4000, 1, CARD_NUM_32}, {800, 4001, 1, CARD_NUM_64},
        {989, 4001, 1, CARD_NUM_64}, {990, 4001, 2, CARD_NUM_2},  {990, 0, 3, CARD_NUM_WILD},
        {994, 0, 3, CARD_NUM_WILD},  {995, 0, 3, CARD_NUM_2},     {999, 0, 3, CARD_NUM_32},
        {995, 0, 4, CARD_NUM_BOMB},  {999, 0, 4, CARD_NUM_BOMB},  {990, 9000, 4, CARD_NUM_WILD},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "a " << c.a << " score " << c.score << " level " << c.level);
        EXPECT_EQ(profileAt(c.score, c.level)->nextCard(c.a), c.kind);
    }
}

TEST_F(DealTest, WeightsOverAllThousandValues) {
    const std::map<int, int> early = {{1, 140}, {2, 190}, {3, 220}, {4, 230}, {5, 220}};
    EXPECT_EQ(countsOverAllDraws(*profileAt(4000, 2)), early);
    const std::map<int, int> late = {{1, 100}, {2, 150}, {3, 180}, {4, 190},
                                     {5, 180}, {6, 190}, {15, 5},  {16, 5}};
    EXPECT_EQ(countsOverAllDraws(*profileAt(4001, 4)), late);
    // High score but level 3: the bomb band falls back to the numbered cards.
    const std::map<int, int> wildOnly = {{1, 101}, {2, 151}, {3, 181}, {4, 191}, {5, 181}, {6, 190}, {15, 5}};
    EXPECT_EQ(countsOverAllDraws(*profileAt(5000, 3)), wildOnly);
}

TEST_F(DealTest, RandomDrawsStayInsideTheDealtKinds) {
    KaCardGame* game = profileAt(0, 1);
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
        seen.insert(game->nextCard(KaCardGame::dealRandom().below(1000)));
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5}));
    for (int i = 0; i < 1000; ++i) {
        const int value = KaCardGame::randomInt(0, 99);
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 99);
    }
}

} // namespace
