// The settings screen: its switches and segments, each choice stored under its own key and
// applied at once (the play screen's animation speed measured on the frame a chain link is
// credited, high-contrast numbers, the language redrawing the texts on screen), every label
// inside its row in the three languages, and the progress reset behind its confirmation, which
// clears the profile, the saved games and the statistics and nothing else.
#include "test_game_screen.h"

#include "I18N.h"
#include "game/Statistics.h"
#include "net/MoreGamesFolder.h"
#include "ui/MenuScene.h"
#include "ui/PauseLayer.h"
#include "ui/SettingRows.h"
#include "ui/SettingsLayer.h"

#include <fstream>
#include <string>
#include <utility>
#include <vector>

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
    // The settings opened from the pause screen over a game in progress.
    SettingsLayer* settingsOverPause() {
        seedGame({{k8}, {k16}}, k2, k4);
        openScreen();
        m_pause = PauseLayer::create();
        m_screen->addChild(m_pause, 300);
        stepFrames(1);
        tapNamed(m_pause, "btnSettings");
        SettingsLayer* settings = nullptr;
        for (engine::Node* child : m_pause->getChildren()) {
            settings = settings != nullptr ? settings : dynamic_cast<SettingsLayer*>(child);
        }
        return settings;
    }
    static void tapNamed(engine::Node* root, const std::string& name) {
        engine::Node* node = findBelow(root, name);
        ASSERT_NE(node, nullptr) << name;
        tap(node);
        stepFrames(1);
    }
    PauseLayer* m_pause = nullptr;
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

TEST_F(SettingsScreenTest, SpeedAndContrastRowsStoreAndApplyAtOnce) {
    SettingsLayer* settings = settingsOverPause();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(labelOf(settings, "panSpeed"), "Animation speed");
    EXPECT_EQ(settingrows::chosenSegment(findBelow(settings, "panSpeed")), 0u);

    // A segment chooses its speed, whichever was chosen before.
    const struct {
        const char* segment;
        int percent;
    } speeds[] = {{"btnSpeed200", 200}, {"btnSpeed150", 150}, {"btnSpeed100", 100}};
    for (const auto& speed : speeds) {
        tapNamed(settings, speed.segment);
        EXPECT_EQ(store().getIntegerForKey("KA_SET_SPEED", 0), speed.percent);
        EXPECT_FLOAT_EQ(m_screen->getActionSpeed(), static_cast<float>(speed.percent) / 100.f);
        EXPECT_EQ(settingrows::segments(findBelow(
                      settings, "panSpeed"))[settingrows::chosenSegment(findBelow(settings, "panSpeed"))]
                      ->getName(),
                  speed.segment);
    }

    // High contrast: the numbers on the board turn dark with a thicker outline, and back.
    const engine::Color4B normalInk = card(0, 1)->getTxtNum()->getTextColor();
    EXPECT_FALSE(settingrows::switchIsOn(findBelow(settings, "btnContrast")));
    tapNamed(settings, "btnContrast");
    EXPECT_EQ(store().getIntegerForKey("KA_SET_CONTRAST", 0), 1);
    EXPECT_TRUE(settingrows::switchIsOn(findBelow(settings, "btnContrast")));
    const engine::Text* number = card(0, 1)->getTxtNum();
    EXPECT_LT(number->getTextColor().r + number->getTextColor().g + number->getTextColor().b, 120);
    EXPECT_EQ(number->getOutlineWidth(), 4);
    tapNamed(settings, "btnContrast");
    EXPECT_FALSE(settingrows::switchIsOn(findBelow(settings, "btnContrast")));
    EXPECT_EQ(card(0, 1)->getTxtNum()->getTextColor(), normalInk);
    EXPECT_EQ(card(0, 1)->getTxtNum()->getOutlineWidth(), 2);
}

