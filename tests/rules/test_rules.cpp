// The rules without any frame: placing, chains, wild and bomb, the 2048 clear, discard, undo,
// the game-over test, the saved text and the deal, as tables over small boards.
#include "game/rules/Game.h"
#include "game/rules/Lookahead.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

namespace {

using rules::Board;
using rules::Card;
using rules::Counters;
using rules::Event;
using rules::Events;
using rules::EventType;
using rules::Game;

// Sets up small boards, makes one or a few moves and compares the column, the counters and the
// events with values worked out by hand. Most placement tests go through gameWith, which resumes a
// game on a given board and hand, and columnOf, which reads a column back as plain kinds. The deal
// tests fix the random numbers and compare the fast draws with the plain rules; others play whole
// seeded games to check properties that must hold at every turn. The last test ranks moves with
// the lookahead, whose values are points.
constexpr int k2 = 1, k4 = 2, k8 = 3, k16 = 4, k32 = 5, k64 = 6, k128 = 7, k256 = 8, k512 = 9, k1024 = 10,
              k2048 = 11, kWild = 15, kBomb = 16;

using Column = std::vector<int>; // kinds from slot 1 up

// Kinds are pushed from the bottom up and pushing does not merge, so a board may hold resting
// pairs. Columns not listed stay empty, and no card carries an undo item.
Board boardOf(const std::vector<Column>& columns) {
    Board board;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        for (const int kind : columns[c]) {
            board.push(static_cast<int>(c), Card{kind, false});
        }
    }
    return board;
}

// The reverse of boardOf for one column: it starts at slot 1, above the base card in slot 0, and
// drops the undo items.
Column columnOf(const Board& board, int column) {
    Column kinds;
    for (int s = 1; s <= board.top(column); ++s) {
        kinds.push_back(board.at(column, s).kind);
    }
    return kinds;
}

// The seed matters only for cards dealt after the move, since resume sets the board, the hand and
// the next card. A resumed game has nothing to take back.
Game gameWith(const std::vector<Column>& columns, int current, int next = k2, Counters counters = {}) {
    Game game(1);
    game.resume(boardOf(columns), current, next, counters);
    return game;
}

// With slots 1 to 8 filled, the next card lands in slot 9, the last one open to any card.
const Column kMixed8 = {k64, k32, k64, k32, k64, k32, k64, k32}; // eight cards, no pair
// Takes its column by value, so adding cards leaves the shared kMixed8 as it is.
Column plus(Column kinds, std::initializer_list<int> more) {
    kinds.insert(kinds.end(), more);
    return kinds;
}

std::vector<EventType> typesOf(const Events& events) {
    std::vector<EventType> types;
    for (const Event& event : events) {
        types.push_back(event.type);
    }
    return types;
}

// The columns are listed bottom first; for a refused card `afterward` repeats `column` and the
// points are 0.
struct PlaceCase {
    const char* name;
    Column column;
    int current;
    bool accepted;
    Column afterward;
    int points;
};

