// The review of a finished game on the real play screen: the strong player's marks for moves
// whose judgement is known, the best move lit and the played one ringed, stepping with the keys
// and the buttons, and the store left as it was.
#include "support/StoreTables.h"
#include "test_ui_fixture.h"

#include "card/CCard.h"
#include "card/CardNum.h"
#include "game/GameRecords.h"
#include "game/ReviewJudges.h"
#include "game/Spoken.h"

#include "ui/FocusList.h"
#include "ui/GamesLayer.h"
#include "ui/MenuScene.h"
#include "ui/PauseLayer.h"
#include "ui/StatsLayer.h"

#include "engine/base/Motion.h"
#include "engine/ui/FocusRing.h"
#include "engine/ui/ScrollView.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using katest::stepFrames;
using katest::stepSeconds;
using katest::textOf;
using review::Judgement;
using review::Mark;

constexpr int k2 = 1, k4 = 2, k8 = 3, k16 = 4, k32 = 5, k64 = 6;
using Column = std::vector<int>; // kinds from slot 1 up

rules::Game gameWith(const std::vector<Column>& columns, int current, int next, int discards = 2) {
    rules::Board board;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        for (const int kind : columns[c]) {
            board.push(static_cast<int>(c), rules::Card{kind, false});
        }
    }
    rules::Counters counters;
    counters.level = 5;
    counters.score = 10000;
    counters.discards = discards;
    rules::Game game(1);
    game.resume(board, current, next, counters);
    return game;
}

// A game that starts at `start` and plays `moves`, each placement or discard dealing the card
// given with it; an undo takes the last card back.
review::ReviewGame played(const rules::Game& start, const std::vector<std::pair<int, int>>& moves) {
    review::ReviewGame game{{start}, {}};
    for (const auto& [move, dealt] : moves) {
        rules::Game next = game.positions.back();
        rules::Events events;
        if (move == rules::kUndoMove) {
            EXPECT_TRUE(next.undo());
        } else if (move == rules::kDiscardMove) {
            if (next.counters().discards < 1) {
                next.counters().discards = 1; // a video gave one, as the record's replay takes it
            }
            EXPECT_TRUE(next.discardDealt(rules::Card{dealt, false}));
        } else {
            EXPECT_TRUE(next.placeDealt(move, rules::Card{dealt, false}, events));
        }
        game.positions.push_back(next);
        game.moves.push_back(move);
    }
    return game;
}

// Expected values of the strong player at the hint's budget for the fixtures below (pinned with
// the tuned weights): on the first, column 1 (the 8 on the 8) is worth 78960, column 3 73502,
// a 6.9 % loss; then column 1 73442 against column 2 71955 (2.0 %); then column 2 is best; and
// the undo is not weighed. On the second the discard is worth 8797 and the last open column
// nothing: the 2 that follows has no place.
const std::vector<Column> kMergeBoard = {{k64, k32, k16, k8}, {k4}, {k32}, {}};
const Column kMixed8 = {k64, k32, k64, k32, k64, k32, k64, k32};
const Column kFull4 = {k64, k32, k64, k32, k64, k32, k64, k32, k4};

struct Expected {
    Mark mark;
    int best;
};

struct ReviewCase {
    const char* name;
    review::ReviewGame game;
    std::vector<Expected> marks;
    int accuracy;
    int bigMistakes;
};

std::vector<ReviewCase> reviewCases() {
    return {
        {"a mistake, a good move, the best one and an undo",
         played(gameWith(kMergeBoard, k8, k4), {{2, k2}, {1, k16}, {1, k4}, {rules::kUndoMove, 0}}),
         {{Mark::Mistake, 0}, {Mark::Good, 0}, {Mark::Best, 1}, {Mark::None, -1}},
         67,
         0},
        {"the move that loses the game",
         played(gameWith({kFull4, kFull4, kFull4, kMixed8}, k8, k2), {{3, k2}}),
         {{Mark::BigMistake, rules::kDiscardMove}},
         0,
         1},
        {"the discard that saves it, made with a video's discard",
         played(gameWith({kFull4, kFull4, kFull4, kMixed8}, k8, k2, 0), {{rules::kDiscardMove, k2}}),
         {{Mark::Best, rules::kDiscardMove}},
         100,
         0},
    };
}

