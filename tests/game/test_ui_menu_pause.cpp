// The menu and the pause / result layer, driven by real touches: the sound switch, play, skins
// and rate on the menu; the score texts, the level line and the three buttons of the pause and
// result screens over a real play screen, with the interstitials counted at the Java bridge.
#include "test_game_screen.h"
#include "test_ui_fixture.h"

#include "ui/MenuScene.h"
#include "ui/PauseLayer.h"
#include "ui/SkinLayer.h"

#include "engine/app/PlatformServices.h"
#include "engine/ui/Text.h"

#include <functional>

namespace {

using katest::stepFrames;
using katest::stepSeconds;
using katest::textOf;

// The menu is added straight to the test's scene, with no play screen under it. gtest runs SetUp
// and TearDown once per test, not once per loop pass, so tests that need several players call
// TearDown and startPlayer themselves.
class MenuTest : public katest::UiTest {
protected:
    // Store the settings a test depends on before calling this: the menu takes its best score and
    // its theme from them as it opens.
    MenuScene* openMenu() {
        MenuScene* menu = MenuScene::create();
        m_scene->addChild(menu);
        stepFrames(1);
        return menu;
    }
};

// The menu says what it is: the game's name, the best score in its own form, labelled buttons.
TEST_F(MenuTest, NameBestScoreAndButtonLabels) {
    // The two scores lie on either side of the short form: 0 is shown plain, while 48620 / 1000 is
    // shown with two decimals as 48.62k.
    for (const auto& [top, text] : std::vector<std::pair<int, std::string>>{{0, "0"}, {48620, "48.62k"}}) {
        storeInts({{"KA_TOP_SCORE", top}});
        MenuScene* menu = openMenu();
        EXPECT_EQ(textOf(menu, {"mPan", "txtGameName"}), "Ka2048");
        std::string best = i18n("MENU_BEST");
        // The language text must hold a '#' where the number goes. Without one, find gives npos
        // and replace throws std::out_of_range, which fails the test.
        best.replace(best.find('#'), 1, text);
        EXPECT_EQ(textOf(menu, {"mPan", "txtBestScore"}), best);
        EXPECT_EQ(textOf(menu, {"mPan", "mBtnPlay", "txtLabel"}), i18n("MENU_PLAY"));
        EXPECT_EQ(textOf(menu, {"mPan", "mBtnSkin", "txtLabel"}), i18n("MENU_DECKS"));
        TearDown();
        // Also runs after the last pass, so the fixture's own TearDown finds a started player to
        // end.
        startPlayer();
    }
}

// Both screens carry the same switch; each is opened the way the game opens it.
struct SoundSwitchScreen {
    const char* name;
    // Returns the layer as a plain node so one loop can drive both screens. It is called twice per
    // screen, the second time with the sound off.
    std::function<engine::Node*(engine::Scene*)> open;
};

TEST_F(MenuTest, SoundSwitchShowsItsStateAndClicksOnlyWhenSwitchedOn) {
    const SoundSwitchScreen screens[] = {
        {"menu",
         [](engine::Scene* s) -> engine::Node* {
             MenuScene* menu = MenuScene::create();
             s->addChild(menu);
             return menu;
         }},
        {"pause",
         [](engine::Scene* s) -> engine::Node* {
             PauseLayer* pause = PauseLayer::create();
             s->addChild(pause);
             return pause;
         }},
    };
    for (const SoundSwitchScreen& screen : screens) {
        SCOPED_TRACE(screen.name);
        engine::Node* layer = screen.open(m_scene);
        engine::Node* sound = at(layer, {"mPan", "imgSound"});
        EXPECT_EQ(sound->getTag(), 1003);
        EXPECT_TRUE(showsFile(sound, "icon_sfx_on.png"));

        // The count of started effects is a running total, so each check compares it with a value
        // taken just before the touch.
        unsigned clicks = effectsStarted();
        const float scale = sound->getScale();
        // Press and release are separate here so that the scale can be read while the finger is
        // still down.
        press(sound);
        EXPECT_FLOAT_EQ(sound->getScale(), scale) << "the switch has no press scaling";
        release(sound);
        EXPECT_FALSE(XSoundEngine::getInstance()->isSounedEnable());
        EXPECT_TRUE(showsFile(sound, "icon_sfx_off.png"));
        EXPECT_EQ(effectsStarted(), clicks) << "switched off: silent";
        // The default given is true, so this passes only if false was really stored: a missing key
        // would read as true.
        EXPECT_FALSE(engine::SettingsStore::getInstance()->getBoolForKey("_vtSoundOn", true));

        // A screen opened while the sound is off shows it off at once.
        engine::Node* again = screen.open(m_scene);
        EXPECT_TRUE(showsFile(at(again, {"mPan", "imgSound"}), "icon_sfx_off.png"));
        // The second layer lies over the first with its switch in the same place, so it must go
        // before the next tap, which is meant for the first layer's switch.
        again->removeFromParent();

        clicks = effectsStarted();
        tap(sound);
        EXPECT_TRUE(XSoundEngine::getInstance()->isSounedEnable());
        EXPECT_TRUE(showsFile(sound, "icon_sfx_on.png"));
        EXPECT_EQ(effectsStarted(), clicks + 1) << "switched on: the click is heard";
        TearDown();
        startPlayer();
    }
}

TEST_F(MenuTest, ButtonsCarryTheirTagsAndTheThemesColours) {
    // The theme is stored before the menu opens, so the tints below test the colours the menu is
    // built with. The switch to theme 6 at the end tests the update of a menu already open.
    storeInts({{"_KA_CUR_THEME", 3}});
    MenuScene* menu = openMenu();
    EXPECT_EQ(at(menu, {"mPan", "mBtnPlay"})->getTag(), 1000);
    EXPECT_EQ(at(menu, {"mPan", "mBtnSkin"})->getTag(), 1001);
    EXPECT_EQ(at(menu, {"mPan", "mBtnRestart"})->getTag(), 1002);
    // Each row pairs a widget's path with the index of its colour in the theme's palette.
    const struct {
        std::vector<std::string> path;
        int colour;
    } tints[] = {{{"mPanBg"}, 0},
                 {{"mPan", "imgSound"}, 1},
                 {{"mPan", "mBtnPlay", "mImgPlayBg"}, 2},
                 {{"mPan", "mBtnSkin", "mImgSkinBg"}, 3},
                 {{"mPan", "mBtnRestart", "mImgRestartBg"}, 4}};
    for (const auto& tint : tints) {
        SCOPED_TRACE(tint.path.back());
        EXPECT_EQ(at(menu, tint.path)->getColor(), palette(3, tint.colour));
    }
    // Registered with the profile: a theme change reaches it.
    KaCardGame::getInstance()->setCardTheme(6);
    EXPECT_EQ(at(menu, {"mPanBg"})->getColor(), palette(6, 0));
}

TEST_F(MenuTest, CancelledPlayStartsNothingAndReleasedPlayFadesToThePlayScreen) {
    MenuScene* menu = openMenu();
    engine::Node* play = at(menu, {"mPan", "mBtnPlay"});
    const unsigned clicks = effectsStarted();
    press(play);
    // The click sounds on touch-down, so even a press that is then cancelled is heard once.
    EXPECT_EQ(effectsStarted(), clicks + 1);
    EXPECT_FLOAT_EQ(play->getScale(), 0.85f);
    // Lifting the finger off the button cancels the press: the scale goes back and nothing is
    // started.
    releaseOutside();
    EXPECT_FLOAT_EQ(play->getScale(), 1.f);
    // One second is longer than the 0.5 s fade, so a fade started by mistake could already be
    // over. That is why the running scene is compared as well as the transition flag.
    stepSeconds(1.0);
    auto* director = engine::Director::getInstance();
    EXPECT_FALSE(director->isInTransition());
    EXPECT_EQ(director->getRunningScene(), m_scene);
    EXPECT_EQ(GameScene::getInstance(), nullptr);
    EXPECT_EQ(KaCardGame::getInstance()->getGmaeStatus(), 0);

    tap(play);
    EXPECT_TRUE(director->isInTransition());
    // Unregistered at once: a theme change during the fade no longer reaches the menu.
    KaCardGame::getInstance()->setCardTheme(6);
    // The profile is now on theme 6, but the menu keeps the colours of theme 0 it was opened with.
    EXPECT_EQ(at(menu, {"mPanBg"})->getColor(), palette(0, 0));
    tap(play); // a second press during the fade builds nothing more
    stepSeconds(0.3);
    EXPECT_TRUE(director->isInTransition()) << "the cross-fade takes 0.5 s";
    stepSeconds(0.2);
    EXPECT_FALSE(director->isInTransition());
    ASSERT_NE(GameScene::getInstance(), nullptr);
    // The play screen registered as the instance must also be the one on show, not one left
    // outside the running scene.
    EXPECT_TRUE(isInTree(GameScene::getInstance(), director->getRunningScene()));
    EXPECT_EQ(KaCardGame::getInstance()->getGmaeStatus(), 1) << "a new game has started";
}

TEST_F(MenuTest, SkinsOpensOverTheMenuAndAThemeChosenThereRecoloursIt) {
    // Every deck is owned, so a tap on a cell chooses that deck.
    storeOwnedThemes("1,1,1,1,1,1,1,1,1,1,");
    MenuScene* menu = openMenu();
    tap(at(menu, {"mPan", "mBtnSkin"}));
    SkinLayer* skins = topChild<SkinLayer>(menu);
    ASSERT_NE(skins, nullptr);
    tap(skins->getCell(2));
    EXPECT_EQ(KaCardGame::getInstance()->getCardTheme(), 2);
    // The menu is still open under the deck list and is recoloured in place, without being built
    // again.
    EXPECT_EQ(at(menu, {"mPanBg"})->getColor(), palette(2, 0));
    EXPECT_EQ(at(menu, {"mPan", "mBtnPlay", "mImgPlayBg"})->getColor(), palette(2, 2));
}

// Where there is an app store the star asks the app side for the rating page; where there is
// none (the desktop) its place is Watch, the demo, with its own icon and label.
TEST_F(MenuTest, TheStarRatesWhereThereIsAStoreAndWatchesElsewhere) {
    // The order matters: the pass without a store ends in a fade away from this scene, so it has
    // to come last.
    for (const bool store : {true, false}) {
        // The override is in force only while the menu is built and steps its first frame. The
        // label, the icon and the tap are checked after the reset and still follow it, so the
        // star's role is settled when the menu opens.
        engine::setPlatformService(engine::PlatformService::STORE, store);
        MenuScene* menu = openMenu();
        engine::resetPlatformServices();
        // Bounding boxes are in the parent's coordinates. The buttons compared are all children of
        // mPan, so their middles can be compared directly.
        const auto midX = [&menu](const char* name) {
            return at(menu, {"mPan", name})->getBoundingBox().getMidX();
        };
        engine::Node* star = at(menu, {"mPan", "mBtnRestart"});
        EXPECT_TRUE(star->isVisible());
        EXPECT_LT(midX("mBtnSkin"), midX("mBtnPlay") - 50.f) << "Decks and the star's place share the row";
        EXPECT_EQ(textOf(menu, {"mPan", "mBtnRestart", "txtLabel"}),
                  i18n(store ? "MENU_RATE" : "MENU_WATCH"));
        // One comparison covers both passes: the watch icon must be there without a store and must
        // be absent with one.
        EXPECT_EQ(showsFile(at(star, {"imgIcon"}), "icon_watch.png"), !store);
        const int praised = jniInteraction::getRequestCount("praise");
        tap(star);
        EXPECT_EQ(jniInteraction::getRequestCount("praise"), praised + (store ? 1 : 0));
        EXPECT_EQ(engine::Director::getInstance()->isInTransition(), !store) << "Watch fades to the demo";
        if (store) {
            // Rating leaves the menu open, so it is taken away by hand to give the second pass an
            // empty scene.
            menu->removeFromParent();
        }
    }
}

// The layer alone on the test's scene. It opens in its pause form, and gameOver() turns the same
// object into the result screen, so a test can check both forms on one layer.
class PauseTest : public katest::UiTest {
protected:
    PauseLayer* openPause() {
        PauseLayer* pause = PauseLayer::create();
        m_scene->addChild(pause);
        stepFrames(1);
        return pause;
    }
};

// Each number picks its own form: thousands only above 1000, whatever the other number is.
TEST_F(PauseTest, EachScoreTextTakesTheFormOfItsOwnValueAndStaysWhileOpen) {
    // The limit itself stays plain: 1000 is shown as "1000", while 1001 becomes 1.001 thousand and
    // is cut to "1.00k". The rows mix long and short numbers so that neither text can borrow the
    // other's form.
    const struct {
        int top;
        int score;
        const char* topText;
        const char* scoreText;
    } cases[] = {
        {25000, 0, "25.00k", "0"},        {25000, 999, "25.00k", "999"},      {25000, 1000, "25.00k", "1000"},
        {25000, 1001, "25.00k", "1.00k"}, {25000, 25000, "25.00k", "25.00k"}, {999, 0, "999", "0"},
        {999, 999, "999", "999"},         {1000, 1000, "1000", "1000"},       {5000, 500, "5.00k", "500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.top) + " / " + std::to_string(c.score));
        storeInts({{"KA_TOP_SCORE", c.top}, {"KA_SCORE", c.score}});
        PauseLayer* pause = openPause();
        EXPECT_EQ(textOf(pause, {"mPan", "txtTopScore"}), c.topText);
        EXPECT_EQ(textOf(pause, {"mPan", "txtScore"}), c.scoreText);
        // A layer that followed the score would change its text here, from "0" to "4.00k" in the
        // first row. The thirty frames give it time to do so.
        KaCardGame::getInstance()->addScore(4000);
        stepFrames(30);
        EXPECT_EQ(textOf(pause, {"mPan", "txtTopScore"}), c.topText) << "read once, when opened";
        EXPECT_EQ(textOf(pause, {"mPan", "txtScore"}), c.scoreText);
        TearDown();
        startPlayer();
    }
}

// The pause and result screens say which they are; the result celebrates a new top score.
TEST_F(PauseTest, TitlesAndTheNewBestCelebration) {
    // A new best means the score equals the stored top score and is not zero: 4200 / 4200
    // celebrates, 0 / 0 does not, although the two are equal.
    const struct {
        const char* what;
        int top;
        int score;
        const char* desc;
    } cases[] = {
        {"the game set the top score", 4200, 4200, "NEW_BEST"},
        {"below the top score", 9000, 4200, "GAME_OVER_DESC"},
        {"no points", 0, 0, "GAME_OVER_DESC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        storeInts({{"KA_TOP_SCORE", c.top}, {"KA_SCORE", c.score}});
        PauseLayer* pause = openPause();
        EXPECT_EQ(textOf(pause, {"mPan", "txtTitle"}), i18n("PAUSED_TITLE"));
        EXPECT_EQ(textOf(pause, {"mPan", "txtDesc"}), i18n("PAUSED_SAVED"));
        // The texts must change within this call: they are read with no frame stepped in between.
        pause->gameOver();
        EXPECT_EQ(textOf(pause, {"mPan", "txtTitle"}), i18n("GAME_OVER_TITLE"));
        EXPECT_EQ(textOf(pause, {"mPan", "txtDesc"}), i18n(c.desc));
        const bool celebrates = std::string(c.desc) == "NEW_BEST";
        EXPECT_EQ(pause->isNewBest(), celebrates);
        engine::Node* ribbon = at(pause, {"mPan", "imgNewHight"});
        // The resting scale is read before any frame runs, so the checks hold whatever scale the
        // scene file gives the ribbon.
        const float rest = ribbon->getScale();
        stepSeconds(0.2);
        // Compares two truth values: a new best must have grown the ribbon by more than 0.1 after
        // 0.2 s, and the other results must not.
        EXPECT_EQ(ribbon->getScale() > rest + 0.1f, celebrates) << "the ribbon pulses";
        stepSeconds(1.2);
        // By now 1.4 s have passed since gameOver(), and the ribbon must be back at its resting
        // scale.
        EXPECT_FLOAT_EQ(ribbon->getScale(), rest) << "a short celebration";
        TearDown();
        startPlayer();
    }
}

TEST_F(PauseTest, LevelLineOnlyOnTheResultScreenAndThemeColours) {
    storeInts({{"KA_LV", 6}});
    PauseLayer* pause = openPause();
    EXPECT_EQ(textOf(pause, {"mPan", "txtDesc"}), i18n("PAUSED_SAVED"));
    EXPECT_FALSE(at(pause, {"mPan", "panLvProgress"})->isVisible());
    KaCardGame::getInstance()->setCardTheme(5); // the layer is registered: it follows the theme
    const struct {
        std::vector<std::string> path;
        int colour;
    } tints[] = {{{"mPanBg"}, 0},
                 {{"mPan", "imgSound"}, 1},
                 {{"mPan", "imgNewHight"}, 1},
                 {{"mPan", "mBtnPlay", "mImgPlayBg"}, 2},
                 {{"mPan", "mBtnSkin", "mImgSkinBg"}, 3},
                 {{"mPan", "mBtnRestart", "mImgRestartBg"}, 4}};
    for (const auto& tint : tints) {
        SCOPED_TRACE(tint.path.back());
        EXPECT_EQ(at(pause, tint.path)->getColor(), palette(5, tint.colour));
    }
    // A text has a colour of its own with an alpha, apart from the node's tint, so the palette
    // colour is widened with full alpha before comparing.
    EXPECT_EQ(at<engine::Text>(pause, {"mPan", "txtScore"})->getTextColor(),
              engine::Color4B(palette(5, 1), 255));

    pause->gameOver();
    EXPECT_TRUE(pause->isGameOver());
    EXPECT_TRUE(at(pause, {"mPan", "panLvProgress"})->isVisible());
    EXPECT_EQ(textOf(pause, {"mPan", "panLvProgress", "mTxtLv"}), i18n("Level") + " 6");
}

// The pause and result screens over a real play screen with a game in progress.
class PauseOverPlayTest : public katest::UiTest {
protected:
    // Seeds a saved game in progress, which the play screen takes up when it opens, so everything
    // must be stored first. The top score is above zero because a player who has never scored
    // would get the guide on top.
    GameScene* openGame() {
        storeInts({{"KA_TOP_SCORE", 900},
                   {"KA_SCORE", 300},
                   {"KA_LV", 20},
                   {"KA_TU_BACK", 1},
                   {"KA_TU_MERGED", 1},
                   {"KA_TU_BOMB", 1},
                   {"_KA_STATUS", 1},
                   {"KA_GAME_CURRENT_CARD", katest::k2},
                   {"KA_GAME_NEXT_CARD", katest::k4},
                   {"KA_GAME_DROP", 2}});
        engine::SettingsStore::getInstance()->setStringForKey(
            "KA_GAME_CARDS", katest::boardText({{katest::k8, katest::k4}, {katest::k16}, {}, {}}));
        return openPlayScreen();
    }
    // Reads the cards on the board column by column, in slot order from slot 1; slot 0 is left
    // out. Empty slots are skipped, so an empty column gives an empty list.
    static std::vector<std::vector<int>> board(GameScene* screen) {
        std::vector<std::vector<int>> columns(GameScene::kColumns);
        for (int c = 0; c < GameScene::kColumns; ++c) {
            for (int s = 1; s < GameScene::kSlots; ++s) {
                if (const CCard* card = screen->getBoardCard(c, s)) {
                    columns[static_cast<std::size_t>(c)].push_back(card->getNum());
                }
            }
        }
        return columns;
    }
};

TEST_F(PauseOverPlayTest, ButtonsDecideBetweenGoingOnAndANewGameAndWhetherAnAdvertFollows) {
    // A restart from the pause screen, which gives up a running game, is the one row with an
    // advert. After a game is over both buttons start a new one without an advert.
    const struct {
        const char* name;
        bool gameOver;
        const char* button;
        bool newGame;
        int interstitials;
    } cases[] = {
        {"pause, play", false, "mBtnPlay", false, 0},
        {"pause, restart", false, "mBtnRestart", true, 1},
        {"result, play", true, "mBtnPlay", true, 0},
        {"result, restart", true, "mBtnRestart", true, 0},
    };
    // Must match the board stored by openGame(). The check at the start of each row proves that
    // the saved game was really restored.
    const std::vector<std::vector<int>> seeded = {{katest::k8, katest::k4}, {katest::k16}, {}, {}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameScene* screen = openGame();
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(board(screen), seeded);
        PauseLayer* layer = nullptr;
        if (c.gameOver) {
            // Takes the game's own way to the result screen instead of calling gameOver() on a
            // layer. With a delay of 3 s the board is looked at after 2.9 s and again after 3.1 s.
            screen->endGame();
            stepSeconds(GameScene::kResultDelay - 0.1);
            EXPECT_EQ(topChild<PauseLayer>(screen), nullptr) << "the result screen waits 3 s";
            stepSeconds(0.2);
            layer = topChild<PauseLayer>(screen);
            ASSERT_NE(layer, nullptr);
            EXPECT_EQ(layer->getLocalZOrder(), 210);
            EXPECT_TRUE(layer->isGameOver());
        } else {
            tap(at(screen, {"panBtnPause"}));
            layer = topChild<PauseLayer>(screen);
            ASSERT_NE(layer, nullptr);
            EXPECT_FALSE(layer->isGameOver());
        }
        // Taken once the layer is open, so only adverts caused by the button itself are counted.
        const int before = interstitials();

        tap(at(layer, {"mPan", c.button}));
        stepFrames(2);
        EXPECT_EQ(topChild<PauseLayer>(screen), nullptr);
        EXPECT_EQ(interstitials() - before, c.interstitials);
        EXPECT_EQ(KaCardGame::getInstance()->getGmaeStatus(), 1);
        // Checked in every row, also the one that showed the advert: a flag left set would outlast
        // this button press.
        EXPECT_FALSE(KaCardGame::getInstance()->getAdAfterRestart());
        if (c.newGame) {
            // The expected value is four empty columns, the form board() gives for a board with no
            // cards.
            EXPECT_EQ(board(screen), std::vector<std::vector<int>>(4)) << "a new game on an empty board";
            EXPECT_EQ(KaCardGame::getInstance()->getScore(), 0);
        } else {
            EXPECT_EQ(board(screen), seeded) << "play goes on unchanged";
            EXPECT_EQ(KaCardGame::getInstance()->getScore(), 300);
        }
        TearDown();
        startPlayer();
    }
}

} // namespace
