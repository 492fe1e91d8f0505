// The record of every game through the real play screen: written with each move's save, kept
// across a relaunch, finished with the game's end, a damaged one skipped, the last 30 kept.
#include "game/GameRecords.h"
#include "test_game_screen.h"

#include "ui/PauseLayer.h"

#include <filesystem>

namespace katest {
namespace {

class GameRecordScreenTest : public GameScreenTest {
protected:
    // The stored running record plays to the board and hand the store holds for the game.
    void expectRecordEndsOnTheSavedGame(const char* when) {
        SCOPED_TRACE(when);
        const std::optional<rules::GameRecord> record = records::running(store(), false);
        ASSERT_TRUE(record);
        std::string damage;
        const std::optional<rules::Game> end = rules::replayToEnd(*record, damage);
        ASSERT_TRUE(end) << damage;
        EXPECT_EQ(end->boardText(), store().getStringForKey("KA_GAME_CARDS", ""));
        EXPECT_EQ(end->current().kind, store().getIntegerForKey("KA_GAME_CURRENT_CARD", 0));
        EXPECT_EQ(end->next().kind, store().getIntegerForKey("KA_GAME_NEXT_CARD", 0));
    }

    void leaveAndComeBack() {
        closeScreen();
        katest::relaunchGame(m_game);
        openScreen();
    }
};

// Placements, a chain, a discard and an undo: after each move the stored record ends on the
// stored board, with no pause or flush; a relaunch goes on with the same record.
TEST_F(GameRecordScreenTest, EveryMoveStoresTheRecordWithTheBoard) {
    seedInts({{"KA_UNDO", 2}});
    openScreen(); // a new game (no saved one)
    const std::optional<rules::GameRecord> fresh = records::running(store(), false);
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(fresh->resumed);
    EXPECT_TRUE(fresh->moves.empty());
    for (int column = 0; column < 4; ++column) {
        dragToColumn(column);
        stepSeconds(1.5);
        expectRecordEndsOnTheSavedGame("a placement");
    }
    dragToDiscard();
    stepSeconds(0.5);
    expectRecordEndsOnTheSavedGame("a discard");
    dragToColumn(0);
    stepSeconds(0.1);
    tapUndo();
    expectRecordEndsOnTheSavedGame("an undo");
    const std::size_t moves = records::running(store(), false)->moves.size();
    EXPECT_EQ(moves, 7u);
    EXPECT_EQ(records::running(store(), false)->moves.back().move, rules::kUndoMove);

    leaveAndComeBack();
    dragToColumn(1);
    stepSeconds(1.5);
    expectRecordEndsOnTheSavedGame("after a relaunch");
    EXPECT_EQ(records::running(store(), false)->moves.size(), moves + 1);
    const std::string log = engine::takeLogCapture();
    EXPECT_EQ(log.find("record is damaged"), std::string::npos) << log;
}

// The move that ends the game finishes its record with the final score; a damaged running
// record is skipped with a log line and the resumed game is recorded from its saved board.
TEST_F(GameRecordScreenTest, TheEndFinishesTheRecordAndADamagedOneIsSkipped) {
    const std::vector<int> nine = {k64, k32, k64, k32, k64, k32, k64, k32, k16};
    seedGame({nine, nine, nine, {k8, k4}}, k4, k2);
    store().setRunningGame("normal", "{\"version\":1,\"cards\":");
    engine::takeLogCapture();
    openScreen();
    EXPECT_NE(engine::takeLogCapture().find("Game records: the running normal game's record is damaged"),
              std::string::npos);
    dragToColumn(3); // 4 on 4 on 8: a chain of two, the column then holds a 16
    stepSeconds(1.5);
    expectRecordEndsOnTheSavedGame("the first move after the damaged record");
    EXPECT_TRUE(records::running(store(), false)->resumed);
    for (int i = 0; i < 60 && !m_screen->isDecided(); ++i) {
        int column = 3;
        while (column > 0 && !m_screen->model().canPlace(column)) {
            --column;
        }
        dragToColumn(column);
        stepSeconds(1.2);
    }
    ASSERT_TRUE(m_screen->isDecided());
    EXPECT_FALSE(records::running(store(), false));
    const std::vector<rules::GameRecord> finished = records::finished(store());
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].score, m_screen->model().counters().score);
    EXPECT_GT(finished[0].score, 0);
    std::string damage;
    const std::optional<rules::Game> end = rules::replayToEnd(finished[0], damage);
    ASSERT_TRUE(end) << damage;
    EXPECT_TRUE(end->isOver());
    EXPECT_EQ(end->boardText(), m_screen->model().boardText());

    game().resetProgress();
    EXPECT_TRUE(records::finished(store()).empty()) << "reset progress forgets the records";
}

// Thirty finished games are kept, normal and daily alike: the 31st pushes out the oldest; a
// stored record that does not replay is skipped with a log line.
TEST(GameRecordsTest, TheLatestThirtyAreKeptAndADamagedOneIsSkipped) {
    char pattern[] = "/tmp/ka_records_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    {
        auto store = engine::SettingsStore::open(std::string(pattern) + "/settings.db");
        ASSERT_NE(store, nullptr);
        rules::Game game;
        game.start(rules::Counters{});
        for (int i = 1; i <= records::kKept + 1; ++i) {
            rules::GameRecord record = rules::GameRecord::begin(game, i % 3 == 0, 20270104, false);
            record.score = i;
            records::storeRunning(*store, record);
            records::finish(*store, record);
        }
        std::vector<rules::GameRecord> kept = records::finished(*store);
        ASSERT_EQ(kept.size(), static_cast<std::size_t>(records::kKept));
        EXPECT_EQ(kept.front().score, records::kKept + 1);
        EXPECT_EQ(kept.back().score, 2);
        EXPECT_TRUE(kept.front().daily == ((records::kKept + 1) % 3 == 0));

        rules::GameRecord unplayable = kept.front();
        unplayable.moves.push_back(rules::RecordedMove{7, unplayable.cards[0].kind});
        unplayable.cards.push_back(rules::Card{k2, false});
        store->finishGame("normal", rules::recordJson(unplayable), 99, records::kKept);
        engine::setLogCaptureEnabled(true);
        engine::takeLogCapture();
        kept = records::finished(*store);
        EXPECT_NE(engine::takeLogCapture().find("is damaged (move 1: column 7 is not a move there); skipped"),
                  std::string::npos);
        engine::setLogCaptureEnabled(false);
        ASSERT_EQ(kept.size(), static_cast<std::size_t>(records::kKept - 1));
        EXPECT_EQ(kept.front().score, records::kKept + 1);
    }
    std::filesystem::remove_all(pattern);
}

} // namespace
} // namespace katest
