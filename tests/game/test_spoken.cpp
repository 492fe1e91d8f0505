// What the game says for a player who plays by ear: the sentences built from the rules model,
// in the player's language, checked as a listener hears them.
#include "GameContext.h"
#include "game/Spoken.h"
#include "game/rules/Game.h"
#include "support/Headless.h"

#include "engine/base/Device.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A number card's kind is the power of two it shows: kind 3 is 8, kind 6 is 64. The wild card and
// the bomb have kinds of their own outside that rule.
constexpr int k2 = 1, k4 = 2, k8 = 3, k16 = 4, k32 = 5, k64 = 6, kWild = 15, kBomb = 16;

// No context exists until a test calls speak(), so each test names its language before it asks for
// a sentence.
class SpokenTest : public ::testing::Test {
protected:
    void TearDown() override {
        m_game.reset();
        engine::setDeviceLanguageOverride("");
    }
    // Can be called again in mid-test to change language. The override is set first because the
    // new context picks its texts while being built, and the old context is dropped before the new
    // one is made.
    void speak(const std::string& language) {
        engine::setDeviceLanguageOverride(language);
        m_game.reset();
        m_game = std::make_unique<GameContext>();
    }
    // A game resting on these columns (kinds from slot 1 up), with this hand.
    static rules::Game game(const std::vector<std::vector<int>>& columns, int current, int next,
                            int score = 0) {
        // Cards are pushed in list order, so the first kind lies at the bottom. An empty inner
        // list leaves its column empty, and so does a column that is not listed.
        rules::Board board;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            for (const int kind : columns[c]) {
                board.push(static_cast<int>(c), rules::Card{kind, false});
            }
        }
        rules::Game played;
        // Only the score is set; the other counters keep their defaults, which the status sentence
        // reads as 2 discards and 0 undos.
        rules::Counters counters;
        counters.score = score;
        played.resume(board, current, next, counters);
        return played;
    }

    katest::HeadlessEngine m_engine;
    std::unique_ptr<GameContext> m_game;
};

TEST_F(SpokenTest, NumbersAreGroupedAsTheLanguageWritesThem) {
    speak("en");
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {1280, "1,280"}, {1234567, "1,234,567"}, {-4500, "-4,500"}};
    for (const auto& [value, said] : cases) {
        EXPECT_EQ(spoken::number(value), said) << value;
    }
    speak("pt");
    EXPECT_EQ(spoken::number(9400), "9.400");
    // Arguments are picked by number, not by order. %3 has no argument and vanishes, while the
    // lone % at the end stays.
    EXPECT_EQ(spoken::fill("%2 and %1, %3%", {"a", "b"}), "b and a, %") << "a missing argument says nothing";
}

TEST_F(SpokenTest, AColumnTheBoardAndTheScoreAreToldBottomCardFirst) {
    speak("en");
    const rules::Game played =
        game({{k64, k32, k8}, {}, {k2, k4, k8, k16, k32, k64, k2, k4, k8}}, k16, kWild, 9400);
    EXPECT_EQ(spoken::column(played.board(), 0), "Column 1: 64, 32, 8; 6 free");
    EXPECT_EQ(spoken::column(played.board(), 1), "Column 2: empty; 9 free");
    EXPECT_EQ(spoken::column(played.board(), 2), "Column 3: 2, 4, 8, 16, 32, 64, 2, 4, 8; 0 free");
    // rfind from position 0 asks whether the text starts this way; what follows is left open.
    EXPECT_EQ(spoken::board(played.board()).rfind("Column 1: 64, 32, 8; 6 free. Column 2: empty", 0), 0u);
    EXPECT_EQ(spoken::hand(played), "In hand 16, next wild card");
    EXPECT_EQ(spoken::status(played.counters()), "Score 9,400; discards left: 2; undos: 0");
    // The same game is read out again: the model holds no words, so only the context has to
    // change.
    speak("es");
    EXPECT_EQ(spoken::column(played.board(), 1), "Columna 2: vacía; 9 libres");
}

// The rules' own events of real moves: a chain of two, a plain placement, a bomb.
TEST_F(SpokenTest, AMoveIsToldWithItsChainAndTheScoreAfterIt) {
    speak("en");
    // The 8 joins the 8 into 16, which joins the 16 beneath into 32: a chain of two. The bomb
    // waits as the next card.
    rules::Game played = game({{k16, k8}, {k32}, {k4}}, k8, kBomb);
    rules::Events events;
    ASSERT_TRUE(played.place(0, events));
    // The game began at 0, so the points of this move and the score after it are the same number.
    EXPECT_EQ(spoken::move(events, 0, played.counters().score),
              "8 on column 1; chain of 2, " + spoken::number(played.counters().score) + " points; score " +
                  spoken::number(played.counters().score));
    ASSERT_TRUE(played.place(2, events));
    EXPECT_EQ(spoken::move(events, 2, 0).rfind("bomb on column 3, column cleared", 0), 0u)
        << spoken::move(events, 2, 0);
    speak("pt");
    // A 64 on a 2 does not merge, so the sentence has no part about a chain or points.
    rules::Game plain = game({{}, {k2}}, k64, k2);
    ASSERT_TRUE(plain.place(1, events));
    EXPECT_EQ(spoken::move(events, 1, 0), "64 na coluna 2; pontuação 0");
    EXPECT_EQ(spoken::gameOver(12500), "Fim de jogo, pontuação 12.500");
    EXPECT_EQ(spoken::toggle("Som", true), "Som: Ligado, interruptor");
}

} // namespace
