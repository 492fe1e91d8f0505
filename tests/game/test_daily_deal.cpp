// The daily deal: its first cards set by the date alone, its board and counters kept apart from
// the normal game's, its best and streak over scripted days, the date's command-line form, and
// the pause screen's way back to the menu between the two games.
#include "test_game_screen.h"

#include "game/DailyDeal.h"
#include "ui/MenuScene.h"
#include "ui/PauseLayer.h"

#include "engine/app/RunOptions.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace katest;

const std::vector<int> kNine = {k64, k32, k64, k32, k64, k32, k64, k32, k16}; // top in slot 9

class DailyDealTest : public GameScreenTest {
protected:
    void TearDown() override {
        engine::currentRunOptions().today.reset();
        game().setDaily(false);
        GameScreenTest::TearDown();
    }
    static void setToday(int date) { engine::currentRunOptions().today = date; }
    GameScene* openDaily() {
        game().setDaily(true);
        return openScreen();
    }
    // The first cards dealt for today in a fresh store, and the deal's state after them.
    std::string firstDeal() {
        startScreenEnvironment(750, 1334);
        openDaily();
        std::string deal = std::to_string(currentKind()) + "," + std::to_string(nextKind()) + "," +
                           store().getStringForKey("KA_DAILY_GAME_RANDOM", "");
        closeScreen();
        game().setDaily(false);
        return deal;
    }
    // A daily game in progress for today that ends on the next discard.
    static void seedEndingDailyGame(int date, int score) {
        store().setStringForKey("KA_DAILY_GAME_CARDS", boardText({kNine, kNine, kNine, kNine}));
        store().setStringForKey("KA_DAILY_GAME_RANDOM", "12345");
        seedInts({{"KA_DAILY_GAME_STATUS", 1},
                  {"KA_DAILY_GAME_CURRENT_CARD", k2},
                  {"KA_DAILY_GAME_NEXT_CARD", k4},
                  {"KA_DAILY_GAME_DROP", 2},
                  {"KA_DAILY_GAME_SCORE", score},
                  {"KA_DAILY_GAME_DATE", date}});
    }
    void finishDailyGame(int date, int score) {
        setToday(date);
        seedEndingDailyGame(date, score);
        katest::relaunchGame(m_game);
        openDaily();
        dragToDiscard();
        stepFrames(12);
        ASSERT_TRUE(m_screen->isGameEnded());
        closeScreen();
    }
};

TEST_F(DailyDealTest, TheDateAloneDecidesTheFirstCards) {
    setToday(20261224);
    const std::string first = firstDeal();
    // The process-wide source moves on between the runs, as another --seed would put it elsewhere.
    for (int i = 0; i < 7; ++i) {
        KaCardGame::dealRandom().next();
    }
    EXPECT_EQ(firstDeal(), first);
    setToday(20261225);
    const std::string other = firstDeal();
    EXPECT_NE(other, first);
    setToday(20261224);
    EXPECT_EQ(firstDeal(), first);
}

