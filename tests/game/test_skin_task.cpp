// Theme unlock tasks as the dialogs word them (description, progress text and percentage),
// and the palette facts the screens rely on.

#include "GameContext.h"
#include "I18N.h"
#include "card/CSkinTask.h"
#include "card/CTheme.h"

#include "engine/app/RunOptions.h"
#include "engine/base/Device.h"
#include "support/Files.h"
#include "support/Headless.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Gives each test a headless engine and an English GameContext, so exact English sentences can be
// compared. The I18N table is shared, so a test that loads another file must load the English one
// again before it checks English words.
class SkinTaskTest : public ::testing::Test {
protected:
    // The English table, read by a game context of the test's own.
    void SetUp() override {
        // The language is chosen before the context is built, because the context reads its text
        // table while it is being made.
        engine::setDeviceLanguageOverride("en");
        m_game = std::make_unique<GameContext>();
    }
    void TearDown() override {
        m_game.reset();
        engine::setDeviceLanguageOverride("");
    }

    // Declared before m_game so that it is built first and destroyed last: the context never
    // outlives the engine.
    katest::HeadlessEngine m_engine;
    std::unique_ptr<GameContext> m_game;
};

// The English texts of the four description keys are the keys themselves.
TEST_F(SkinTaskTest, DescriptionsOfTheTaskTable) {
    // The number in each text is the task's threshold: the 500000 of theme 3 reads 500k, while the
    // 15 of theme 6 is written out. A threshold of 0 still gives a whole sentence.
    const std::vector<std::pair<int, std::string>> cases = {{3, "Score 500k points in total"},
                                                            {4, "Score 20k points in a game"},
                                                            {7, "Score 2000k points in a game"},
                                                            {2, "Play 5 games"},
                                                            {9, "Play 80 games"},
                                                            {6, "Reach level 15"},
                                                            {0, "Score 0 points in total"}};
    for (const auto& [theme, text] : cases) {
        EXPECT_EQ(CSkinTask::get(theme).getDesc(), text) << "theme " << theme;
    }
}

// Each deck has a short name of its own in every language the game ships.
TEST_F(SkinTaskTest, EveryDeckHasItsOwnShortNameInEachLanguage) {
    for (const char* file : {"res/en.xml", "res/por.xml", "res/spa.xml"}) {
        SCOPED_TRACE(file);
        I18N::getInstance()->loadFile(file);
        std::set<std::string> names;
        for (CardTheme theme = 0; theme < kThemeCount; ++theme) {
            const std::string name = CSkinTask::get(theme).getName();
            EXPECT_FALSE(name.empty()) << theme;
            EXPECT_EQ(name.find("DECK_"), std::string::npos) << theme;
            // size() counts bytes, so an accented letter in UTF-8 uses up two of the sixteen.
            EXPECT_LE(name.size(), 16u) << name;
            names.insert(name);
        }
        // The set drops repeats, so two decks sharing a name in this language would leave it short
        // of kThemeCount.
        EXPECT_EQ(names.size(), static_cast<std::size_t>(kThemeCount));
    }
    // The loop ends with the Spanish file loaded, and the two names below are English.
    I18N::getInstance()->loadFile("res/en.xml");
    EXPECT_EQ(CSkinTask::get(2).getName(), "Mandala");
    EXPECT_EQ(CSkinTask::get(3).getName(), "Card Table");
}

TEST_F(SkinTaskTest, ThresholdsAbove1000AreWrittenInThousands) {
    // The short form starts just past 1000: 1000 is written out, 1001 becomes 1k, and 1999 is cut
    // to 1k, not rounded to 2k.
    const std::vector<std::pair<int, std::string>> cases = {
        {999, "Play 999 games"}, {1000, "Play 1000 games"}, {1001, "Play 1k games"}, {1999, "Play 1k games"}};
    for (const auto& [threshold, text] : cases) {
        EXPECT_EQ(CSkinTask("k", "p.png", SKIN_TASK_GAMES, "Play # games", threshold).getDesc(), text);
    }
}