class ReviewTest : public katest::UiTest {
protected:
    GameScene* openReview(const review::ReviewGame& game) {
        engine::Director::getInstance()->replaceScene(GameScene::createReviewScene(game));
        stepFrames(2);
        m_scene = engine::Director::getInstance()->getRunningScene();
        return GameScene::getInstance();
    }
    // Frames until every move is judged (the judging runs on a thread of its own).
    static void untilJudged(GameScene* screen) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!screen->isReviewJudged() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            stepFrames(1);
        }
        stepFrames(1);
        ASSERT_TRUE(screen->isReviewJudged());
    }
    // Frames until the move being replayed rests (a few seconds at most: a 2048 clear).
    static void untilRested(GameScene* screen) {
        for (int frame = 0; frame < 600 && screen->isReviewReplaying(); ++frame) {
            stepFrames(1);
        }
        ASSERT_FALSE(screen->isReviewReplaying());
    }
    static bool lit(GameScene* screen, int move) {
        engine::Node* light = move == rules::kDiscardMove ? findDeep(screen, "imgDropBoard")
                                                          : findDeep(screen->getTopCard(move), "imgBoard");
        return light != nullptr && light->isVisible();
    }
};

std::string filled(const std::string& pattern, const std::vector<std::string>& args) {
    return spoken::fill(pattern, args);
}

// The summary counts the moves weighed (an undo is not) and rounds the share of best or good ones.
TEST(ReviewJudgeTest, TheSummaryWeighsEveryMoveButUndos) {
    std::vector<Judgement> judgements(4);
    const Mark marks[] = {Mark::Best, Mark::Good, Mark::None, Mark::BigMistake};
    for (std::size_t i = 0; i < judgements.size(); ++i) {
        judgements[i].mark = marks[i];
    }
    const rules::ReviewSummary summary = review::summarise(judgements);
    EXPECT_EQ(summary.judged, 3);
    EXPECT_EQ(summary.accuracy(), 67);
    EXPECT_EQ(summary.bigMistakes, 1);
}

// Each move of a fixed record shows its line, its mark, the move played ringed and the best lit;
// the summary comes once every move is judged; Right and Left step, and nothing is stored.
TEST_F(ReviewTest, EachMoveShowsItsMarkThePlayedMoveAndTheBestOne) {
    for (const ReviewCase& record : reviewCases()) {
        SCOPED_TRACE(record.name);
        GameScene* screen = openReview(record.game);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->getMode(), GameScene::Mode::Review);
        untilJudged(screen);
        const std::size_t moves = record.game.moves.size();
        for (std::size_t i = 0; i < moves; ++i) {
            SCOPED_TRACE(i);
            ASSERT_EQ(screen->getReviewAt(), i);
            EXPECT_EQ(screen->model().boardText(), record.game.positions[i].boardText());
            const Expected& expected = record.marks[i];
            const Judgement judgement = screen->getReviewJudgement(i);
            EXPECT_EQ(judgement.mark, expected.mark);
            EXPECT_EQ(judgement.best, expected.best);
            EXPECT_EQ(textOf(screen, {"txtReviewMark"}), GameScene::reviewMarkText(judgement));
            EXPECT_EQ(screen->getReviewLitMove(), expected.best);
            if (expected.best >= 0) {
                EXPECT_TRUE(lit(screen, expected.best)) << "the best move is lit on the board";
            }
            const int playedMove = record.game.moves[i];
            if (playedMove != rules::kUndoMove) {
                EXPECT_EQ(screen->getCursor(), playedMove) << "the move played is ringed";
            }
            KeyTarget::route("right");
            untilRested(screen);
        }
        EXPECT_EQ(screen->getReviewAt(), moves);
        EXPECT_EQ(textOf(screen, {"txtReviewMove"}),
                  filled(i18n("REVIEW_END"),
                         {GameScene::scoreText(record.game.positions.back().counters().score)}));
        EXPECT_EQ(textOf(screen, {"txtReviewSummary"}),
                  filled(i18n("REVIEW_SUMMARY"),
                         {std::to_string(record.accuracy), std::to_string(record.bigMistakes)}));
        KeyTarget::route("left");
        stepFrames(1);
        EXPECT_EQ(screen->getReviewAt(), moves - 1);
        EXPECT_EQ(screen->model().counters().score, record.game.positions[moves - 1].counters().score);
        EXPECT_EQ(screen->getShownScore(), record.game.positions[moves - 1].counters().score);
        TearDown();
        startPlayer();
    }
}

