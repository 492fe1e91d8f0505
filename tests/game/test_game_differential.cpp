// Whole games with fixed seeds played twice: through the real play screen with drags, and on the
// rules' model alone. The driver moves only when the screen is at rest, so both deal at the same
// score; after every move the boards, hands, scores and counters agree, and so does the saved text.
#include "test_game_screen.h"

#include "game/rules/Game.h"

#include <array>
#include <cstdio>
#include <regex>
#include <sstream>

namespace katest {
namespace {

class DifferentialTest : public GameScreenTest {
protected:
    // Steps until no card, column or the hand is moving any more.
    void settle() {
        for (int i = 0; i < 400 && !atRest(); ++i) {
            engine::Director::getInstance()->mainLoop(1.f / 60.f, nullptr);
        }
        stepFrames(1);
    }
    bool atRest() const {
        if (!currentPanelAtHome()) {
            return false;
        }
        for (int c = 0; c < GameScene::kColumns; ++c) {
            const CCard* top = m_screen->getTopCard(c);
            if (top == nullptr || top->getInAction() || m_screen->getChainCount(c) != 0) {
                return false;
            }
        }
        return true;
    }

    // The model's move for this step: the column that scores most on a trial copy (ties to the
    // lowest column), now and then a discard or an undo instead, so every kind of move is met.
    static int chooseMove(const rules::Game& model, int step) {
        if (step % 13 == 6 && model.counters().discards > 0) {
            return -1;
        }
        if (step % 17 == 9 && model.canUndo() && model.counters().undos > 0) {
            return -2;
        }
        int best = -3;
        int bestScore = -1000;
        for (int c = 0; c < rules::kColumns; ++c) {
            rules::Game trial = model;
            rules::Events events;
            if (!trial.place(c, events)) {
                continue;
            }
            const int score = trial.counters().score * 64 - trial.board().top(c);
            if (score > bestScore) {
                best = c;
                bestScore = score;
            }
        }
        return best;
    }

    void expectSame(const rules::Game& model, const std::string& where) {
        for (int c = 0; c < rules::kColumns; ++c) {
            std::vector<int> kinds;
            for (int s = 1; s <= model.board().top(c); ++s) {
                kinds.push_back(model.board().at(c, s).kind);
                EXPECT_EQ(card(c, s)->hasBackItem(), model.board().at(c, s).undoItem) << where;
            }
            EXPECT_EQ(columnKinds(c), kinds) << where << "column " << c;
        }
        EXPECT_EQ(currentKind(), model.current().kind) << where;
        EXPECT_EQ(nextKind(), model.next().kind) << where;
        EXPECT_EQ(m_screen->getNextCard()->hasBackItem(), model.next().undoItem) << where;
        EXPECT_EQ(game().getScore(), model.counters().score) << where;
        EXPECT_EQ(game().getLevel(), model.counters().level) << where;
        EXPECT_EQ(game().getUndoNum(), model.counters().undos) << where;
        EXPECT_EQ(m_screen->isGameEnded(), model.isOver()) << where;
        if (!model.isOver()) { // the end of a game resets them in the profile
            EXPECT_EQ(game().getExp(), model.counters().exp) << where;
            EXPECT_EQ(game().getDropCapacity(), model.counters().discards) << where;
        }
    }

    // Opens the screen on a new game, or with `columns` a resumed one with a 64 in hand and a 32
    // next, and starts `model` on the same cards and counters.
    void openBoth(std::uint64_t seed, const Columns& columns, rules::Game& model) {
        startScreenEnvironment(750, 1334);
        seedInts({{"KA_UNDO", 4}});
        if (!columns.empty()) {
            seedGame(columns, k64, k32);
            seedInts({{"KA_SCORE", 5000}});
        }
        KaCardGame::dealRandom() = rules::DealRandom(seed);
        openScreen();
        ASSERT_NE(m_screen, nullptr);
        const rules::Counters counters{game().getScore(),   game().getLevel(),        game().getExp(),
                                       game().getUndoNum(), game().getDropCapacity(), 0};
        if (columns.empty()) {
            model.start(counters);
        } else {
            std::string damage;
            const auto board = rules::readBoardText(boardText(columns), damage);
            ASSERT_TRUE(board.has_value()) << damage;
            model.resume(*board, k64, k32, counters);
        }
    }