TEST(RulesPlace, OutcomesByColumnAndCard) {
    // A link scores (10 << kind) × chain × 2 for the kind being merged. With 4, 2 and a 2 in hand,
    // the 2s give 20 × 1 × 2 = 40 and the 4s give 40 × 2 × 2 = 160.
    const std::vector<PlaceCase> cases = {
        {"2 on a 4 rests and scores nothing", {k4}, k2, true, {k4, k2}, 0},
        {"2 on an empty column", {}, k2, true, {k2}, 0},
        {"4, 2 then a 2 chains twice", {k4, k2}, k2, true, {k8}, 40 + 160},
        {"slot 9 is open to any card", kMixed8, k2, true, plus(kMixed8, {k2}), 0},
        {"slot 10 refuses a 2 on a 4", plus(kMixed8, {k4}), k2, false, plus(kMixed8, {k4}), 0},
        {"slot 10 takes the same kind", plus(kMixed8, {k4}), k4, true, plus(kMixed8, {k8}), 80},
        {"slot 10 takes a wild", plus(kMixed8, {k4}), kWild, true, plus(kMixed8, {k8}), 80},
        {"slot 10 takes a bomb", plus(kMixed8, {k4}), kBomb, true, {}, 0},
        {"a wild on an empty column is a 64", {}, kWild, true, {k64}, 0},
        {"a wild on a 512 makes a 1024", {k256, k512}, kWild, true, {k256, k1024}, 10240},
        {"a wild's chain goes on into a 2048", {k1024, k512}, kWild, true, {}, 10240 + 40960},
        {"a 1024 on a 1024 clears the column", {k16, k1024}, k1024, true, {}, 20480},
        {"a pair above a different kind stops there", {k2, k8, k4}, k4, true, {k2, k16}, 80 + 320},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The 128 in column 1 shows that the neighbour is left alone. The next card, a 16, is
        // never the card in hand in this table, so the hand tells whether a card was dealt.
        Game game = gameWith({c.column, {k128}}, c.current, k16);
        Events events;
        EXPECT_EQ(game.place(0, events), c.accepted);
        EXPECT_EQ(columnOf(game.board(), 0), c.afterward);
        EXPECT_EQ(columnOf(game.board(), 1), Column{k128});
        EXPECT_EQ(game.counters().score, c.points);
        EXPECT_EQ(game.current().kind, c.accepted ? k16 : c.current);
        // A refused card must leave no trace, not even an event.
        EXPECT_EQ(events.empty(), !c.accepted);
    }
}

// Chains of one to six links: each link scores the lower card's value × chain × 2.
TEST(RulesPlace, ChainsScoreEachLinkMoreThanTheLast) {
    for (int links = 1; links <= 6; ++links) {
        SCOPED_TRACE(links);
        Column column;
        for (int kind = links; kind >= 1; --kind) {
            column.push_back(kind); // e.g. 8, 4, 2 for three links
        }
        Game game = gameWith({column}, k2);
        Events events;
        ASSERT_TRUE(game.place(0, events));
        int expected = 0;
        std::vector<Event> seen;
        for (const Event& event : events) {
            if (event.type == EventType::Link) {
                seen.push_back(event);
            }
        }
        // Asserted before the loop below indexes the links by number.
        ASSERT_EQ(static_cast<int>(seen.size()), links);
        for (int i = 0; i < links; ++i) {
            const int chain = i + 1;
            const int lowerKind = i + 1; // the first link merges two 2s
            // The third link merges two 8s: (10 << 3) × 3 × 2 = 480.
            const int points = (10 << lowerKind) * chain * 2;
            EXPECT_EQ(seen[static_cast<std::size_t>(i)].chain, chain);
            EXPECT_EQ(seen[static_cast<std::size_t>(i)].points, points);
            EXPECT_EQ(seen[static_cast<std::size_t>(i)].kind, lowerKind + 1);
            // The slot is that of the upper card of the pair. With three links the card lands in
            // slot 4 and the links report 4, 3 and 2.
            EXPECT_EQ(seen[static_cast<std::size_t>(i)].slot, links + 1 - i);
            expected += points;
        }
        EXPECT_EQ(game.counters().score, expected);
        // The whole column ends as one card: 8, 4, 2 and a 2 become a 16, kind 4.
        EXPECT_EQ(columnOf(game.board(), 0), Column{links + 1});
        EXPECT_EQ(game.longestChain(), links);
    }
    // The example of a column 32, 16, 8, 4 taking a 4: 80 + 320 + 960 + 2560.
    Game game = gameWith({{k32, k16, k8, k4}}, k4);
    Events events;
    EXPECT_TRUE(game.place(0, events));
    EXPECT_EQ(game.counters().score, 3920);
    EXPECT_EQ(columnOf(game.board(), 0), Column{k64});
}