// The buttons step, play and pause (the play runs to the end and stops there), the menu button
// leaves, and the player's store and profile are as they were before the review.
TEST_F(ReviewTest, ButtonsStepPlayAndLeaveAndThePlayersStoreStaysAsItWas) {
    storeInts({{"KA_TOP_SCORE", 5120}, {"KA_LV", 3}, {"KA_SCORE", 700}, {"_KA_STATUS", 1}});
    KaCardGame* profile = KaCardGame::getInstance();
    const std::string storePath = m_engine->dataDir() + "settings.db";
    const std::string before = katest::storeTables(storePath);
    const review::ReviewGame game = reviewCases().front().game;
    GameScene* screen = openReview(game);
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(KaCardGame::getInstance(), profile) << "the review shows its positions on a profile of its own";
    const auto press = [screen](const char* name) { tap(findDeep(screen, name)); };
    press("btnReviewNext");
    press("btnReviewNext");
    EXPECT_EQ(screen->getReviewAt(), 2u);
    untilRested(screen);
    EXPECT_EQ(KaCardGame::getInstance()->getScore(), game.positions[2].counters().score);
    press("btnReviewBack");
    EXPECT_EQ(screen->getReviewAt(), 1u);
    press("btnReviewPlay");
    EXPECT_TRUE(screen->isReviewPlaying());
    EXPECT_EQ(textOf(screen, {"btnReviewPlay", "txtLabel"}), i18n("REVIEW_PAUSE"));
    stepSeconds(5.0);
    EXPECT_EQ(screen->getReviewAt(), game.moves.size()) << "it plays to the end";
    EXPECT_FALSE(screen->isReviewPlaying());
    EXPECT_EQ(katest::storeTables(storePath), before);
    press("btnReviewMenu");
    stepSeconds(0.6);
    EXPECT_EQ(KaCardGame::getInstance(), profile);
    EXPECT_NE(profile->getMenuScene(), nullptr) << "the menu is back";
    EXPECT_EQ(profile->getScore(), 700);
    EXPECT_EQ(profile->getLevel(), 3);
    EXPECT_EQ(katest::storeTables(storePath), before);
}

// What the board shows, node by node: each card's kind, place, size and opacity, and where the
// card in hand and the 2048 counter are; two frames of a move differ in it.
std::string boardFrame(GameScene* screen) {
    std::string frame;
    std::vector<engine::Node*> queue{screen};
    for (std::size_t i = 0; i < queue.size(); ++i) {
        for (engine::Node* child : queue[i]->getChildren()) {
            queue.push_back(child);
        }
        const engine::Node* node = queue[i];
        if (dynamic_cast<const CCard*>(node) != nullptr || node->getName() == "mPanCurrent" ||
            node->getName() == "mPanKa2048") {
            const engine::Vec2 at = node->getPosition();
            frame += node->getName() + " " + std::to_string(at.x) + "," + std::to_string(at.y) + " " +
                     std::to_string(node->getScaleY()) + " " + std::to_string(node->getOpacity()) + ";";
        }
    }
    return frame;
}

// Whether the card nodes on the board and in hand are those of `position`, slot by slot.
testing::AssertionResult showsPosition(GameScene* screen, const rules::Game& position) {
    const auto kind = [](const CCard* card) {
        return card == nullptr ? -1 : static_cast<int>(card->getNum());
    };
    if (kind(screen->getCurrentCard()) != position.current().kind ||
        kind(screen->getNextCard()) != position.next().kind) {
        return testing::AssertionFailure()
               << "the hand is " << kind(screen->getCurrentCard()) << ", " << kind(screen->getNextCard());
    }
    for (int c = 0; c < GameScene::kColumns; ++c) {
        for (int slot = 0; slot < GameScene::kSlots; ++slot) {
            const int want = slot <= position.board().top(c) ? position.board().at(c, slot).kind : -1;
            const CCard* card = screen->getBoardCard(c, slot);
            if (kind(card) != want || (card != nullptr && card->getParent() == nullptr)) {
                return testing::AssertionFailure() << "column " << c << " slot " << slot << " shows "
                                                   << kind(card) << " instead of " << want;
            }
        }
    }
    if (screen->model().boardText() != position.boardText() ||
        screen->getShownScore() != position.counters().score) {
        return testing::AssertionFailure() << "the model or the shown score is not the position's";
    }
    return testing::AssertionSuccess();
}

constexpr int kWild = CARD_NUM_WILD, kBomb = CARD_NUM_BOMB, k1024 = CARD_NUM_1024;

struct ReplayCase {
    const char* name;
    review::ReviewGame game;
    bool reduced = false;
};