    // One move on the model and the same gesture on the screen: -1 discards, -2 undoes, else
    // the column to place on.
    void playMove(rules::Game& model, int move, const std::string& where) {
        if (move == -1) {
            ASSERT_TRUE(model.discard());
            dragToDiscard();
        } else if (move == -2) {
            ASSERT_TRUE(model.undo());
            tapUndo();
        } else {
            rules::Events events;
            ASSERT_TRUE(model.place(move, events)) << where;
            for (const rules::Event& event : events) {
                ++m_seen[static_cast<std::size_t>(event.type)];
                if (event.type == rules::EventType::Placed && rules::isSpecial(event.kind)) {
                    ++m_specials;
                }
            }
            dragToColumn(move);
        }
    }

    // Pausing stores the game the model holds.
    void expectStoredAsModel(const rules::Game& model) {
        tap(find("panBtnPause"));
        stepFrames(2);
        EXPECT_EQ(store().getStringForKey("KA_GAME_CARDS", ""), model.boardText());
        EXPECT_EQ(store().getIntegerForKey("KA_GAME_CURRENT_CARD", 0), model.current().kind);
        EXPECT_EQ(store().getIntegerForKey("KA_GAME_NEXT_CARD", 0), model.next().kind);
    }

    // A new game, or with `columns` a resumed one, played move by move on the model and the screen.
    void playBoth(std::uint64_t seed, const Columns& columns = {}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        rules::Game model(seed);
        openBoth(seed, columns, model);
        if (HasFatalFailure()) {
            return;
        }
        expectSame(model, "at the start: ");

        int step = 0;
        for (; step < 400 && !model.isOver() && !HasFailure(); ++step) {
            const int move = chooseMove(model, step);
            const std::string where = "step " + std::to_string(step) + " move " + std::to_string(move) + ": ";
            playMove(model, move, where);
            if (HasFatalFailure()) {
                return;
            }
            settle();
            expectSame(model, where);
        }
        EXPECT_GT(step, 60) << "a game long enough to meet chains, specials and undo items";
        EXPECT_GT(m_seen[static_cast<std::size_t>(rules::EventType::Link)], 20);
        if (!columns.empty()) {
            EXPECT_GT(m_seen[static_cast<std::size_t>(rules::EventType::Cleared)], 0);
            EXPECT_GT(m_specials, 0);
        }
        if (!model.isOver()) {
            expectStoredAsModel(model);
        }
        closeScreen();
    }

    std::array<int, 8> m_seen{};
    int m_specials = 0;
};

TEST_F(DifferentialTest, Seed1) {
    playBoth(1);
}

TEST_F(DifferentialTest, Seed2048) {
    playBoth(2048);
}

TEST_F(DifferentialTest, Seed90210) {
    playBoth(90210);
}

// High cards on the board, so that 2048s are made and their columns cleared on the way.
TEST_F(DifferentialTest, Seed7FromABoardOfHighCards) {
    playBoth(7, {{k1024, k512, k256, k128}, {k1024, k512, k256}, {k512, k256, k128}, {k1024, k512}});
}

// The simulator's trace of a seeded game, played move by move through the screen dealt from the
// same seed: the same cards come, every move scores the same, and the game ends on the same move.
// The strong player's game is long, makes 2048s and discards, all through the model's own rules.
class TraceTest : public DifferentialTest, public ::testing::WithParamInterface<const char*> {};
// The test's name is the policy's.
std::string policyOf(const ::testing::TestParamInfo<const char*>& param) {
    const std::string options = param.param;
    return options.substr(0, options.find(' '));
}
INSTANTIATE_TEST_SUITE_P(Policies, TraceTest, ::testing::Values("greedy", "expectimax --depth 1"), policyOf);

TEST_P(TraceTest, TheSimulatorsTraceReplaysOnTheScreen) {
    const std::string command =
        std::string(KA_SIM) + " --games 1 --seed 31337 --trace --jobs 1 --policy " + GetParam();
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        out.append(buffer, n);
    }
    ASSERT_EQ(pclose(pipe), 0) << out;

    startScreenEnvironment(750, 1334);
    KaCardGame::dealRandom() = rules::DealRandom(31337);
    openScreen();
    const std::regex shape(R"(game=0 move=(\d+) card=(\d+) to=(\d|discard) points=(\d+) score=(\d+))");
    std::istringstream lines(out);
    int moves = 0;
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (!std::regex_match(line, match, shape)) {
            continue;
        }
        SCOPED_TRACE(line);
        ASSERT_FALSE(m_screen->isGameEnded());
        ASSERT_EQ(currentKind(), std::stoi(match[2]));
        if (match[3] == "discard") {
            dragToDiscard();
        } else {
            dragToColumn(std::stoi(match[3]));
        }
        settle();
        ASSERT_EQ(game().getScore(), std::stoi(match[5]));
        ++moves;
    }
    EXPECT_GT(moves, 20);
    EXPECT_TRUE(m_screen->isGameEnded());
}

} // namespace
} // namespace katest
