// The dialogs and screens say what they are, in every language the game ships: the level-up
// and unlock dialogs' headlines and button, the pause line and the labels of the pause and result numbers.
// Each text must fit where it stands. With KA_SCREENSHOT_DIR set each case is also written as
// ui-headline-<case>-<language>.png, to be looked at.
#include "test_ui_fixture.h"

#include "I18N.h"
#include "KaCardGame.h"
#include "game/DailyDeal.h"
#include "game/GameScene.h"
#include "ui/HelpLayer.h"
#include "ui/LevelUpDialog.h"
#include "ui/PauseLayer.h"
#include "ui/SettingsLayer.h"
#include "ui/StatsLayer.h"
#include "ui/TextButton.h"
#include "ui/UnlockCardDialog.h"
#include "ui/UnlockThemeDialog.h"

#include "engine/app/Runtime.h"
#include "engine/audio/AudioEngine.h"
#include "engine/ui/Text.h"

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

using katest::textOf;

struct Language {
    const char* file;
    const char* pausedLine;   // the pause screen's line, word for word
    const char* dailyBadge;   // the daily deal's badge on 4 January
    const char* deckHeadline; // the unlock of deck 3
    const char* levelHeadline;
};

const Language kLanguages[] = {
    {"en", "Paused — your game is saved", "Daily · 4 Jan", "New deck: Card Table", "Level 6"},
    {"por", "Pausa — o jogo está guardado", "Diário · 4 jan", "Novo baralho: Mesa de cartas", "Nível 6"},
    {"spa", "Pausa — tu partida está guardada", "Diario · 4 ene", "Nueva baraja: Mesa de cartas", "Nivel 6"},
};

class HeadlineTest : public katest::UiTest {
protected:
    void open(const Language& language) {
        startPlayer();
        storeOwnedThemes("1,1,1,0,0,0,0,0,0,0,");
        storeInts({{"_KA_PLAYTIME", 5}, {"KA_LV", 6}, {"KA_TOP_SCORE", 4560}, {"KA_SCORE", 1230}});
        I18N::getInstance()->loadFile(std::string("res/") + language.file + ".xml");
        m_play = openPlayScreen();
    }
    void shoot(const std::string& name, const Language& language) const {
        if (const char* dir = std::getenv("KA_SCREENSHOT_DIR")) {
            EXPECT_TRUE(engine::Runtime::getInstance().screenshot(std::string(dir) + "/ui-headline-" + name +
                                                                  "-" + language.file + ".png"));
        }
    }
    // The text's drawn width fits in `room` design units (a text given an area of its own
    // wraps inside it: its area must fit).
    static void expectFits(const engine::Text* text, float room) {
        ASSERT_NE(text, nullptr);
        EXPECT_FALSE(text->getString().empty());
        EXPECT_LE(text->getContentSize().width * text->getScaleX(), room) << text->getString();
    }
    GameScene* m_play = nullptr;
};

TEST_F(HeadlineTest, ACardUnlockNamesTheLevelReached) {
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.file);
        open(language);
        UnlockCardDialog* dialog = UnlockCardDialog::create();
        m_play->addChild(dialog, 200);
        dialog->setCard(16);
        katest::stepFrames(1);
        const auto* title = at<engine::Text>(dialog, {"mPan", "txtTitle"});
        EXPECT_EQ(title->getString(), i18n("Level") + " 6");
        expectFits(title, 540.f);
        EXPECT_FALSE(findDeep(dialog, "txtTitle")->isVisible()) << "no banner over the board";
        shoot("unlock-card", language);
        TearDown();
    }
}

// The level-up dialog's headline is the level reached, and it says so once.
TEST_F(HeadlineTest, ALevelUpSaysTheLevelAsItsHeadline) {
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.file);
        open(language);
        LevelUpDialog* dialog = LevelUpDialog::create();
        m_play->addChild(dialog, 210);
        katest::stepFrames(30);
        const auto* title = at<engine::Text>(dialog, {"mPan", "txtTitle"});
        EXPECT_EQ(title->getString(), language.levelHeadline);
        expectFits(title, 540.f);
        EXPECT_FALSE(at(dialog, {"mPan", "txtDesc"})->isVisible());
        EXPECT_LT(at(dialog, {"mPan", "txtDesc2"})->getPositionY(), title->getPositionY());
        shoot("levelup", language);
        TearDown();
    }
}

// The deck unlock: a headline that names the deck, the task with its count, a bar filled in a
// colour of its own that stands out from its track, the padlock open 0.6 s after the bar is
// full, and a labelled button.
TEST_F(HeadlineTest, ADeckUnlockHasAHeadlineAFilledBarAShortShakeAndALabelledButton) {
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.file);
        open(language);
        UnlockThemeDialog* dialog = UnlockThemeDialog::create();
        m_play->addChild(dialog, 200);
        dialog->setUnlockId(3);
        const auto* title = at<engine::Text>(dialog, {"mPan", "txtTitle"});
        EXPECT_EQ(title->getString(), language.deckHeadline);
        expectFits(title, 540.f);
        const std::string desc = at<engine::Text>(dialog, {"mPan", "txtDesc"})->getString();
        EXPECT_NE(desc.find("/ 500k"), std::string::npos) << desc;
        expectFits(at<engine::Text>(dialog, {"mPan", "txtDesc"}), 600.f);
        const engine::Node* button = at(dialog, {"mPan", "mBtnPlay"});
        const auto* label = at<engine::Text>(dialog, {"mPan", "mBtnPlay", "txtPlayLabel"});
        EXPECT_EQ(label->getString(), i18n("UNLOCK_DECK_USE"));
        expectFits(label, button->getContentSize().width - 20.f);
        EXPECT_NE(at(dialog, {"mPan", "lbUnlock"})->getColor(), at(dialog, {"mPan", "imgBarBg"})->getColor());

        katest::stepFrames(50); // the bar is full on the 50th frame, then the lock shakes
        EXPECT_TRUE(at(dialog, {"mPan", "imgLock"})->isVisible());
        katest::stepFrames(35);
        EXPECT_TRUE(at(dialog, {"mPan", "imgLock"})->isVisible()) << "0.58 s into the shake";
        katest::stepFrames(2);
        EXPECT_FALSE(at(dialog, {"mPan", "imgLock"})->isVisible()) << "open after 0.6 s";
        EXPECT_TRUE(at(dialog, {"mPan", "imgUnLock"})->isVisible());
        shoot("unlock-theme", language);
        TearDown();
    }
}