std::vector<ReplayCase> replayCases() {
    const std::vector<Column> clearBoard = {{k64, k1024}, {k4}, {}, {k8}};
    return {
        {"a chain of four links", played(gameWith(kMergeBoard, k8, k4), {{0, k2}})},
        {"a landing", played(gameWith(kMergeBoard, k8, k4), {{3, k2}})},
        {"a bomb", played(gameWith(kMergeBoard, kBomb, k4), {{0, k2}})},
        {"a wild card that merges", played(gameWith(kMergeBoard, kWild, k4), {{0, k2}})},
        {"a 2048 clear", played(gameWith(clearBoard, k1024, k4), {{0, k2}})},
        {"a discard", played(gameWith(kMergeBoard, k8, k4), {{rules::kDiscardMove, k2}})},
        {"a video's discard", played(gameWith(kMergeBoard, k8, k4, 0), {{rules::kDiscardMove, k2}})},
        {"a chain with reduced motion", played(gameWith(kMergeBoard, k8, k4), {{0, k2}}), true},
    };
}

// A step forward plays the move on the board as in play (the frames change while it runs) and
// comes to rest as the record's next position, its mark shown only then.
TEST_F(ReviewTest, AStepForwardPlaysTheMoveAndRestsAsTheRecord) {
    for (const ReplayCase& record : replayCases()) {
        SCOPED_TRACE(record.name);
        engine::setReducedMotion(record.reduced);
        GameScene* screen = openReview(record.game);
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(showsPosition(screen, record.game.positions[0]));
        const std::string start = boardFrame(screen);
        KeyTarget::route("right");
        stepFrames(6);
        EXPECT_TRUE(screen->isReviewReplaying());
        EXPECT_EQ(screen->getReviewAt(), 1u);
        EXPECT_EQ(textOf(screen, {"txtReviewMark"}), "") << "no mark while the move plays";
        const std::string during = boardFrame(screen);
        EXPECT_NE(during, start);
        untilRested(screen);
        EXPECT_NE(boardFrame(screen), during);
        EXPECT_TRUE(showsPosition(screen, record.game.positions[1]));
        EXPECT_EQ(KaCardGame::getInstance()->getDropCapacity(), record.game.positions[1].counters().discards);
        EXPECT_EQ(
            textOf(screen, {"txtReviewMove"}),
            filled(i18n("REVIEW_END"), {GameScene::scoreText(record.game.positions[1].counters().score)}));
        EXPECT_EQ(engine::takeLogCapture().find("did not come to rest"), std::string::npos);
        engine::setReducedMotion(false);
        TearDown();
        startPlayer();
    }
}

// Keys while a move plays: a second Right ends it at once and plays the next, Left lands on the
// position the move started from (nothing of it fires later), Escape leaves for the menu with the
// player's store as it was; an undo replays too.
TEST_F(ReviewTest, KeysDuringAMoveLeaveAConsistentBoard) {
    const review::ReviewGame chain =
        played(gameWith(kMergeBoard, k8, k4), {{0, k2}, {1, k2}, {1, k16}, {rules::kUndoMove, 0}});
    const review::ReviewGame clear =
        played(gameWith({{k64, k1024}, {k4}, {}, {k8}}, k1024, k4), {{0, k2}, {1, k2}});
    const struct {
        const char* name;
        const review::ReviewGame& game;
        int framesIn;
        std::vector<std::string> keys;
        std::size_t at; // the position it rests on
    } cases[] = {
        {"right, right", chain, 3, {"right", "right"}, 2},
        {"right three times to the undo", chain, 3, {"right", "right", "right", "right"}, 4},
        {"right, left in a chain", chain, 10, {"right", "left"}, 0},
        {"right, left while the 2048 counter flies", clear, 70, {"right", "left"}, 0},
        {"right, left, right", clear, 20, {"right", "left", "right"}, 1},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        GameScene* screen = openReview(entry.game);
        ASSERT_NE(screen, nullptr);
        for (const std::string& key : entry.keys) {
            KeyTarget::route(key);
            stepFrames(entry.framesIn);
        }
        untilRested(screen);
        stepSeconds(3.0); // nothing of a move cut short may fire later
        EXPECT_EQ(screen->getReviewAt(), entry.at);
        EXPECT_TRUE(showsPosition(screen, entry.game.positions[entry.at]));
        EXPECT_EQ(engine::takeLogCapture().find("did not come to rest"), std::string::npos);
        TearDown();
        startPlayer();
    }
    // Escape in the middle of a move.
    storeInts({{"KA_SCORE", 700}, {"_KA_STATUS", 1}});
    storeOwnedThemes("1,1,1,1,1,1,1,1,1,1,");
    const std::string storePath = m_engine->dataDir() + "settings.db";
    const std::string before = katest::storeTables(storePath);
    KaCardGame* profile = KaCardGame::getInstance();
    GameScene* screen = openReview(clear);
    KeyTarget::route("right");
    stepFrames(30);
    ASSERT_TRUE(screen->isReviewReplaying());
    KeyTarget::route("escape");
    stepSeconds(2.0);
    EXPECT_EQ(KaCardGame::getInstance(), profile);
    EXPECT_NE(profile->getMenuScene(), nullptr) << "the menu is back";
    EXPECT_EQ(profile->getScore(), 700);
    EXPECT_EQ(katest::storeTables(storePath), before);
}