TEST(RulesPlace, AWildTakesTheValueOfWhatItLandsOn) {
    for (int kind = k2; kind <= k1024; ++kind) {
        SCOPED_TRACE(kind);
        // A 1024 would otherwise stand on another 1024, a pair already waiting to merge, so that
        // one case rests on a 2.
        Game game = gameWith({{k2048 - 1 == kind ? k2 : k1024, kind}}, kWild);
        Events events;
        ASSERT_TRUE(game.place(0, events));
        // Three is the least: on a 512 the link goes on with the 1024 below and adds more events.
        ASSERT_GE(events.size(), 3);
        EXPECT_EQ(events[1].type, EventType::WildTook);
        EXPECT_EQ(events[1].kind, kind);
        EXPECT_EQ(events[2].type, EventType::Link);
        // The first link has chain 1, so it scores as if the wild had been that card all along.
        EXPECT_EQ(events[2].points, (10 << kind) * 2);
    }
    Game empty = gameWith({}, kWild);
    Events events;
    ASSERT_TRUE(empty.place(2, events));
    EXPECT_EQ(typesOf(events), (std::vector<EventType>{EventType::Placed, EventType::WildTook}));
    EXPECT_EQ(columnOf(empty.board(), 2), Column{k64});
    EXPECT_TRUE(empty.canUndo()) << "the 64 rests and can be taken back";
}

TEST(RulesPlace, ABombClearsItsColumnFromAnySlot) {
    for (int cards = 0; cards <= 9; ++cards) {
        SCOPED_TRACE(cards);
        Column column;
        for (int i = 0; i < cards; ++i) {
            // Alternating kinds keep the column free of pairs, and nine cards put the bomb in slot
            // 10.
            column.push_back(i % 2 == 0 ? k4 : k8);
        }
        Game game = gameWith({column, {k2}}, kBomb);
        Events events;
        ASSERT_TRUE(game.place(0, events));
        EXPECT_EQ(typesOf(events), (std::vector<EventType>{EventType::Placed, EventType::Bomb}));
        // The event names the slot where the bomb landed, although the column is empty afterwards.
        EXPECT_EQ(events[1].slot, cards + 1);
        EXPECT_EQ(game.board().top(0), 0);
        EXPECT_EQ(columnOf(game.board(), 1), Column{k2});
        EXPECT_EQ(game.counters().score, 0);
        EXPECT_FALSE(game.canUndo());
    }
}

TEST(RulesPlace, A2048ClearsTheColumnAndRefillsTheDiscards) {
    Counters counters;
    // Starting from none makes the refill to two visible.
    counters.discards = 0;
    Game game = gameWith({{k16, k1024}, {k8}}, k1024, k2, counters);
    Events events;
    ASSERT_TRUE(game.place(0, events));
    EXPECT_EQ(typesOf(events),
              (std::vector<EventType>{EventType::Placed, EventType::Link, EventType::Cleared}));
    // The 16 under the pair goes too, not just the merged cards.
    EXPECT_EQ(game.board().top(0), 0);
    EXPECT_EQ(game.counters().discards, 2);
    EXPECT_EQ(game.counters().made2048, 1);
    EXPECT_EQ(game.counters().score, 20480);
    EXPECT_FALSE(game.canUndo());
}

TEST(RulesPlace, UndoItemsOfMergedCardsBecomeUndos) {
    Game game = gameWith({{k4, k4 - 1}}, k4 - 1);
    // Slots 1 and 2 hold the 4 and the 2; column -1 means the card in hand, so all three cards
    // carry an item.
    game.addUndoItem(0, 1);
    game.addUndoItem(0, 2);
    game.addUndoItem(-1, 0);
    Events events;
    ASSERT_TRUE(game.place(0, events));
    EXPECT_EQ(typesOf(events),
              (std::vector<EventType>{EventType::Placed, EventType::Link, EventType::UndoItems,
                                      EventType::Link, EventType::UndoItems}));
    // Both 2s bring an item. The 4 they form carries none, so the second link finds one, on the 4
    // below, and the undos come to 2 + 1 = 3.
    EXPECT_EQ(events[2].count, 2);
    EXPECT_EQ(events[4].count, 1);
    EXPECT_EQ(game.counters().undos, 3);
    EXPECT_FALSE(game.board().at(0, 1).undoItem);
}

// Points are experience; a link that reaches the next level raises it by one.
TEST(RulesPlace, LinksRaiseTheLevelOneAtATime) {
    Counters counters;
    counters.level = 1;
    // Two 2s score 40: 4990 + 40 = 5030, which passes 5000 and leaves 30 towards the next level.
    counters.exp = 4990; // level 1 needs 5000
    Game game = gameWith({{k2}}, k2, k2, counters);
    Events events;
    EXPECT_TRUE(game.place(0, events));
    EXPECT_EQ(game.counters().level, 2);
    EXPECT_EQ(game.counters().exp, 30);
    EXPECT_TRUE(events[1].levelUp);
}

