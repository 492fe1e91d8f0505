// The player's statistics: what scripted games on the real play screen leave in them (a chain
// of five, a 2048, a bomb, a wild, finished games), what a killed process leaves in the store,
// the list of final scores and its damaged forms, and the statistics screen's chart.
#include "test_game_screen.h"

#include "game/Statistics.h"
#include "ui/PauseLayer.h"
#include "ui/StatsLayer.h"

#include "engine/io/SettingsStore.h"

#include <string>
#include <vector>

namespace {

using namespace katest;

const std::vector<int> kNine = {k64, k32, k64, k32, k64, k32, k64, k32, k16}; // top in slot 9

class StatisticsTest : public GameScreenTest {
protected:
    static Statistics& stats() { return *Statistics::getInstance(); }
    // The app is killed: nothing is flushed or closed; a second connection reads what the store
    // file holds at this moment.
    static int storedAfterKill(const std::string& key) {
        const std::unique_ptr<engine::SettingsStore> other =
            engine::SettingsStore::open(engine::FileUtils::getInstance().getWritablePath() + "settings.db");
        return other ? other->getIntegerForKey(key, -1) : -2;
    }
    void relaunchWith(const Columns& board, int current, int next) {
        closeScreen();
        seedGame(board, current, next);
        katest::relaunchGame(m_game);
        openScreen();
    }
};

TEST_F(StatisticsTest, ScriptedGamesCountChainCardBombWildAndFinishedGames) {
    // A chain of five: 4 onto 4, 8, 16, 32, 64 makes a 128. Then a 512 onto 512 over a 1024: a 2048.
    seedGame({{k64, k32, k16, k8, k4}, {k1024, k512}}, k4, k512);
    openScreen();
    dragToColumn(0);
    stepSeconds(3.0);
    EXPECT_EQ(stats().bestChain(), 5);
    EXPECT_EQ(stats().bestCard(), k128);
    dragToColumn(1);
    stepSeconds(4.0);
    EXPECT_EQ(stats().bestCard(), k2048);
    EXPECT_EQ(stats().bestChain(), 5);
    EXPECT_EQ(game().getKa2048Count(), 1);

    // A bomb and a wild from a saved game read anew: the figures so far came back from the store.
    relaunchWith({{k2}, {k4}, {k8}, {k16}}, kBomb, kWild);
    EXPECT_EQ(stats().bestChain(), 5);
    dragToColumn(2);
    stepSeconds(2.5);
    dragToColumn(3);
    stepSeconds(1.0);
    EXPECT_EQ(stats().bombs(), 1);
    EXPECT_EQ(stats().wilds(), 1);
    // Killed now: every move's figures are in the store, with the play time of the last save.
    EXPECT_EQ(storedAfterKill("KA_STAT_BEST_CHAIN"), 5);
    EXPECT_EQ(storedAfterKill("KA_STAT_BEST_CARD"), k2048);
    EXPECT_EQ(storedAfterKill("KA_STAT_BOMBS"), 1);
    EXPECT_EQ(storedAfterKill("KA_STAT_WILDS"), 1);
    EXPECT_GE(storedAfterKill("KA_STAT_SECONDS"), 2);
    EXPECT_EQ(storedAfterKill("KA_STAT_GAMES"), 0);

    // Two games that end on a discard: counted with their final scores, newest last.
    for (const int score : {340, 90}) {
        relaunchWith({kNine, kNine, kNine, kNine}, k2, k4);
        seedInts({{"KA_SCORE", score}});
        closeScreen();
        katest::relaunchGame(m_game);
        openScreen();
        dragToDiscard();
        stepFrames(12);
        ASSERT_TRUE(m_screen->isGameEnded());
    }
    EXPECT_EQ(stats().games(), 2);
    EXPECT_EQ(stats().lastScores(), (std::vector<int>{340, 90}));
    EXPECT_EQ(stats().average(), 215);
    EXPECT_EQ(storedAfterKill("KA_STAT_GAMES"), 2);
    closeScreen();
    katest::relaunchGame(m_game);
    EXPECT_EQ(store().getStringForKey("KA_STAT_LAST_SCORES", ""), "340,90");
}

TEST_F(StatisticsTest, LastScoresKeepTheNewestThirtyAndSkipDamagedPieces) {
    for (int i = 1; i <= 35; ++i) {
        stats().finishGame(i * 10);
    }
    stats().store();
    ASSERT_EQ(stats().lastScores().size(), 30u);
    EXPECT_EQ(stats().lastScores().front(), 60);
    EXPECT_EQ(stats().lastScores().back(), 350);
    EXPECT_EQ(stats().average(), (160 + 350) / 2); // the newest twenty: 160 … 350
    EXPECT_EQ(stats().games(), 35);

    const struct {
        const char* text;
        std::vector<int> scores;
    } cases[] = {
        {"", {}},
        {"5", {5}},
        {"1,x,,-5,7,2.5,8", {1, 7, 8}},
        {"99999999999999,3", {3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Statistics::readScores(c.text), c.scores);
    }
    std::string many;
    for (int i = 0; i < 40; ++i) {
        many += std::to_string(i) + ",";
    }
    EXPECT_EQ(Statistics::readScores(many).size(), 30u);
    EXPECT_EQ(Statistics::readScores(many).front(), 10);
}

TEST_F(StatisticsTest, ScreenShowsTheFiguresAndOneBarPerScore) {
    seedInts({{"KA_STAT_GAMES", 3}, {"KA_STAT_BEST_CARD", k1024}, {"KA_STAT_SECONDS", 3725}});
    store().setStringForKey("KA_STAT_LAST_SCORES", "100,400,0");
    katest::relaunchGame(m_game);
    engine::Scene* scene = engine::Scene::create();
    showScene(scene);
    StatsLayer* layer = StatsLayer::create();
    scene->addChild(layer);
    stepFrames(1);
    const auto text = [&](const std::string& name) {
        auto* found = dynamic_cast<engine::Text*>(findBelow(layer, name));
        return found != nullptr ? found->getString() : "<missing>";
    };
    EXPECT_EQ(text("txtValueGames"), "3");
    EXPECT_EQ(text("txtValueCard"), "1024");
    EXPECT_EQ(text("txtValueAverage"), "166");
    EXPECT_EQ(text("txtValueTime"), "1:02:05");
    EXPECT_EQ(text("txtStatBest"), "Best score");
    engine::Node* chart = findBelow(layer, "panChart");
    ASSERT_NE(chart, nullptr);
    const float top = findBelow(chart, "bar1")->getContentSize().height;
    EXPECT_GT(top, chart->getContentSize().height * 0.8f);
    EXPECT_FLOAT_EQ(findBelow(chart, "bar0")->getContentSize().height, top / 4.f);
    EXPECT_GT(findBelow(chart, "bar2")->getContentSize().height, 0.f); // a zero still shows
    EXPECT_EQ(findBelow(chart, "bar3"), nullptr);
}

// With 1, 5 and 30 games the bars stand on a baseline, centred and never slivers, the best
// game's score over its bar and inside the chart.
TEST_F(StatisticsTest, TheChartReadsWithFewAndManyGames) {
    for (const int games : {1, 5, 30}) {
        SCOPED_TRACE(std::to_string(games) + " games");
        std::string scores;
        for (int i = 0; i < games; ++i) {
            scores += std::to_string(100 + (i * 37 % 11) * 100 + (i == games / 2 ? 5000 : 0)) + ",";
        }
        store().setStringForKey("KA_STAT_LAST_SCORES", scores);
        katest::relaunchGame(m_game);
        engine::Scene* scene = engine::Scene::create();
        showScene(scene);
        StatsLayer* layer = StatsLayer::create();
        scene->addChild(layer);
        stepFrames(1);
        engine::Node* chart = findBelow(layer, "panChart");
        ASSERT_NE(chart, nullptr);
        const engine::Size size = chart->getContentSize();
        const engine::Node* baseline = findBelow(chart, "chartBaseline");
        ASSERT_NE(baseline, nullptr);
        EXPECT_FLOAT_EQ(baseline->getContentSize().width, size.width);
        const engine::Rect first = findBelow(chart, "bar0")->getBoundingBox();
        const engine::Rect last = findBelow(chart, "bar" + std::to_string(games - 1))->getBoundingBox();
        EXPECT_NEAR(first.getMinX(), size.width - last.getMaxX(), 1.f) << "centred";
        EXPECT_GE(first.size.width, 15.f);
        const auto* best = dynamic_cast<engine::Text*>(findBelow(chart, "txtChartBest"));
        ASSERT_NE(best, nullptr);
        const engine::Rect peak = findBelow(chart, "bar" + std::to_string(games / 2))->getBoundingBox();
        EXPECT_EQ(best->getString(), PauseLayer::scoreText(5000 + 100 + (games / 2 * 37 % 11) * 100));
        EXPECT_NEAR(best->getPositionX(), peak.getMidX(), 1.f);
        EXPECT_GT(best->getPositionY(), peak.getMaxY());
        EXPECT_LT(best->getPositionY() + best->getContentSize().height / 2.f, size.height + 1.f);
        layer->removeFromParent();
    }
}

} // namespace