// Left for the menu, the review takes nothing more while it fades out: its buttons and keys
// pressed during the fade neither step it nor reach the judging it has stopped.
TEST_F(ReviewTest, InputWhileTheReviewFadesOutIsNotTaken) {
    for (const char* leave : {"btnReviewMenu", "escape"}) {
        SCOPED_TRACE(leave);
        GameScene* screen = openReview(reviewCases().front().game);
        ASSERT_NE(screen, nullptr);
        tap(findDeep(screen, "btnReviewNext"));
        if (std::string(leave) == "escape") {
            EXPECT_TRUE(engine::Runtime::getInstance().sendKey("escape"));
        } else {
            tap(findDeep(screen, leave));
        }
        stepFrames(1);
        for (const char* name : {"btnReviewNext", "btnReviewBack", "btnReviewPlay"}) {
            tap(findDeep(screen, name));
        }
        for (const char* key : {"right", "left", "space", "return", "escape"}) {
            EXPECT_TRUE(engine::Runtime::getInstance().sendKey(key)) << key;
        }
        EXPECT_EQ(screen->getReviewAt(), 1u);
        EXPECT_FALSE(screen->isReviewPlaying());
        stepSeconds(0.6);
        EXPECT_NE(KaCardGame::getInstance()->getMenuScene(), nullptr) << "the menu is back";
    }
}

// The keys' focus walks the review's own buttons and nothing of the game under them (a pause, a
// discard pressed there would play); Return presses the one it is on.
TEST_F(ReviewTest, TheFocusWalksOnlyTheReviewsButtons) {
    const review::ReviewGame game = reviewCases().front().game;
    GameScene* screen = openReview(game);
    ASSERT_NE(screen, nullptr);
    std::vector<std::string> names;
    for (const engine::Widget* widget : screen->focus().widgets()) {
        names.push_back(widget->getName());
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"btnReviewBack", "btnReviewPlay", "btnReviewNext", "btnReviewMenu"}));
    for (const char* key : {"tab", "tab", "tab", "return"}) {
        KeyTarget::route(key);
    }
    EXPECT_EQ(screen->focus().current()->getName(), "btnReviewNext");
    EXPECT_EQ(screen->getReviewAt(), 1u);
    untilRested(screen);
    EXPECT_TRUE(showsPosition(screen, game.positions[1]));
}

// The finished game as the play screen records it, with its final score.
rules::GameRecord recordOf(const review::ReviewGame& game) {
    rules::GameRecord record = rules::GameRecord::begin(game.positions.front(), false, 0, true);
    for (std::size_t i = 0; i < game.moves.size(); ++i) {
        record.add(game.moves[i], game.positions[i].current().kind, game.positions[i + 1]);
    }
    record.score = game.positions.back().counters().score;
    return record;
}

// As many finished games as the store keeps: the cases' games in turn, the first case's oldest.
void keepAFullList(const std::vector<ReviewCase>& cases) {
    for (int i = 0; i < records::kKept; ++i) {
        records::finish(*engine::SettingsStore::getInstance(),
                        recordOf(cases[static_cast<std::size_t>(i) % cases.size()].game));
    }
}