TEST(RulesDiscardAndUndo, DiscardDealsAndCountsDown) {
    Game game(5);
    game.start(Counters{});
    // Read before the discard, because that card is the one that moves into the hand.
    const int next = game.next().kind;
    EXPECT_TRUE(game.discard());
    EXPECT_EQ(game.current().kind, next);
    EXPECT_TRUE(game.discard());
    EXPECT_FALSE(game.discard());
    EXPECT_EQ(game.counters().discards, 0);
}

// `back` and `afterward` count only when the move is undoable; otherwise they are fillers.
struct UndoCase {
    const char* name;
    Column column;
    int current;
    bool undoable;
    int back; // the kind that comes back into the hand
    Column afterward;
};

TEST(RulesDiscardAndUndo, UndoTakesBackTheLastRestingCard) {
    const std::vector<UndoCase> cases = {
        {"a 4 on a 2", {k2}, k4, true, k4, {k2}},
        {"a 4 on a 4: the 8 comes back", {k4}, k4, true, k8, {}},
        {"a wild on an empty column comes back as a 64", {}, kWild, true, k64, {}},
        {"a bomb leaves nothing", {k2, k4}, kBomb, false, 0, {}},
        {"a 2048 leaves nothing", {k1024}, k1024, false, 0, {}},
    };
    for (const UndoCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Three undos in stock, so a refusal comes from having nothing to take back, not from
        // running out.
        Game game = gameWith({c.column}, c.current, k16, Counters{0, 5, 0, 3, 2, 0});
        Events events;
        ASSERT_TRUE(game.place(0, events));
        // The card now in hand must return to being the next one when the undo puts the resting
        // card back.
        const int shownNext = game.current().kind;
        const int score = game.counters().score;
        EXPECT_EQ(game.canUndo(), c.undoable);
        EXPECT_EQ(game.undo(), c.undoable);
        if (c.undoable) {
            EXPECT_EQ(game.current().kind, c.back);
            EXPECT_EQ(game.next().kind, shownNext);
            EXPECT_EQ(columnOf(game.board(), 0), c.afterward);
            EXPECT_EQ(game.counters().undos, 2);
            EXPECT_EQ(game.counters().score, score) << "points stay";
            // Two undos are still in stock here, so the refusal shows that just one placement is
            // remembered.
            EXPECT_FALSE(game.undo()) << "only one placement comes back";
        }
    }
    Game resumed = gameWith({{k2}}, k4);
    EXPECT_FALSE(resumed.canUndo()) << "a resumed game has nothing to take back";
    Events events;
    EXPECT_TRUE(resumed.place(1, events));
    // The discard changes the hand but not the board, so the 4 on column 1 can still come back.
    EXPECT_TRUE(resumed.discard());
    EXPECT_TRUE(resumed.canUndo()) << "a discard keeps the card placed before it";
}

struct OverCase {
    const char* name;
    int current;
    std::vector<Column> columns;
    bool over;
};

TEST(RulesGameOver, FullColumnsWithoutAMatch) {
    // Nine cards: slot 10 takes a card only if it matches the top, or is a wild or a bomb.
    const Column full4 = plus(kMixed8, {k4});
    const Column full8 = plus(kMixed8, {k8});
    const std::vector<OverCase> cases = {
        {"four full columns, no match", k2, {full4, full4, full8, full8}, true},
        {"one top matches", k4, {full4, full8, full8, full8}, false},
        {"a wild always goes", kWild, {full4, full4, full8, full8}, false},
        {"a bomb always goes", kBomb, {full4, full4, full8, full8}, false},
        {"one column has room", k2, {full4, full4, full8, kMixed8}, false},
        {"an empty board", k2, {}, false},
    };
    for (const OverCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Undos and discards are in stock, yet the game counts as over: the test looks at whether
        // a column takes the card in hand.
        const Game game = gameWith(c.columns, c.current, k2, Counters{0, 5, 0, 9, 2, 0});
        EXPECT_EQ(game.isOver(), c.over);
    }
    // The last placement reports the end: a full board dealt a card that fits nowhere.
    Game game = gameWith({full4, full4, full8, kMixed8}, k16, k2);
    Events events;
    // The 16 does not match the 32 under it and fills slot 9 of the last column. The 2 that comes
    // up then meets tops of 4, 4, 8 and 16.
    ASSERT_TRUE(game.place(3, events));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[events.size() - 1].type, EventType::GameOver);
}