TEST_F(HeadlineTest, PauseAndResultLabelTheirNumbers) {
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.file);
        open(language);
        PauseLayer* pause = PauseLayer::create();
        m_play->addChild(pause, 210);
        katest::stepFrames(1);
        EXPECT_EQ(textOf(pause, {"txtDesc"}), language.pausedLine);
        expectFits(dynamic_cast<engine::Text*>(findDeep(pause, "txtDesc")), 700.f);
        EXPECT_EQ(textOf(pause, {"txtScoreLabel"}), i18n("SCORE_LABEL"));
        EXPECT_EQ(textOf(pause, {"txtBestLabel"}), i18n("BEST_LABEL"));
        shoot("pause", language);

        pause->gameOver();
        katest::stepFrames(1);
        EXPECT_EQ(textOf(pause, {"txtScoreLabel"}), i18n("SCORE_LABEL"));
        EXPECT_EQ(textOf(pause, {"txtBestLabel"}), i18n("BEST_LABEL"));
        shoot("result", language);
        TearDown();
    }
}

// The help's key list: each line of its text fits the band on one line, three lines at most, and
// the band lies clear below the dialog.
TEST_F(HeadlineTest, TheHelpKeyListFitsItsBandInEveryLanguage) {
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.file);
        open(language);
        HelpLayer* help = HelpLayer::create();
        m_play->addChild(help, 200);
        katest::stepFrames(1);
        const auto* keys = dynamic_cast<engine::Text*>(findDeep(help, "txtHelpKeys"));
        ASSERT_NE(keys, nullptr);
        std::istringstream lines(keys->getString());
        int count = 0;
        for (std::string line; std::getline(lines, line); ++count) {
            const engine::Text* alone =
                engine::Text::create(line, "fonts/DejaVuSans-Bold.ttf", keys->getFontSize());
            EXPECT_LE(alone->getContentSize().width, keys->getTextAreaSize().width) << line;
        }
        EXPECT_LE(count, 3);
        const engine::Node* board = at(help, {"mPan", "imgBoard"});
        const float dialogBottom = board->convertToWorldSpace({0.f, 0.f}).y;
        const float keysTop = keys->convertToWorldSpace({0.f, keys->getContentSize().height}).y;
        EXPECT_LT(keysTop, dialogBottom - 20.f);
        EXPECT_GT(keys->convertToWorldSpace({0.f, 0.f}).y, 0.f);
        shoot("help", language);
        TearDown();
    }
}

TEST_F(HeadlineTest, TheDailyBadgeNamesTheDayAndMonth) {
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.file);
        open(language);
        EXPECT_EQ(daily::badgeText(20270104), language.dailyBadge);
        EXPECT_NE(daily::badgeText(20271231).find("31"), std::string::npos);
        TearDown();
    }
}

// Every screen's title is in the display font, as "Paused" and "Game over" are.
TEST_F(HeadlineTest, TitlesAreInTheDisplayFont) {
    open(kLanguages[0]);
    engine::Node* stats = StatsLayer::create();
    engine::Node* settings = SettingsLayer::create();
    engine::Node* pause = PauseLayer::create();
    for (engine::Node* screen : {stats, settings, pause}) {
        m_scene->addChild(screen);
        const auto* title = dynamic_cast<engine::Text*>(findDeep(screen, "txtTitle"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getFontName(), textbutton::kTitleFont) << title->getString();
    }
}

// A game that ends on the top score says so as a banner and plays the celebration.
TEST_F(HeadlineTest, ANewBestIsABannerWithItsSound) {
    storeInts({{"KA_TOP_SCORE", 1230}, {"KA_SCORE", 1230}});
    PauseLayer* pause = PauseLayer::create();
    m_scene->addChild(pause);
    pause->gameOver();
    EXPECT_EQ(engine::AudioEngine::getInstance()->getLastEffectFile(), "Celebration 2.wav");
    katest::stepFrames(1);
    EXPECT_EQ(textOf(pause, {"txtDesc"}), i18n("NEW_BEST"));
    EXPECT_EQ(textOf(pause, {"txtBestLabel"}), i18n("BEST_LABEL"));
    katest::stepFrames(60 * 2); // after the pulses
    EXPECT_GT(findDeep(pause, "txtDesc")->getScale(), 1.2f) << "larger than the line it replaces";
    shoot("new-best", kLanguages[0]);
}

} // namespace
