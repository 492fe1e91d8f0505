// The text table: which file the device language picks, the three committed files, and how
// missing keys and missing or damaged files read.

#include "GameContext.h"
#include "I18N.h"

#include "engine/app/RunOptions.h"
#include "engine/base/Device.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "support/Files.h"
#include "support/Headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each check sets a device language override, builds a new GameContext and reads the table that
// I18N::getInstance() then returns. The two key lists drive a sweep over the committed files: a
// plain text must not be empty, and a task text must hold exactly one '#'. Failed lookups show up
// only in the engine's log capture, so tests that count them empty the capture just before the
// step they measure. The DeviceLanguage tests need no game context and work on the locale
// variables of the process.
const std::vector<std::string> kAllKeys = {"PAUSED_TITLE",
                                           "GAME_OVER_TITLE",
                                           "GAME_OVER_DESC",
                                           "NEW_BEST",
                                           "EXIT_QUESTION",
                                           "EXIT_YES",
                                           "EXIT_NO",
                                           "MENU_PLAY",
                                           "MENU_DECKS",
                                           "MENU_RATE",
                                           "MENU_RESTART",
                                           "MENU_BEST",
                                           "HELP_PLACE_T",
                                           "HELP_PLACE",
                                           "HELP_MERGE_T",
                                           "HELP_MERGE",
                                           "HELP_SCORE_T",
                                           "HELP_SCORE",
                                           "HELP_WILD_T",
                                           "HELP_WILD",
                                           "HELP_BOMB_T",
                                           "HELP_BOMB",
                                           "HELP_UNDO_T",
                                           "HELP_UNDO",
                                           "HELP_DISCARD_T",
                                           "HELP_DISCARD",
                                           "HELP_LEVELS_T",
                                           "HELP_LEVELS",
                                           "HELP_OVER_T",
                                           "HELP_OVER",
                                           "TUTORIAL_UNLOCK_TITLE_BACK",
                                           "TUTORIAL_UNLOCK_DESC_BACK",
                                           "TUTORIAL_UNLOCK_TITLE_MERGED",
                                           "TUTORIAL_UNLOCK_DESC_MERGED",
                                           "TUTORIAL_UNLOCK_TITLE_BOMB",
                                           "TUTORIAL_UNLOCK_DESC_BOMB",
                                           "Tutorial_0",
                                           "Tutorial_1",
                                           "Tutorial_2",
                                           "LEVEL UP",
                                           "AWESOME!",
                                           "LevelUpDesc",
                                           "UNLOCK_DESC_BACK",
                                           "UNLOCK_DESC_MERGED",
                                           "UNLOCK_DESC_BOMB",
                                           "Undo Card",
                                           "Card Decks",
                                           "DISCARD",
                                           "COME BABY",
                                           "Level"};
// These texts go through the count of '#' marks instead of the empty check. An empty text fails
// here too, because its count is 0.
const std::vector<std::string> kTaskKeys = {"Score # points in total", "Score # points in a game",
                                            "Play # games", "Reach level #"};

// Counts occurrences of a piece of text, not whole log lines, so two hits on one line count as 2.
int lineCount(const std::string& text, const std::string& line) {
    int count = 0;
    // The search resumes one character after the last hit, not after its end, so overlapping hits
    // count as well: "aa" in "aaa" gives 2.
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
        ++count;
    }
    return count;
}

// Log capture is on for the whole of each test, and the engine member is already built when SetUp
// runs.
class I18NTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogCaptureEnabled(true);
        // The result is dropped on purpose: it throws away lines captured earlier, which would
        // otherwise count as this test's.
        engine::takeLogCapture();
    }
    // The game context goes first, while the engine is still there. The override is process-wide,
    // so it is emptied to keep it from choosing the file in a later test.
    void TearDown() override {
        m_game.reset();
        engine::setDeviceLanguageOverride("");
        engine::setLogCaptureEnabled(false);
    }
    // The table a launch on a device in `language` reads (a new game context).
    I18N* tableFor(const std::string& language) {
        // The language has to be in place before the context is built, since it decides which file
        // the new table reads.
        engine::setDeviceLanguageOverride(language);
        // Without this reset the assignment below would build the new context while the old one
        // still existed, because make_unique runs before the pointer lets go of its old object.
        m_game.reset();
        m_game = std::make_unique<GameContext>();
        return I18N::getInstance();
    }

    // Declared before m_game so that it is destroyed after it; members go in reverse order.
    katest::HeadlessEngine m_engine;
    std::unique_ptr<GameContext> m_game;
};