// The language: automatic, English, Portuguese; every text on screen is redrawn.
TEST_F(SettingsScreenTest, TheLanguageRowRedrawsEveryTextOnScreen) {
    SettingsLayer* settings = settingsOverPause();
    ASSERT_NE(settings, nullptr);
    PauseLayer* pause = m_pause;
    EXPECT_EQ(labelOf(pause, "btnMenu"), "Menu");
    tapNamed(settings, "btnLanguageEn");
    EXPECT_EQ(store().getStringForKey("KA_SET_LANGUAGE", "?"), "en");
    tapNamed(settings, "btnLanguagePt");
    EXPECT_EQ(store().getStringForKey("KA_SET_LANGUAGE", "?"), "pt");
    EXPECT_EQ(labelOf(settings, "panLanguage"), "Idioma");
    EXPECT_EQ(labelOf(settings, "btnLanguageAuto"), "Automático");
    EXPECT_EQ(settingrows::chosenSegment(findBelow(settings, "panLanguage")), 2u);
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

engine::Rect worldRect(const engine::Node* node) {
    const engine::Vec2 low = node->convertToWorldSpace(engine::Vec2::ZERO);
    const engine::Vec2 high =
        node->convertToWorldSpace(engine::Vec2(node->getContentSize().width, node->getContentSize().height));
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

bool inside(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.getMinX() >= outer.getMinX() - 0.5f && inner.getMaxX() <= outer.getMaxX() + 0.5f &&
           inner.getMinY() >= outer.getMinY() - 0.5f && inner.getMaxY() <= outer.getMaxY() + 0.5f;
}

// In every language each row's name, and each segment's words, stay inside their row and
// segment; each switch shows its state by its knob; every row and segment is a widget that takes
// touches, so a key or pad can reach it as a finger does.
TEST_F(SettingsScreenTest, EveryRowFitsItsWordsInEachLanguageAndTakesTouches) {
    for (const char* file : {"res/en.xml", "res/por.xml", "res/spa.xml"}) {
        SCOPED_TRACE(file);
        startScreenEnvironment(750, 1334);
        seedInts({{"KA_SET_CONTRAST", 1}});
        I18N::getInstance()->loadFile(file);
        MenuScene* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        SettingsLayer* settings = SettingsLayer::create();
        ASSERT_NE(settings, nullptr);
        menu->addChild(settings, 900);
        stepFrames(1);
        for (const char* name :
             {"btnSound", "btnContrast", "btnSpeech", "btnMotion", "panSpeed", "panLanguage"}) {
            SCOPED_TRACE(name);
            engine::Node* row = findBelow(settings, name);
            ASSERT_NE(row, nullptr);
            const auto* label = dynamic_cast<engine::Text*>(row->getChildByName("txtLabel"));
            ASSERT_NE(label, nullptr);
            EXPECT_FALSE(label->getString().empty());
            EXPECT_TRUE(inside(worldRect(label), worldRect(row))) << label->getString();
            std::vector<engine::Widget*> controls = settingrows::segments(row);
            if (controls.empty()) {
                controls.push_back(dynamic_cast<engine::Widget*>(row));
                const engine::Node* knob = row->getChildByName("imgSwitchKnob");
                ASSERT_NE(knob, nullptr);
                const engine::Node* track = row->getChildByName("imgSwitchTrack");
                ASSERT_NE(track, nullptr);
                EXPECT_EQ(knob->getPositionX() > track->getPositionX(), settingrows::switchIsOn(row));
                EXPECT_LT(worldRect(label).getMaxX(), worldRect(track).getMinX()) << label->getString();
            }
            for (const engine::Widget* control : controls) {
                ASSERT_NE(control, nullptr);
                EXPECT_TRUE(control->isTouchEnabled() && control->getTouchEventListener())
                    << control->getName();
                if (control != row) {
                    const engine::Node* words = control->getChildByName("txtLabel");
                    EXPECT_TRUE(inside(worldRect(words), worldRect(control))) << control->getName();
                }
            }
        }
        EXPECT_TRUE(settingrows::switchIsOn(findBelow(settings, "btnContrast")));
        EXPECT_FALSE(settingrows::switchIsOn(findBelow(settings, "btnMotion")));
    }
}

// In every language the words of the menu's and the pause screen's small buttons keep off the
// buttons' rounded ends ("Estatísticas", "Estadísticas" are the longest).
TEST_F(SettingsScreenTest, TheRowButtonsKeepTheirWordsOffTheirEndsInEachLanguage) {
    constexpr float kEndRoom = 20.f;
    for (const char* file : {"res/en.xml", "res/por.xml", "res/spa.xml"}) {
        SCOPED_TRACE(file);
        startScreenEnvironment(750, 1334);
        I18N::getInstance()->loadFile(file);
        MenuScene* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        PauseLayer* pause = PauseLayer::create();
        ASSERT_NE(pause, nullptr);
        for (const auto& [screen, names] : std::vector<std::pair<engine::Node*, std::vector<const char*>>>{
                 {menu, {"btnStats", "btnDaily", "btnSettings"}},
                 {pause, {"btnStats", "btnSettings", "btnMenu"}}}) {
            for (const char* name : names) {
                engine::Node* button = findBelow(screen, name);
                ASSERT_NE(button, nullptr) << name;
                const auto* label = dynamic_cast<const engine::Text*>(button->getChildByName("txtLabel"));
                ASSERT_NE(label, nullptr) << name;
                // The label's area is the button's: the words' own width is a bare label's.
                const engine::Text* words =
                    engine::Text::create(label->getString(), label->getFontName(), label->getFontSize());
                ASSERT_NE(words, nullptr);
                const float width = words->getContentSize().width * label->getScaleX();
                EXPECT_LE(width, worldRect(button).size.width - 2.f * kEndRoom) << label->getString();
                EXPECT_NEAR(worldRect(label).getMidX(), worldRect(button).getMidX(), 0.5f) << "centred";
            }
        }
        closeScreen();
    }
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
