// The settings screen: each choice stored under its own key and applied at once (the play
// screen's animation speed measured on the frame a chain link is credited, high-contrast
// numbers, the language redrawing the texts on screen), and the progress reset behind its
// confirmation, which clears the profile, the saved games and the statistics and nothing else.
#include "test_game_screen.h"

#include "I18N.h"
#include "game/Statistics.h"
#include "net/MoreGamesFolder.h"
#include "ui/MenuScene.h"
#include "ui/PauseLayer.h"
#include "ui/SettingsLayer.h"

#include <fstream>
#include <string>

namespace {

using namespace katest;

class SettingsScreenTest : public GameScreenTest {
protected:
    // Frames from the drop of a 4 onto 4 over 8 until the second link's points are credited
    // (the first is credited with the drop).
    int framesUntilLinkCredited() {
        seedGame({{k8, k4}}, k4, k2);
        openScreen();
        dragToColumn(0);
        const int first = game().getScore();
        int frames = 0;
        while (game().getScore() == first && frames < 600) {
            stepFrames(1);
            ++frames;
        }
        closeScreen();
        return frames;
    }
    MenuScene* openMenu() {
        showScene(MenuScene::createScene());
        stepFrames(1);
        return KaCardGame::getInstance()->getMenuScene();
    }
    static std::string labelOf(engine::Node* root, const std::string& name) {
        auto* text = dynamic_cast<engine::Text*>(findBelow(findBelow(root, name), "txtLabel"));
        return text != nullptr ? text->getString() : "<missing " + name + ">";
    }
    static void tapNamed(engine::Node* root, const std::string& name) {
        engine::Node* node = findBelow(root, name);
        ASSERT_NE(node, nullptr) << name;
        tap(node);
        stepFrames(1);
    }
};

TEST_F(SettingsScreenTest, AnimationSpeedRunsThePlayScreensActionsFaster) {
    const int normal = framesUntilLinkCredited();
    ASSERT_GT(normal, 6);
    for (const int percent : {150, 200}) {
        SCOPED_TRACE(percent);
        startScreenEnvironment(750, 1334);
        seedInts({{"KA_SET_SPEED", percent}});
        const int faster = framesUntilLinkCredited();
        EXPECT_NEAR(faster, normal * 100.0 / percent, 1.0);
    }
    // A speed outside the three reads 1x.
    startScreenEnvironment(750, 1334);
    seedInts({{"KA_SET_SPEED", 300}});
    EXPECT_EQ(framesUntilLinkCredited(), normal);
}

TEST_F(SettingsScreenTest, SettingsButtonsCycleStoreAndApplyAtOnce) {
    seedGame({{k8}, {k16}}, k2, k4);
    openScreen();
    PauseLayer* pause = PauseLayer::create();
    m_screen->addChild(pause, 300);
    stepFrames(1);
    tapNamed(pause, "btnSettings");
    SettingsLayer* settings = nullptr;
    for (engine::Node* child : pause->getChildren()) {
        settings = settings != nullptr ? settings : dynamic_cast<SettingsLayer*>(child);
    }
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(labelOf(settings, "btnSpeed"), "Animation speed: 1x");

    tapNamed(settings, "btnSpeed");
    EXPECT_EQ(store().getIntegerForKey("KA_SET_SPEED", 0), 150);
    EXPECT_FLOAT_EQ(m_screen->getActionSpeed(), 1.5f);
    tapNamed(settings, "btnSpeed");
    tapNamed(settings, "btnSpeed");
    EXPECT_EQ(store().getIntegerForKey("KA_SET_SPEED", 0), 100);
    EXPECT_EQ(labelOf(settings, "btnSpeed"), "Animation speed: 1x");

    // High contrast: the numbers on the board turn dark with a thicker outline, and back.
    const engine::Color4B normalInk = card(0, 1)->getTxtNum()->getTextColor();
    tapNamed(settings, "btnContrast");
    EXPECT_EQ(store().getIntegerForKey("KA_SET_CONTRAST", 0), 1);
    const engine::Text* number = card(0, 1)->getTxtNum();
    EXPECT_LT(number->getTextColor().r + number->getTextColor().g + number->getTextColor().b, 120);
    EXPECT_EQ(number->getOutlineWidth(), 4);
    tapNamed(settings, "btnContrast");
    EXPECT_EQ(card(0, 1)->getTxtNum()->getTextColor(), normalInk);
    EXPECT_EQ(card(0, 1)->getTxtNum()->getOutlineWidth(), 2);

    // The language: automatic, English, Portuguese; every text on screen is redrawn.
    EXPECT_EQ(labelOf(pause, "btnMenu"), "Menu");
    tapNamed(settings, "btnLanguage");
    EXPECT_EQ(store().getStringForKey("KA_SET_LANGUAGE", "?"), "en");
    tapNamed(settings, "btnLanguage");
    EXPECT_EQ(store().getStringForKey("KA_SET_LANGUAGE", "?"), "pt");
    EXPECT_EQ(labelOf(settings, "btnLanguage"), "Idioma: Português");
    EXPECT_EQ(labelOf(pause, "btnStats"), "Estatísticas");
    EXPECT_EQ(dynamic_cast<engine::Text*>(findBelow(pause, "txtTitle"))->getString(),
              I18N::getInstance()->getStringByKey("PAUSED_TITLE"));
    EXPECT_EQ(I18N::getInstance()->getFileName(), "por.xml");
    EXPECT_EQ(textOf("txtDrop"), "DESCARTAR");
    const auto restartLabel =
        dynamic_cast<engine::Text*>(findBelow(findBelow(pause, "mBtnRestart"), "txtLabel"));
    ASSERT_NE(restartLabel, nullptr);
    EXPECT_EQ(restartLabel->getString(), I18N::getInstance()->getStringByKey("MENU_RESTART"));
    EXPECT_NE(restartLabel->getString(), "Restart");
    // ... and the next start reads the choice.
    closeScreen();
    katest::relaunchGame(m_game);
    EXPECT_EQ(I18N::getInstance()->getFileName(), "por.xml");
}

TEST_F(SettingsScreenTest, ResetClearsProgressAfterTheConfirmationAndKeepsTheRest) {
    seedGame({{k8}}, k2, k4);
    seedInts({{"KA_TOTAL_SCORE", 9000},
              {"KA_2048COUNT", 3},
              {"KA_STAT_GAMES", 4},
              {"KA_DAILY_STREAK", 2},
              {"_vtSoundOn", 0},
              {"KA_SET_SPEED", 200}});
    store().setStringForKey("KA_SET_LANGUAGE", "es");
    store().setStringForKey("KA_DAILY_GAME_CARDS", boardText({{k2}}));
    const std::string other = MoreGamesFolder::path() + MoreGamesFolder::kArchiveName;
    std::ofstream(other) << "kept";
    katest::relaunchGame(m_game);
    MenuScene* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    tapNamed(menu, "btnSettings");
    tapNamed(menu, "btnReset");
    ASSERT_NE(findBelow(menu, "panConfirm"), nullptr);
    // Keeping the progress changes nothing.
    tapNamed(menu, "btnResetNo");
    EXPECT_EQ(findBelow(menu, "panConfirm"), nullptr);
    EXPECT_EQ(store().getIntegerForKey("KA_TOTAL_SCORE", 0), 9000);

    tapNamed(menu, "btnReset");
    tapNamed(menu, "btnResetYes");
    stepFrames(2);
    for (const char* key : {"KA_TOTAL_SCORE", "KA_2048COUNT", "KA_LV", "KA_TOP_SCORE", "_KA_STATUS",
                            "KA_STAT_GAMES", "KA_DAILY_STREAK", "KA_TU_BACK"}) {
        EXPECT_EQ(store().getIntegerForKey(key, -1), -1) << key;
    }
    EXPECT_EQ(store().getStringForKey("KA_GAME_CARDS", "gone"), "gone");
    EXPECT_EQ(store().getStringForKey("KA_DAILY_GAME_CARDS", "gone"), "gone");
    EXPECT_EQ(game().getTotalScore(), 0);
    EXPECT_EQ(game().getLevel(), 1);
    EXPECT_EQ(Statistics::getInstance()->games(), 0);
    // The settings and the store's other files stay.
    EXPECT_EQ(store().getIntegerForKey("_vtSoundOn", -1), 0);
    EXPECT_EQ(store().getIntegerForKey("KA_SET_SPEED", -1), 200);
    EXPECT_EQ(store().getStringForKey("KA_SET_LANGUAGE", ""), "es");
    std::string kept;
    std::ifstream(other) >> kept;
    EXPECT_EQ(kept, "kept");
    // A fresh menu is showing.
    EXPECT_NE(KaCardGame::getInstance()->getMenuScene(), nullptr);
    EXPECT_NE(KaCardGame::getInstance()->getMenuScene(), menu);
}

} // namespace
