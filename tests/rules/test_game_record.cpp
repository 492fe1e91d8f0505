// A game's record: what a played game records, its JSON text read back, every position played
// again through the rules, and the records that do not play.
#include "game/rules/GameRecord.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using rules::Card;
using rules::Game;
using rules::GameRecord;

// Plays games through the rules while recording them, then requires that the record survives its
// JSON text and replays to the same positions. playRecorded supplies a long random game together
// with a copy of every position, against which the replay is compared step by step. smallRecord is
// a short record written by hand; the refusal tests spoil one thing in it, or in its text, and
// look for a fragment of the damage message. Numbered cards are written as powers of two, so kind
// 3 is an 8.
constexpr int k2 = 1, k4 = 2, k8 = 3, k16 = 4, kWild = 15, kBomb = 16;

void expectSamePosition(const Game& replayed, const Game& played) {
    EXPECT_EQ(replayed.board(), played.board());
    EXPECT_EQ(replayed.current(), played.current());
    EXPECT_EQ(replayed.next(), played.next());
    EXPECT_EQ(replayed.counters(), played.counters());
    EXPECT_EQ(replayed.canUndo(), played.canUndo());
}

// A seeded game of placements, discards and undos at a level where undo items, wild cards and
// bombs are dealt, recorded as it goes; `positions` gets the game before each move and the end.
GameRecord playRecorded(std::uint64_t seed, int moves, std::vector<Game>& positions) {
    Game game(seed);
    // One undo and the usual discards are in stock at level 12.
    game.start(rules::Counters{0, 12, 0, 1, rules::kDiscardsPerGame, 0});
    // The record has to begin after start() and before the first move, while the game still stands
    // at its starting position.
    GameRecord record = GameRecord::begin(game, false, 0, false);
    // The choices have a generator of their own, so picking a move never shifts the cards the game
    // deals.
    rules::DealRandom choice(seed + 1);
    rules::Events events;
    positions = {game};
    for (int i = 0; i < moves && !game.isOver(); ++i) {
        // Read before the move, which replaces the card in hand; the record needs the card that
        // was played.
        const int hand = game.current().kind;
        const int pick = choice.below(12);
        int move = 0; // a merge when there is one, else the lowest column that takes the card
        // The search stops at the last column without testing it, so the condition below has to
        // check the match again.
        while (move < rules::kColumns - 1 && game.board().topKind(move) != hand) {
            ++move;
        }
        if (game.board().topKind(move) != hand || !game.canPlace(move)) {
            move = 0;
            // The strict comparison keeps the leftmost of equal columns: heights 9, 4, 6, 4 give
            // column 1. With the game not over and no top matching, either a column has room or
            // the card is a wild or bomb, which goes anywhere.
            for (int c = 1; c < rules::kColumns; ++c) {
                move = game.board().top(c) < game.board().top(move) ? c : move;
            }
        }
        // Picks 10 and 11 try an undo or a discard, each one time in twelve; when it is not
        // possible, the column found above is played instead.
        if (pick == 10 && game.canUndo()) {
            EXPECT_TRUE(game.undo());
            move = rules::kUndoMove;
        } else if (pick == 11 && game.discard()) {
            move = rules::kDiscardMove;
        } else {
            EXPECT_TRUE(game.place(move, events));
        }
        record.add(move, hand, game);
        // Position i + 1 is the game after move i, so there is one position more than there are
        // moves.
        positions.push_back(game);
    }
    return record;
}

TEST(GameRecordTest, ThroughItsJsonEveryPositionPlaysAgainAsItWasPlayed) {
    // The first seed whose game deals undo items and special cards, so that the record carries them.
    std::vector<Game> played;
    GameRecord record;
    for (std::uint64_t seed = 1; seed < 100 && record.moves.empty(); ++seed) {
        record = playRecorded(seed, 2000, played);
        bool items = false;
        bool specials = false;
        for (const Card& card : record.cards) {
            items = items || card.undoItem;
            specials = specials || card.kind == kWild || card.kind == kBomb;
        }
        if (!items || !specials) {
            // Empty moves mark the seed as rejected and keep the loop going; the next call
            // overwrites both the record and `played`.
            record.moves.clear();
        }
    }
    ASSERT_FALSE(record.moves.empty()) << "no game dealt an undo item and a special card";
    // Set before the text is written, so the comparison after reading covers the final score too.
    record.score = played.back().counters().score;

    std::string damage;
    const std::optional<GameRecord> read = rules::readRecordJson(rules::recordJson(record), damage);
    ASSERT_TRUE(read) << damage;
    EXPECT_EQ(*read, record);
    const std::optional<rules::Replay> replay = rules::replay(*read, damage);
    ASSERT_TRUE(replay) << damage;
    // Both sizes are asserted because the loop below indexes the two lists together.
    ASSERT_EQ(replay->positions.size(), played.size());
    ASSERT_EQ(replay->events.size(), record.moves.size());
    for (std::size_t i = 0; i < played.size(); ++i) {
        SCOPED_TRACE("position " + std::to_string(i));
        expectSamePosition(replay->positions[i], played[i]);
    }
    const std::optional<Game> end = rules::replayToEnd(*read, damage);
    ASSERT_TRUE(end) << damage;
    expectSamePosition(*end, played.back());
}