// The code ends at the first '_', '-', '.' or '@', so "pt_BR.UTF-8" gives "pt". "C" and "POSIX"
// name no language and give "en", with or without an encoding behind them.
TEST(DeviceLanguage, LocaleNamesGiveTheLanguageCode) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"pt_BR.UTF-8", "pt"}, {"pt_PT", "pt"}, {"es_ES@euro", "es"}, {"zh_CN.UTF-8", "zh"}, {"en_GB", "en"},
        {"pt-BR", "pt"},       {"C", "en"},     {"C.UTF-8", "en"},    {"POSIX", "en"},       {"", "en"}};
    for (const auto& [locale, code] : cases) {
        EXPECT_EQ(engine::languageOfLocale(locale), code) << locale;
    }
}

TEST(DeviceLanguage, OverrideThenTheFirstNonEmptyLocaleVariable) {
    // These pointers lead into the environment itself, and setenv and unsetenv may make them
    // stale. After the changes below they serve only to tell a set variable from an unset one; the
    // text comes from the copies.
    const char* saved[3] = {std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")};
    const std::string copies[3] = {saved[0] ? saved[0] : "", saved[1] ? saved[1] : "",
                                   saved[2] ? saved[2] : ""};
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): a copy, the override changes below
    const std::string savedOverride = engine::getDeviceLanguageOverride();
    engine::setDeviceLanguageOverride("");
    // Set but empty, so it must be passed over: the next check expects "es" from LC_MESSAGES, not
    // the default.
    setenv("LC_ALL", "", 1);
    setenv("LC_MESSAGES", "es_MX.UTF-8", 1);
    setenv("LANG", "pt_BR.UTF-8", 1);
    EXPECT_EQ(engine::getDeviceLanguage(), "es");
    unsetenv("LC_MESSAGES");
    EXPECT_EQ(engine::getDeviceLanguage(), "pt");
    // LANG still says "pt" here, so "zh" shows that the override wins over the locale variables.
    engine::setDeviceLanguageOverride("zh");
    EXPECT_EQ(engine::getDeviceLanguage(), "zh");
    engine::setDeviceLanguageOverride("");
    // LC_ALL is empty and the other two are now unset, which leaves nothing to choose from but the
    // default "en".
    unsetenv("LANG");
    EXPECT_EQ(engine::getDeviceLanguage(), "en");
    engine::setDeviceLanguageOverride(savedOverride);
    // Same order as in saved and copies, since the loop pairs the three arrays by index.
    const char* names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (int i = 0; i < 3; ++i) {
        // A variable that was unset must be unset again; writing back its empty copy would leave
        // it defined.
        if (saved[i] != nullptr) {
            setenv(names[i], copies[i].c_str(), 1);
        } else {
            unsetenv(names[i]);
        }
    }
}

struct ChoiceCase {
    const char* language;
    const char* file;
    const char* discard;
    // Expected answer of isChinese(). It follows the device language and not the file: the "zh"
    // row reads en.xml and still expects true.
    bool flag;
    // What the platform hears as the texts' language (the browser page's lang).
    const char* shown;
};