// The result screen offers Review once a finished game is stored, and opens the latest one; the
// statistics open it from the first row of their list of games. It opens at its first position,
// and the screens left let go of the player's profile.
TEST_F(ReviewTest, TheResultAndStatisticsScreensOpenTheLatestFinishedGame) {
    const struct {
        const char* name;
        std::function<engine::Node*(engine::Scene*)> open;
        std::vector<const char*> taps;
    } entries[] = {
        {"result",
         [](engine::Scene* scene) {
             PauseLayer* layer = PauseLayer::create();
             scene->addChild(layer);
             layer->gameOver();
             return static_cast<engine::Node*>(layer);
         },
         {"btnReview"}},
        {"statistics",
         [](engine::Scene* scene) {
             StatsLayer* layer = StatsLayer::create();
             scene->addChild(layer);
             return static_cast<engine::Node*>(layer);
         },
         {"btnReview", "rowGame1"}},
    };
    const review::ReviewGame game = reviewCases().front().game;
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.name);
        engine::Node* screen = entry.open(m_scene);
        stepFrames(1);
        if (entry.taps.size() == 1) {
            EXPECT_EQ(findDeep(screen, "btnReview"), nullptr) << "nothing to review yet";
        }
        screen->removeFromParent();
        records::finish(*engine::SettingsStore::getInstance(),
                        recordOf(played(gameWith(kMergeBoard, k8, k4), {{3, k2}})));
        records::finish(*engine::SettingsStore::getInstance(), recordOf(game));
        KaCardGame* profile = KaCardGame::getInstance();
        screen = entry.open(m_scene);
        stepFrames(1);
        for (const char* name : entry.taps) {
            ASSERT_NE(findDeep(screen, name), nullptr) << name;
            tap(findDeep(screen, name));
            stepFrames(1);
        }
        EXPECT_EQ(profile->getPauseLayer(), nullptr);
        stepSeconds(0.6);
        GameScene* shown = GameScene::getInstance();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->getMode(), GameScene::Mode::Review);
        EXPECT_EQ(shown->getReviewAt(), 0u);
        EXPECT_EQ(shown->model().boardText(), game.positions.front().boardText());
        EXPECT_NE(KaCardGame::getInstance(), profile);
        TearDown();
        startPlayer();
    }
}

GamesLayer* gamesListOver(engine::Node* stats) {
    for (engine::Node* child : stats->getChildren()) {
        if (auto* list = dynamic_cast<GamesLayer*>(child)) {
            return list;
        }
    }
    return nullptr;
}

// The statistics' list: every finished game that replays, newest first (a damaged record left
// out with a log line), each row with its number, kind and score and said as such; the third row
// opens that game at its first position with its known marks, and the store is as it was after.
TEST_F(ReviewTest, TheGamesListOpensTheChosenGameAndLeavesADamagedOneOut) {
    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    const std::vector<ReviewCase> cases = reviewCases();
    records::finish(*store, recordOf(cases[0].game));
    store->finishGame("normal", "{\"version\": 1, \"cards\": [", 5, records::kKept);
    rules::GameRecord daily = recordOf(cases[1].game);
    daily.daily = true;
    daily.date = 20270103;
    records::finish(*store, daily);
    records::finish(*store, recordOf(cases[2].game));
    storeOwnedThemes("1,1,1,1,1,1,1,1,1,1,");
    const std::string storePath = m_engine->dataDir() + "settings.db";
    const std::string before = katest::storeTables(storePath);
    engine::takeLogCapture();

    StatsLayer* stats = StatsLayer::create();
    m_scene->addChild(stats);
    tap(findDeep(stats, "btnReview"));
    stepFrames(1);
    GamesLayer* list = gamesListOver(stats);
    ASSERT_NE(list, nullptr);
    EXPECT_NE(engine::takeLogCapture().find("finished game 2 is damaged"), std::string::npos);
    ASSERT_EQ(list->rows().size(), 3u);
    EXPECT_EQ(findDeep(list, "rowGame4"), nullptr);
    const int numbers[] = {4, 3, 1};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(list->rows()[i].number, numbers[i]);
    }
    EXPECT_EQ(textOf(list, {"rowGame2", "txtGameNumber"}), "Game 3");
    EXPECT_EQ(textOf(list, {"rowGame2", "txtGameKind"}), "daily 2027-01-03");
    EXPECT_EQ(textOf(list, {"rowGame3", "txtGameKind"}), "normal");
    const int score = daily.score;
    EXPECT_EQ(textOf(list, {"rowGame2", "txtGameScore"}), spoken::number(score));
    EXPECT_EQ(list->spokenFocus(*dynamic_cast<engine::Widget*>(findDeep(list, "rowGame2"))),
              "Game 3: " + spoken::number(score) + " points, daily of 2027-01-03, button");

    tap(findDeep(list, "rowGame3"));
    stepSeconds(0.6);
    GameScene* screen = GameScene::getInstance();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->getMode(), GameScene::Mode::Review);
    EXPECT_TRUE(showsPosition(screen, cases[0].game.positions[0]));
    untilJudged(screen);
    for (std::size_t i = 0; i < cases[0].marks.size(); ++i) {
        EXPECT_EQ(screen->getReviewJudgement(i).mark, cases[0].marks[i].mark) << i;
    }
    EXPECT_EQ(textOf(screen, {"txtReviewMark"}), GameScene::reviewMarkText(screen->getReviewJudgement(0)));
    KeyTarget::route("right");
    untilRested(screen);
    KeyTarget::route("escape");
    stepSeconds(0.6);
    EXPECT_EQ(katest::storeTables(storePath), before);
}