TEST_F(DailyDealTest, TheDailyBoardAndCountersAreKeptApartFromTheNormalGame) {
    setToday(20261224);
    const std::string normalBoard = boardText({{k8}, {k16}});
    seedGame({{k8}, {k16}}, k2, k4);
    seedInts({{"KA_SCORE", 700}, {"KA_TOP_SCORE", 5000}, {"KA_UNDO", 4}, {"KA_TOTAL_SCORE", 100}});
    katest::relaunchGame(m_game);
    openDaily();
    EXPECT_EQ(game().getScore(), 0);
    EXPECT_EQ(game().getUndoNum(), 0);
    EXPECT_EQ(textOf("txtDaily"), "Daily · 24 Dec");
    EXPECT_TRUE(find("txtDaily")->isVisible());
    EXPECT_TRUE(find("imgDailyBadge")->isVisible());
    // A merge on the daily board: the points go to the total, never to the normal game's keys.
    store().setStringForKey("KA_DAILY_GAME_CARDS", boardText({{k4}}));
    seedInts({{"KA_DAILY_GAME_CURRENT_CARD", k4}, {"KA_DAILY_GAME_NEXT_CARD", k2}});
    closeScreen();
    katest::relaunchGame(m_game);
    openDaily();
    dragToColumn(0);
    stepSeconds(1.0);
    EXPECT_GT(game().getScore(), 0);
    EXPECT_EQ(store().getIntegerForKey("KA_DAILY_GAME_SCORE", 0), game().getScore());
    EXPECT_EQ(store().getIntegerForKey("KA_TOTAL_SCORE", 0), 100 + game().getScore());
    EXPECT_EQ(store().getStringForKey("KA_GAME_CARDS", ""), normalBoard);
    EXPECT_EQ(store().getIntegerForKey("KA_SCORE", 0), 700);
    EXPECT_EQ(store().getIntegerForKey("KA_TOP_SCORE", 0), 5000);
    EXPECT_EQ(store().getIntegerForKey("KA_UNDO", 0), 4);
    EXPECT_EQ(store().getIntegerForKey("_KA_STATUS", 0), 1);

    // The pause screen's menu button stores the daily game; Play resumes the normal one.
    const std::string dailyBoard = m_screen->model().boardText();
    tap(find("panBtnPause"));
    stepFrames(2);
    PauseLayer* pause = overlays<PauseLayer>().empty() ? nullptr : overlays<PauseLayer>()[0];
    ASSERT_NE(pause, nullptr);
    tap(findBelow(pause, "btnMenu"));
    stepSeconds(1.2);
    MenuScene* menu = game().getMenuScene();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GameScene::getInstance(), nullptr);
    EXPECT_EQ(store().getStringForKey("KA_DAILY_GAME_CARDS", ""), dailyBoard);
    tap(findBelow(menu, "mBtnPlay"));
    stepSeconds(1.2);
    m_screen = GameScene::getInstance();
    ASSERT_NE(m_screen, nullptr);
    EXPECT_FALSE(game().isDaily());
    EXPECT_FALSE(find("txtDaily")->isVisible());
    EXPECT_FALSE(find("imgDailyBadge")->isVisible());
    EXPECT_EQ(columnKinds(0), std::vector<int>{k8});
    EXPECT_EQ(game().getScore(), 700);
    EXPECT_EQ(game().getUndoNum(), 4);
}

TEST_F(DailyDealTest, BestAndStreakOverScriptedDays) {
    finishDailyGame(20260227, 300);
    EXPECT_EQ(daily::bestOn(20260227), 300);
    EXPECT_EQ(daily::streakOn(20260227), 1);
    finishDailyGame(20260227, 200); // a second game the same day keeps the better one
    EXPECT_EQ(daily::bestOn(20260227), 300);
    EXPECT_EQ(daily::streakOn(20260227), 1);
    finishDailyGame(20260228, 500);
    finishDailyGame(20260301, 50); // across the end of February
    EXPECT_EQ(daily::bestOn(20260301), 50);
    EXPECT_EQ(daily::streakOn(20260301), 3);
    EXPECT_EQ(daily::streakOn(20260302), 3); // today not played yet: the streak still stands
    EXPECT_EQ(daily::streakOn(20260303), 0); // a day missed
    EXPECT_EQ(daily::bestOn(20260302), 0);
    // None of it is the normal game's.
    EXPECT_EQ(store().getIntegerForKey("_KA_PLAYTIME", 0), 0);
    EXPECT_EQ(store().getIntegerForKey("KA_TOP_SCORE", 0), 1);
    finishDailyGame(20260303, 10);
    EXPECT_EQ(daily::streakOn(20260303), 1);
    // A game left on an earlier day is over: today's deal starts fresh.
    seedEndingDailyGame(20260303, 999);
    setToday(20260304);
    katest::relaunchGame(m_game);
    openDaily();
    EXPECT_EQ(game().getScore(), 0);
    EXPECT_FALSE(m_screen->isGameEnded());
}

TEST(DailyDateTest, DatesReadAsTheCalendarHasThem) {
    const struct {
        const char* text;
        std::optional<int> date;
    } cases[] = {
        {"2026-12-24", 20261224},     {"2024-02-29", 20240229},     {"2000-02-29", 20000229},
        {"2100-02-29", std::nullopt}, {"2025-02-29", std::nullopt}, {"2026-13-01", std::nullopt},
        {"2026-04-31", std::nullopt}, {"2026-1-01", std::nullopt},  {"20261224", std::nullopt},
        {"2026-12-2x", std::nullopt}, {"1969-12-31", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::parseIsoDate(c.text), c.date) << c.text;
    }
    EXPECT_EQ(daily::previousDay(20260301), 20260228);
    EXPECT_EQ(daily::previousDay(20240301), 20240229);
    EXPECT_EQ(daily::previousDay(20270101), 20261231);
    EXPECT_EQ(daily::dateText(20260105), "2026-01-05");
}

} // namespace