TEST(RulesSavedText, RoundTripAndDamage) {
    // An empty column, an unmerged wild and a column filled to slot 10 are all legal in saved
    // text, and so is the resting pair of 4s.
    const Board board = boardOf({{k2}, {}, {k64, k32, kWild}, plus(kMixed8, {k4, k4})});
    const std::string text = rules::boardText(board);
    // Column 0 comes first: its base card 0, then the 2 as kind 1, then -1 for each empty slot.
    EXPECT_EQ(text.substr(0, 24), "0,1,-1,-1,-1,-1,-1,-1,-1");
    EXPECT_EQ(text.back(), ',');
    std::string damage;
    const auto read = rules::readBoardText(text, damage);
    ASSERT_TRUE(read.has_value()) << damage;
    EXPECT_EQ(*read, board);
    EXPECT_EQ(rules::boardText(*read), text);

    std::string base = rules::boardText(Board());
    // Rebuilds the empty board's text with one entry swapped. A column takes 11 entries, base and
    // ten slots, so entry 12 is column 1, slot 1. The comma that ends the text also writes out the
    // last entry.
    const auto withEntry = [&](std::size_t index, const std::string& value) {
        std::string changed;
        std::size_t entry = 0;
        std::string piece;
        for (const char c : base) {
            if (c != ',') {
                piece += c;
                continue;
            }
            changed += (entry == index ? value : piece) + ",";
            piece.clear();
            ++entry;
        }
        return changed;
    };
    const std::vector<std::pair<std::string, std::string>> damaged = {
        {"", "0 entries instead of 44"},
        {base.substr(0, base.size() - 3), "43 entries instead of 44"},
        {base + "-1,", "45 entries instead of 44"},
        {withEntry(0, "1"), "column 0 has no base card"},
        {withEntry(12, "12"), "column 1 slot 1 holds kind 12"},
        {withEntry(13, "3"), "column 1 slot 2 stands above an empty slot"},
        {withEntry(5, "x"), "entry 5 \"x\" is not an integer"},
        {withEntry(5, "2.5"), "entry 5 \"2.5\" is not an integer"},
        {withEntry(1, "0"), "column 0 slot 1 holds kind 0"},
        {withEntry(1, "14"), "column 0 slot 1 holds kind 14"},
    };
    for (const auto& [bad, reason] : damaged) {
        SCOPED_TRACE(bad);
        std::string said;
        EXPECT_FALSE(rules::readBoardText(bad, said).has_value());
        // The whole message is compared, so rewording one means changing this table too.
        EXPECT_EQ(said, reason);
    }
}

// The deal's generator and mapping are ours: these numbers hold with every compiler.
TEST(RulesDeal, OneSeedDealsTheSameEverywhere) {
    rules::DealRandom random(0);
    EXPECT_EQ(random.next(), 0xE220A8397B1DCDAFULL); // SplitMix64's published first output
    EXPECT_EQ(random.next(), 0x6E789E6AA1B965F4ULL);
    std::vector<int> draws;
    draws.reserve(8);
    rules::DealRandom again(7);
    for (int i = 0; i < 8; ++i) {
        draws.push_back(again.below(1000));
    }
    // These pin the mapping in below() as well as the generator; a change to either makes every
    // seed deal another game.
    EXPECT_EQ(draws, (std::vector<int>{487, 804, 346, 203, 674, 305, 798, 182}));
}

TEST(RulesDeal, DrawsCoverTheRangeEvenly) {
    rules::DealRandom random(99);
    std::vector<int> counts(10);
    for (int i = 0; i < 100000; ++i) {
        const int value = random.below(1000);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 1000);
        ++counts[static_cast<std::size_t>(value / 100)];
    }
    for (const int count : counts) {
        // Each of the ten buckets expects 10000 draws with a standard deviation of about 95, so
        // 400 is a wide margin, and the fixed seed gives the same counts on every run.
        EXPECT_NEAR(count, 10000, 400);
    }
}