// Thirty games do not fit: the list scrolls, a drag moves it without opening a game, the focus
// walks to the last row and scrolls it into view, and a pad's button opens it.
TEST_F(ReviewTest, TheKeysAndAPadReachEveryRowOfALongList) {
    const std::vector<ReviewCase> cases = reviewCases();
    keepAFullList(cases);
    GamesLayer* list = GamesLayer::create();
    m_scene->addChild(list);
    stepFrames(1);
    ASSERT_EQ(list->rows().size(), 30u);
    auto* view = dynamic_cast<engine::ScrollView*>(findDeep(list, "scGames"));
    ASSERT_NE(view, nullptr);
    const engine::Rect shown = FocusList::worldRect(*view);
    const auto inView = [&shown](const char* name, engine::Node* root) {
        const engine::Rect row = FocusList::worldRect(*findDeep(root, name));
        return row.getMinY() >= shown.getMinY() && row.getMaxY() <= shown.getMaxY();
    };
    EXPECT_TRUE(inView("rowGame1", list));
    EXPECT_FALSE(inView("rowGame30", list));

    const engine::Vec2 from = centreOf(findDeep(list, "rowGame2"));
    engine::Runtime::getInstance().touchDown(from);
    for (int step = 1; step <= 10; ++step) {
        engine::Runtime::getInstance().touchMove(from + engine::Vec2(0.f, 40.f * static_cast<float>(step)));
        stepFrames(1);
    }
    engine::Runtime::getInstance().touchUp(from + engine::Vec2(0.f, 400.f));
    stepFrames(1);
    EXPECT_FALSE(inView("rowGame1", list)) << "the drag scrolled the list";
    EXPECT_EQ(GameScene::getInstance(), nullptr) << "and opened nothing";

    KeyTarget::route("tab"); // shows the focus on the first row
    for (int i = 1; i < 30; ++i) {
        KeyTarget::route("down");
    }
    ASSERT_EQ(list->focus().current(), findDeep(list, "rowGame30"));
    EXPECT_TRUE(inView("rowGame30", list));
    KeyTarget::route("pad-a");
    stepSeconds(0.6);
    GameScene* screen = GameScene::getInstance();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(showsPosition(screen, cases[0].game.positions[0])) << "the oldest game kept";
}

// A finger's drag from the middle of `node` by `dy`.
void dragFrom(const engine::Node* node, float dy) {
    const engine::Vec2 from = katest::UiTest::centreOf(node);
    engine::Runtime::getInstance().touchDown(from);
    engine::Runtime::getInstance().touchMove(from + engine::Vec2(0.f, dy));
    engine::Runtime::getInstance().touchUp(from + engine::Vec2(0.f, dy));
    stepFrames(1);
}

// How far the list's rows are scrolled: where its container stands.
float scrolledOf(GamesLayer* list) {
    auto* view = dynamic_cast<engine::ScrollView*>(katest::UiTest::findDeep(list, "scGames"));
    return view != nullptr ? view->getInnerContainer()->getPositionY() : -1.f;
}