// A daily game and one resumed on a saved board keep their mode, day and starting board.
TEST(GameRecordTest, ADailyAndAResumedGameKeepWhereTheyBegan) {
    Game game;
    rules::Board board;
    board.push(0, Card{k8, false});
    board.push(0, Card{k4, false});
    // The hand holds a 4 and the next card is a 2, with two undos and one discard left.
    game.resume(board, k4, k2, rules::Counters{500, 3, 10, 2, 1, 0});
    GameRecord record = GameRecord::begin(game, true, 20270104, true);
    rules::Events events;
    // placeDealt names the card to deal, so no seed matters here: the 4 goes on column 1, the 2
    // comes into the hand, and the 16 with its undo item becomes next.
    EXPECT_TRUE(game.placeDealt(1, Card{k16, true}, events));
    record.add(1, k4, game);
    std::string damage;
    const std::optional<GameRecord> read = rules::readRecordJson(rules::recordJson(record), damage);
    ASSERT_TRUE(read) << damage;
    EXPECT_EQ(*read, record);
    EXPECT_TRUE(read->daily && read->resumed);
    EXPECT_EQ(read->date, 20270104);
    const std::optional<Game> end = rules::replayToEnd(*read, damage);
    ASSERT_TRUE(end) << damage;
    expectSamePosition(*end, game);
}

// Two cards in hand on an empty board, then: 2 onto column 0, a discard (the 4 goes), the 8 on
// column 0, and its undo.
GameRecord smallRecord() {
    GameRecord record;
    // Two cards for the start and one for each of the first three moves; the undo needs none, so
    // exactly five are used.
    record.cards = {{k2, false}, {k4, false}, {k8, false}, {k16, false}, {k2, false}};
    // Each pair is the move and the card in hand when it is made; by the undo the 16 has come up.
    record.moves = {{0, k2}, {rules::kDiscardMove, k4}, {0, k8}, {rules::kUndoMove, k16}};
    return record;
}

TEST(GameRecordTest, ARecordThatDoesNotPlayIsRefusedWithItsDamage) {
    std::string damage;
    // The unspoiled record has to play, or the refusals below would prove nothing.
    ASSERT_TRUE(rules::replay(smallRecord(), damage)) << damage;
    const struct {
        const char* name;
        std::function<void(GameRecord&)> spoil;
        const char* said;
    } cases[] = {
        {"no cards", [](GameRecord& r) { r.cards.clear(); }, "fewer than two cards"},
        {"a kind no card has", [](GameRecord& r) { r.cards[2].kind = 12; }, "a card of kind 12"},
        {"a wild with an undo item",
         [](GameRecord& r) {
             // This also contradicts move 4, which expects a 16 in hand, so the message must name
             // the card's kind to show that the card itself was refused.
             r.cards[3] = Card{kWild, true};
         },
         "kind 15"},
        {"another card in hand", [](GameRecord& r) { r.moves[2].hand = k4; }, "move 3: the card in hand"},
        {"a column that is not there", [](GameRecord& r) { r.moves[0].move = 7; }, "move 1: column 7"},
        {"an undo with nothing to take back", [](GameRecord& r) { r.moves[0].move = rules::kUndoMove; },
         "move 1: undo is not a move"},
        {"a card too many",
         [](GameRecord& r) {
             r.cards.push_back(Card{k2, false});
         },
         "1 cards dealt by no move"},
        {"a card too few", [](GameRecord& r) { r.cards.resize(4); }, "move 3: no card left"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameRecord record = smallRecord();
        c.spoil(record);
        // Cleared so that a message left by the previous case cannot satisfy the search.
        damage.clear();
        EXPECT_FALSE(rules::replay(record, damage));
        EXPECT_NE(damage.find(c.said), std::string::npos) << damage;
        EXPECT_FALSE(rules::replayToEnd(record, damage));
    }
}

TEST(GameRecordTest, AJsonTextThatIsNoRecordIsRefusedWithItsDamage) {
    const std::string good = rules::recordJson(smallRecord());
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        // A pattern that is not in the text would leave the good record unspoiled, so it fails
        // here by name.
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    const struct {
        const char* name;
        std::string text;
        const char* said;
    } cases[] = {
        {"not JSON", good.substr(0, good.size() / 2), "not a JSON object"},
        {"a list", "[1,2]", "not a JSON object"},
        {"a later version", replaced("\"version\":1", "\"version\":2"), "version 2"},
        {"another mode", replaced("\"normal\"", "\"weekly\""), "\"mode\""},
        {"a text for a number", replaced("\"level\":1", "\"level\":\"1\""), "\"level\" is not an integer"},
        {"a huge number", replaced("\"score\":0", "\"score\":1e300"), "\"score\" is not an integer"},
        {"a damaged board", replaced("\"board\":\"0,", "\"board\":\"5,"), "the starting board"},
        {"a card that is no pair", replaced("[[1,0]", "[[1]"), "\"cards\""},
        {"moves that are no list", replaced("\"moves\":[", "\"moves\":7,\"other\":["),
         "\"moves\" is not a list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string damage;
        EXPECT_FALSE(rules::readRecordJson(c.text, damage)) << c.text;
        EXPECT_NE(damage.find(c.said), std::string::npos) << damage;
    }
}

} // namespace