// The model deals from a table and the simulator picks a column without a division: both must
// give the numbers of the rules as written, dealKind and below, for every draw.
TEST(RulesDeal, TheFastDrawsGiveTheRulesNumbers) {
    // 4000 and 4001 stand on either side of a step in the score.
    for (const int score : {0, 4000, 4001, 2000000}) {
        for (int level = 1; level <= 6; ++level) {
            // Every possible draw is compared, so a single wrong entry in the table is found.
            for (int a = 0; a < rules::kDealRange; ++a) {
                ASSERT_EQ(rules::dealtKind(a, score, level), rules::dealKind(a, score, level))
                    << "draw " << a << ", score " << score << ", level " << level;
            }
        }
    }
    // The second seed's first raw number is 0, which below(3) draws again.
    constexpr std::uint64_t kZeroFirst = std::uint64_t{0} - std::uint64_t{0x9E3779B97F4A7C15ULL};
    // An ordinary seed, and one whose state wraps to 0 on the first step, which the generator's
    // mixing leaves at 0.
    for (const std::uint64_t seed : std::array<std::uint64_t, 2>{5, kZeroFirst}) {
        for (const int n : {1, 2, 3, 4, 5, 1000}) {
            rules::DealRandom slow(seed);
            rules::DealRandom fast(seed);
            for (int i = 0; i < 200; ++i) {
                ASSERT_EQ(fast.belowFour(n), slow.below(n)) << "n " << n << ", draw " << i;
                // Equal states mean both took the same number of raw draws, redraws included;
                // otherwise the two would drift apart later in a game.
                ASSERT_EQ(fast.state(), slow.state());
            }
        }
    }
    // Proves that the seed does give 0, so the redraw really was tested.
    rules::DealRandom zero(kZeroFirst);
    EXPECT_EQ(zero.next(), 0U);
}

// legalColumns lists what canPlace allows, on the boards of random games to their end (full
// columns, slot 10, wild and bomb in hand).
TEST(RulesPlace, LegalColumnsAreTheOnesCanPlaceAllows) {
    // Counts full columns over all turns; the check at the end shows that the games reached the
    // boards where the two could differ.
    int full = 0;
    for (std::uint64_t seed = 0; seed < 300; ++seed) {
        Game game(seed);
        game.start(Counters{0, 5, 0, 0, 2, 0});
        rules::DealRandom policy(seed);
        for (;;) {
            std::array<int, rules::kColumns> legal{};
            const int count = game.legalColumns(legal);
            std::vector<int> allowed;
            for (int c = 0; c < rules::kColumns; ++c) {
                if (game.canPlace(c)) {
                    allowed.push_back(c);
                }
                full += game.board().top(c) == rules::kFullSlot ? 1 : 0;
            }
            // Only the first `count` entries are filled, and they must come in ascending order
            // like the list built here.
            ASSERT_EQ(std::vector<int>(legal.begin(), legal.begin() + count), allowed);
            // Having no legal column and the game being over must be the same thing.
            ASSERT_EQ(count == 0, game.isOver());
            if (count == 0) {
                break;
            }
            ASSERT_TRUE(game.place(legal[static_cast<std::size_t>(policy.below(count))]));
        }
    }
    EXPECT_GT(full, 1000);
}

// The first two cards of a game never carry an undo item; later numbered cards do, one in a
// hundred, from level 2 on, and never a wild or a bomb.
TEST(RulesDeal, UndoItemsComeOnlyWithLaterNumberedCardsFromLevelTwo) {
    int items = 0;
    int dealt = 0;
    for (std::uint64_t seed = 0; seed < 400; ++seed) {
        Game game(seed);
        game.start(Counters{5000, 5, 0, 0, 2, 0});
        EXPECT_FALSE(game.current().undoItem || game.next().undoItem);
        // Two discards are all these counters allow, and each one deals a new next card.
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(game.discard());
            ++dealt;
            items += game.next().undoItem ? 1 : 0;
            EXPECT_FALSE(game.next().undoItem && rules::isSpecial(game.next().kind));
        }
        Game first(seed);
        // The same seed and the same two discards, with the level lowered to 1.
        first.start(Counters{0, 1, 0, 0, 2, 0});
        EXPECT_TRUE(first.discard());
        EXPECT_TRUE(first.discard());
        EXPECT_FALSE(first.next().undoItem) << "never at level 1";
    }
    EXPECT_GT(items, 0);
    // 400 seeds deal 800 cards, so about eight items are expected and the bound is 40; it catches
    // a wrong rate, not small deviations.
    EXPECT_LT(items, dealt / 20);
}