// Leaving a review opened from the list (Escape, a pad's B, its last button, now called Games)
// builds the list again as it stood: scrolled as far, the focus on the row opened and shown when
// the keys opened it. Back from there goes to the statistics, then to the menu; a review opened
// from elsewhere still leaves for the menu.
TEST_F(ReviewTest, LeavingAReviewOpenedFromTheListGoesBackToIt) {
    const std::vector<ReviewCase> cases = reviewCases();
    keepAFullList(cases);
    StatsLayer* stats = StatsLayer::create();
    m_scene->addChild(stats);
    tap(findDeep(stats, "btnReview"));
    stepFrames(1);
    GamesLayer* list = gamesListOver(stats);
    ASSERT_NE(list, nullptr);
    KeyTarget::route("tab");
    for (const char* leave : {"escape", "pad-b", "btnReviewMenu", "tap a row, then btnReviewMenu"}) {
        SCOPED_TRACE(leave);
        const bool byTouch = std::string(leave).rfind("tap", 0) == 0;
        if (byTouch) {
            dragFrom(findDeep(list, "rowGame14"), -150.f);
        }
        for (int step = 0; step < 6 && !byTouch; ++step) {
            KeyTarget::route("down");
        }
        engine::Widget* chosen =
            byTouch ? dynamic_cast<engine::Widget*>(findDeep(list, "rowGame14")) : list->focus().current();
        ASSERT_NE(chosen, nullptr);
        const std::string row = chosen->getName();
        const float scrolled = scrolledOf(list);
        byTouch ? tap(chosen) : (void)KeyTarget::route("return");
        stepSeconds(0.6);
        GameScene* screen = GameScene::getInstance();
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->getMode(), GameScene::Mode::Review);
        EXPECT_EQ(textOf(screen, {"btnReviewMenu", "txtLabel"}), i18n("REVIEW_TO_GAMES"));
        const std::string how = byTouch ? "btnReviewMenu" : leave;
        how.rfind("btn", 0) == 0 ? tap(findDeep(screen, how)) : (void)KeyTarget::route(how);
        stepSeconds(0.6);
        list = dynamic_cast<GamesLayer*>(KeyTarget::topmost());
        ASSERT_NE(list, nullptr) << "the list is back";
        EXPECT_NE(dynamic_cast<StatsLayer*>(list->getParent()), nullptr) << "over the statistics";
        EXPECT_FLOAT_EQ(scrolledOf(list), scrolled);
        EXPECT_EQ(list->focus().current()->getName(), row);
        EXPECT_EQ(list->focus().isShown(), how != "btnReviewMenu") << "the ring only after the keys";
    }
    KeyTarget::route("escape");
    stepFrames(1);
    EXPECT_NE(dynamic_cast<StatsLayer*>(KeyTarget::topmost()), nullptr);
    KeyTarget::route("escape");
    stepFrames(1);
    EXPECT_NE(dynamic_cast<MenuScene*>(KeyTarget::topmost()), nullptr);

    GameScene* screen = openReview(cases[0].game);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(textOf(screen, {"btnReviewMenu", "txtLabel"}), i18n("BTN_MENU"));
    KeyTarget::route("escape");
    stepSeconds(0.6);
    EXPECT_NE(dynamic_cast<MenuScene*>(KeyTarget::topmost()), nullptr) << "the menu alone";
}

// The mouse wheel scrolls the rows under the pointer, held at both ends; over Back or the title
// (the statistics under the list have no list there) nothing moves.
TEST_F(ReviewTest, TheMouseWheelScrollsTheGamesList) {
    const std::vector<ReviewCase> cases = reviewCases();
    keepAFullList(cases);
    StatsLayer* stats = StatsLayer::create();
    m_scene->addChild(stats);
    stats->openGames();
    stepFrames(1);
    GamesLayer* list = gamesListOver(stats);
    ASSERT_NE(list, nullptr);
    auto* view = dynamic_cast<engine::ScrollView*>(findDeep(list, "scGames"));
    ASSERT_NE(view, nullptr);
    const float top = scrolledOf(list);
    const float bottom = view->getInnerContainerSize().height - view->getContentSize().height;
    const struct {
        const char* over;
        float notches;
        float scrolled;
    } turns[] = {
        {"rowGame2", -2.f, 2.f * engine::ScrollView::kWheelStep},
        {"btnBack", -2.f, 2.f * engine::ScrollView::kWheelStep},
        {"txtTitle", -2.f, 2.f * engine::ScrollView::kWheelStep},
        {"scGames", 0.5f, 1.5f * engine::ScrollView::kWheelStep},
        {"scGames", 3.f, 0.f},
        {"rowGame1", -100.f, bottom},
    };
    for (const auto& turn : turns) {
        SCOPED_TRACE(turn.over);
        engine::Runtime::getInstance().wheel(centreOf(findDeep(list, turn.over)), turn.notches);
        EXPECT_NEAR(scrolledOf(list) - top, turn.scrolled, 0.01f);
    }
    EXPECT_EQ(GameScene::getInstance(), nullptr) << "no row was opened";
}

// Without a game that replays the list says so, and Return closes it.
TEST_F(ReviewTest, AnEmptyGamesListSaysSo) {
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "only a damaged record" : "no record");
        if (damaged) {
            engine::SettingsStore::getInstance()->finishGame("daily", "not a record", 5, records::kKept);
        }
        StatsLayer* stats = StatsLayer::create();
        m_scene->addChild(stats);
        tap(findDeep(stats, "btnReview"));
        stepFrames(1);
        GamesLayer* list = gamesListOver(stats);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(textOf(list, {"txtGamesEmpty"}), i18n("GAMES_EMPTY"));
        EXPECT_EQ(findDeep(list, "rowGame1"), nullptr);
        KeyTarget::route("return");
        stepFrames(1);
        EXPECT_EQ(gamesListOver(stats), nullptr);
        stats->removeFromParent();
    }
}

} // namespace