TEST_F(I18NTest, TheDeviceLanguageChoosesTheFile) {
    const std::vector<ChoiceCase> cases = {
        {"en", "en.xml", "DISCARD", false, "en"},       {"zh", "en.xml", "DISCARD", true, "en"},
        {"fr", "en.xml", "DISCARD", false, "en"},       {"pt_BR", "por.xml", "DESCARTAR", false, "pt"},
        {"pt_PT", "por.xml", "DESCARTAR", false, "pt"}, {"es", "spa.xml", "DESCARTAR", false, "es"},
    };
    std::string shown;
    // The listener holds a reference to a local string, so it has to be removed before this test
    // returns. Each tableFor() call is a new launch that reports its language here.
    engine::setTextLanguageListener([&shown](const std::string& code) { shown = code; });
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.language);
        I18N* table = tableFor(c.language);
        EXPECT_EQ(table->getFileName(), c.file);
        EXPECT_EQ(table->getStringByKey("DISCARD"), c.discard);
        EXPECT_EQ(table->isChinese(), c.flag);
        EXPECT_EQ(shown, c.shown);
    }
    engine::setTextLanguageListener(nullptr);
    EXPECT_EQ(tableFor("pt")->getStringByKey("Card Decks"), "Baralhos");
    EXPECT_EQ(tableFor("es")->getStringByKey("AWESOME!"), "¡GENIAL!");
}

TEST_F(I18NTest, EveryFileHoldsEveryKeyAndOneMarkPerTaskText) {
    for (const char* language : {"en", "pt", "es"}) {
        SCOPED_TRACE(language);
        I18N* table = tableFor(language);
        for (const std::string& key : kAllKeys) {
            EXPECT_FALSE(table->getStringByKey(key).empty()) << key;
        }
        for (const std::string& key : kTaskKeys) {
            const std::string& text = table->getStringByKey(key);
            EXPECT_EQ(std::count(text.begin(), text.end(), '#'), 1) << key << ": " << text;
        }
    }
    // Nothing empties the capture inside the loop, so this one search covers the lookups in all
    // three languages.
    EXPECT_EQ(engine::takeLogCapture().find("I18N error key"), std::string::npos);
}

TEST_F(I18NTest, AMissingKeyReadsEmptyAndLogsEveryLookup) {
    I18N* table = tableFor("en");
    // Drops what loading the table logged, leaving only the lookups below to be counted.
    engine::takeLogCapture();
    EXPECT_EQ(table->getStringByKey("NO SUCH KEY"), "");
    EXPECT_EQ(table->getStringByKey("NO SUCH KEY"), "");
    EXPECT_EQ(table->getStringByKey("discard"), ""); // keys are case-sensitive
    // Taken once into a string because taking empties the capture, and both counts need the same
    // text.
    const std::string log = engine::takeLogCapture();
    EXPECT_EQ(lineCount(log, "I18N error key NO SUCH KEY"), 2);
    EXPECT_EQ(lineCount(log, "I18N error key discard"), 1);
}

TEST_F(I18NTest, AMissingFileLeavesEveryTextEmpty) {
    // Points the engine at a new folder without any text files. It has to happen before
    // tableFor(), which does the loading.
    engine::FileUtils::getInstance().setResourceRoot(katest::makeTempDir());
    I18N* table = tableFor("pt");
    // This also empties the capture, so the count at the end sees just the two lookups.
    EXPECT_NE(engine::takeLogCapture().find("por.xml"), std::string::npos);
    EXPECT_EQ(table->getStringByKey("DISCARD"), "");
    EXPECT_EQ(table->getStringByKey("LEVEL UP"), "");
    EXPECT_EQ(lineCount(engine::takeLogCapture(), "I18N error key"), 2);
}

TEST_F(I18NTest, ADamagedFileLeavesEveryTextEmpty) {
    const std::string file = katest::makeTempDir() + "/broken.xml";
    // The text stops in the middle of the DISCARD value with three tags still open. A reader that
    // kept what it had so far would return "x".
    ASSERT_TRUE(katest::writeFile("<plist><dict><key>DISCARD</key><string>x", file));
    I18N* table = tableFor("en");
    // The table already holds the English texts at this point. The empty result below therefore
    // also shows that a failed load does not leave the earlier texts in place.
    table->loadFile(file);
    EXPECT_EQ(table->getStringByKey("DISCARD"), "");
    EXPECT_NE(engine::takeLogCapture().find("I18N error key DISCARD"), std::string::npos);
}

} // namespace