TEST(RulesDeal, TheSameSeedPlaysTheSameGame) {
    const auto play = [](std::uint64_t seed) {
        Game game(seed);
        game.start(Counters{0, 5, 0, 0, 2, 0});
        Events events;
        std::string moves;
        for (int move = 0; move < 300 && !game.isOver(); ++move) {
            int column = move % 4;
            // Ends because the game is not over, so at least one column takes the card.
            while (!game.canPlace(column)) {
                column = (column + 1) % 4;
            }
            EXPECT_TRUE(game.place(column, events));
            moves += std::to_string(column);
        }
        // The final board, the columns chosen and the score make one string, so a difference in
        // any of them shows.
        return game.boardText() + moves + std::to_string(game.counters().score);
    };
    EXPECT_EQ(play(42), play(42));
    EXPECT_NE(play(42), play(43));
    // Game 0 of a seed uses the seed unchanged.
    EXPECT_EQ(rules::gameSeed(42, 0), 42u);
    std::set<std::uint64_t> seeds;
    for (std::uint64_t i = 0; i < 1000; ++i) {
        seeds.insert(rules::gameSeed(42, i));
    }
    EXPECT_EQ(seeds.size(), 1000u);
}

} // namespace

namespace {

TEST(RulesLookahead, RanksByPointsWithinTheHorizon) {
    // A 2 in hand on a column ending in a 2, a 4 next: 40 now, 80 more with the next card.
    Game game = gameWith({{k2}}, k2, k4);
    const std::vector<rules::RankedMove> one = rules::rankMoves(game, 1);
    // Four columns and the discard; those that score nothing are ranked as well.
    ASSERT_EQ(one.size(), 5u);
    EXPECT_EQ(one[0].move, 0);
    EXPECT_DOUBLE_EQ(one[0].expected, 40.0);
    EXPECT_EQ(one[4].move, rules::kDiscardMove) << "ties go to the leftmost column, the discard last";
    EXPECT_EQ(one[1].move, 1);

    const std::vector<rules::RankedMove> two = rules::rankMoves(game, 2);
    EXPECT_EQ(two[0].move, 0);
    // The 2s make a 4 for 40, then the next card, a 4, merges with it as a new chain: (10 << 2) ×
    // 1 × 2 = 80.
    EXPECT_DOUBLE_EQ(two[0].expected, 120.0);
    // With any other first move the 4 finds no 4 to land on, so two cards earn nothing.
    EXPECT_DOUBLE_EQ(two[1].expected, 0.0);

    // Depth 3 averages the card after: it can only add to the best of depth 2.
    const std::vector<rules::RankedMove> three = rules::rankMoves(game, 3);
    EXPECT_EQ(three[0].move, 0);
    EXPECT_GT(three[0].expected, 120.0);
    // Looking one card ahead is the same as taking the most points now, so the two must agree.
    EXPECT_EQ(rules::bestMove(game, 1), rules::greedyColumn(game));

    // No discard left: it is not offered; a lost board has no move at all.
    Counters none;
    none.discards = 0;
    EXPECT_EQ(rules::rankMoves(gameWith({{k2}}, k2, k4, none), 2).size(), 4u);
    const Column full4 = plus(kMixed8, {k4});
    // The default counters still hold discards, but a lost board offers not even those, and
    // bestMove answers -1.
    EXPECT_TRUE(rules::rankMoves(gameWith({full4, full4, full4, full4}, k2), 3).empty());
    EXPECT_EQ(rules::bestMove(gameWith({full4, full4, full4, full4}, k2), 3), -1);
}

} // namespace