TEST_F(SkinTaskTest, OnlyTheFirstMarkIsReplacedAndATextWithoutOneStaysAsIs) {
    const std::string dir = katest::makeTempDir();
    const std::string file = dir + "/texts.xml";
    ASSERT_TRUE(katest::writeFile("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                                  "<key>Play # games</key><string>Play some games</string>"
                                  "<key>Reach level #</key><string>Level # of #</string>"
                                  "</dict></plist>",
                                  file));
    I18N::getInstance()->loadFile(file);
    // Theme 2 asks for 5 games, but a text without a mark has no place for the number.
    EXPECT_EQ(CSkinTask::get(2).getDesc(), "Play some games");
    EXPECT_EQ(CSkinTask::get(6).getDesc(), "Level 15 of #");
}

struct ProgressCase {
    int progress;
    int threshold;
    const char* text;
    int percent;
};

TEST_F(SkinTaskTest, ProgressTextAndPercentage) {
    // A threshold above 1000 puts both numbers in thousands, so 999 of 20000 reads 0k. Percentages
    // are cut, not rounded: 1500 of 1001 is 149.85 and gives 149.
    const std::vector<ProgressCase> cases = {
        {3, 5, "3 / 5", 60},         {12, 15, "12 / 15", 80},          {37123, 500000, "37k / 500k", 7},
        {999, 20000, "0k / 20k", 4}, {1000, 1000, "1000 / 1000", 100}, {1500, 1001, "1k / 1k", 149},
        {30, 20, "30 / 20", 150}, // more than the task asks: the bar is full
        {0, 80, "0 / 80", 0},
    };
    for (const ProgressCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CSkinTask::progressText(c.progress, c.threshold), c.text);
        EXPECT_EQ(CSkinTask::progressPercent(c.progress, c.threshold), c.percent);
    }
    // A task that asks for nothing counts as complete, so a zero threshold needs its own answer
    // instead of a division.
    EXPECT_EQ(CSkinTask::progressPercent(0, 0), 100);
    // Multiplied by 100 in a 32-bit int, this progress would pass the limit of 2147483647.
    EXPECT_EQ(CSkinTask::progressPercent(2000000000, 2000000000), 100); // no overflow
}

TEST(ThemePalette, Theme9ColoursScreensExactlyAsTheme0) {
    for (int n = 0; n < kPaletteSize; ++n) {
        EXPECT_EQ(CTheme::get(9).getColor(n), CTheme::get(0).getColor(n)) << "colour " << n;
    }
}

TEST(ThemePalette, PictureFamiliesKeepWhiteBodiesWhileColourFamiliesDiffer) {
    for (int n = 14; n <= 24; ++n) {
        SCOPED_TRACE(n);
        for (int theme : {2, 3, 8}) {
            EXPECT_EQ(CTheme::get(theme).getColor(n), engine::Color3B::WHITE) << "theme " << theme;
        }
        // Compared slot by slot: themes 0 and 1 must differ in each of the eleven colours, not
        // just somewhere in the range.
        EXPECT_NE(CTheme::get(0).getColor(n), CTheme::get(1).getColor(n));
    }
}

TEST(ThemePalette, ValuesAndOutOfRangeLookups) {
    EXPECT_EQ(CTheme::get(4).getColor(16), engine::Color3B::fromHex(0xFF891D)); // body of 8 in theme 4
    EXPECT_EQ(CTheme::get(7).getColor(17), engine::Color3B::fromHex(0x96CE6D)); // bomb body in theme 7
    EXPECT_EQ(CTheme::get(1).getColor(0), engine::Color3B::fromHex(0x231F20));
    EXPECT_EQ(CTheme::get(8).getColor(13), engine::Color3B::fromHex(0xAFB4B8));
    EXPECT_EQ(CTheme::get(6).getColor(27), engine::Color3B::WHITE);
    EXPECT_EQ(CTheme::get(6).getColor4B(1), engine::Color4B(0xFD, 0xFE, 0xFF, 255));
    // A theme past the end or below zero answers with theme 0. A colour past the end stays in its
    // theme and answers with colour 0, as index 28 of theme 5 shows.
    EXPECT_EQ(CTheme::get(10).getColor(2), CTheme::get(0).getColor(2));
    EXPECT_EQ(CTheme::get(-1).getColor(2), CTheme::get(0).getColor(2));
    EXPECT_EQ(CTheme::get(5).getColor(28), CTheme::get(5).getColor(0));
}

} // namespace
