// The keyboard's focus on every screen and dialog: which buttons Tab walks in which order and
// round, Shift+Tab back, Return and Space pressing the focused button, the focus a dialog
// takes and gives back, and what is said for the focused button.
#include "test_game_screen.h"
#include "test_ui_fixture.h"

#include "GameSettings.h"
#include "card/CSkinTask.h"
#include "game/GameRecords.h"
#include "ui/CardLayer.h"
#include "ui/ExitLayer.h"
#include "ui/GamesLayer.h"
#include "ui/GuideLayer.h"
#include "ui/HelpLayer.h"
#include "ui/LevelUpDialog.h"
#include "ui/MenuScene.h"
#include "ui/MgLayer.h"
#include "ui/NotifyDialog.h"
#include "ui/PauseLayer.h"
#include "ui/SettingsLayer.h"
#include "ui/SkinDescDialog.h"
#include "ui/SkinLayer.h"
#include "ui/StatsLayer.h"
#include "ui/UnlockCardDialog.h"
#include "ui/UnlockThemeDialog.h"

#include "XSoundEngine.h"

#include "engine/io/SettingsStore.h"
#include "engine/ui/FocusRing.h"

#include <functional>

namespace {

using katest::stepFrames;

// One screen or dialog, opened over the scene as the game opens it.
struct FocusCase {
    const char* name;
    std::function<void(engine::Scene*)> open;
    std::vector<std::string> walk; // the focused buttons under Tab, from the first key on
};

template <class T> T* addTo(engine::Node* parent, int z = 0) {
    T* layer = T::create();
    parent->addChild(layer, z);
    return layer;
}

class FocusTest : public katest::UiTest {
protected:
    static void key(const std::string& name) {
        ASSERT_TRUE(engine::Runtime::getInstance().sendKey(name)) << name;
        stepFrames(1);
    }
    static KeyTarget* top() { return KeyTarget::topmost(); }
    static std::string focused() {
        KeyTarget* target = top();
        const engine::Widget* widget = target != nullptr ? target->focus().current() : nullptr;
        return widget != nullptr ? widget->getName() : "<none>";
    }
    // The names the focus stands on after each of `count` presses of `name`.
    static std::vector<std::string> walk(const std::string& name, std::size_t count) {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < count; ++i) {
            key(name);
            names.push_back(focused());
        }
        return names;
    }
    static const engine::FocusRing* ring() {
        return dynamic_cast<const engine::FocusRing*>(FocusList::sceneRing());
    }
};

std::vector<std::string> repeated(const std::string& name, std::size_t count) {
    return std::vector<std::string>(count, name);
}

// The list of finished games with every game the store keeps: more rows than fit.
void openLongGamesList(engine::Scene* scene) {
    for (int i = 0; i < records::kKept; ++i) {
        rules::Game game(static_cast<std::uint64_t>(i) + 1);
        rules::Counters counters;
        counters.level = 4;
        game.start(counters);
        records::finish(*engine::SettingsStore::getInstance(),
                        rules::GameRecord::begin(game, false, 0, true));
    }
    addTo<GamesLayer>(scene);
}

std::vector<std::string> rowsOfGames() {
    std::vector<std::string> rows;
    for (int n = 1; n <= records::kKept; ++n) {
        rows.push_back("rowGame" + std::to_string(n));
    }
    return rows;
}

std::vector<std::string> joined(std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The first Tab shows the ring on the main button, each further one walks on in reading order
// (rows from the top, left to right) and round to the main button again; Shift+Tab walks back.
TEST_F(FocusTest, TabWalksEveryButtonInReadingOrderAndRoundShiftTabBack) {
    const std::vector<std::string> bigButtons = {"mBtnPlay",    "mBtnSkin", "mBtnRestart", "btnStats",
                                                 "btnSettings", "btnMenu",  "imgSound",    "mBtnPlay"};
    const std::vector<FocusCase> cases = {
        {"menu",
         [](engine::Scene* s) { addTo<MenuScene>(s); },
         {"mBtnPlay", "mBtnSkin", "mBtnRestart", "btnStats", "btnDaily", "btnSettings", "imgSound",
          "mBtnPlay"}},
        {"pause", [](engine::Scene* s) { addTo<PauseLayer>(s); }, bigButtons},
        {"result", [](engine::Scene* s) { addTo<PauseLayer>(s)->gameOver(); }, bigButtons},
        {"settings",
         [](engine::Scene* s) { addTo<SettingsLayer>(s); },
         {"btnBack", "btnSound", "btnSpeed100", "btnSpeed150", "btnSpeed200", "btnContrast",
          "btnLanguageAuto", "btnLanguageEn", "btnLanguagePt", "btnLanguageEs", "btnSpeech", "btnMotion",
          "btnReset", "btnBack"}},
        {"statistics", [](engine::Scene* s) { addTo<StatsLayer>(s); }, {"btnBack", "btnReview", "btnBack"}},
        {"no games to review", [](engine::Scene* s) { addTo<GamesLayer>(s); }, {"btnBack", "btnBack"}},
        // Every row, those scrolled away below the list too, before Back under it.
        {"more games to review than fit", openLongGamesList,
         joined(joined(rowsOfGames(), {"btnBack"}), {"rowGame1"})},
        {"decks", [](engine::Scene* s) { addTo<SkinLayer>(s); },
         joined(joined({"mPanClose"}, repeated("panCell", kThemeCount)), {"mPanClose"})},
        {"more games", [](engine::Scene* s) { addTo<MgLayer>(s); }, {"mBtnClose", "mPanCell", "mBtnClose"}},
        {"exit question",
         [](engine::Scene* /*s*/) { GameUtils::getInstance()->exitGame(); },
         {"btnNo", "btnYes", "btnClose", "btnNo"}},
        {"help",
         [](engine::Scene* s) { addTo<HelpLayer>(s, 200); },
         {"mPanClose", "btnHelpPrev", "btnHelpNext", "mPanClose"}},
        {"deck unlocked",
         [](engine::Scene* s) { addTo<UnlockThemeDialog>(s, 200)->setUnlockId(3); },
         {"mPanClose", "mBtnPlay", "mPanClose"}},
        {"tutorial", [](engine::Scene* s) { addTo<GuideLayer>(s, 200); }, {"mPanClose", "mPanClose"}},
        {"level-up", [](engine::Scene* s) { addTo<LevelUpDialog>(s, 210); }, {"mPanClose", "mPanClose"}},
        {"notice", [](engine::Scene* s) { addTo<NotifyDialog>(s, 2000); }, {"mPanClose", "mPanClose"}},
        {"card page",
         [](engine::Scene* s) { addTo<CardLayer>(s, 200)->setCard(15); },
         {"mPanClose", "mPanClose"}},
        {"deck detail",
         [](engine::Scene* s) { addTo<SkinDescDialog>(s, 255)->setSkinId(5); },
         {"mPanClose", "mPanClose"}},
        {"card unlocked",
         [](engine::Scene* s) { addTo<UnlockCardDialog>(s, 200)->setCard(14); },
         {"mPanClose", "mPanClose"}},
    };
    for (const FocusCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.open(m_scene);
        stepFrames(1);
        EXPECT_EQ(ring(), nullptr) << "no ring before a key asks for it";
        EXPECT_EQ(walk("tab", c.walk.size()), c.walk);
        ASSERT_NE(ring(), nullptr);
        EXPECT_TRUE(ring()->isVisible());
        const std::vector<std::string> back(c.walk.rbegin() + 1, c.walk.rend());
        EXPECT_EQ(walk("shift+tab", back.size()), back);
        TearDown();
        startPlayer();
    }
}

// Down and Right walk on as Tab does, Up and Left back as Shift+Tab; so does a pad's D-pad, and
// its A presses.
TEST_F(FocusTest, ArrowsAndThePadWalkAsTabDoes) {
    addTo<SettingsLayer>(m_scene);
    stepFrames(1);
    EXPECT_EQ(walk("down", 3), (std::vector<std::string>{"btnBack", "btnSound", "btnSpeed100"}));
    EXPECT_EQ(walk("right", 1), std::vector<std::string>{"btnSpeed150"});
    EXPECT_EQ(walk("up", 1), std::vector<std::string>{"btnSpeed100"});
    EXPECT_EQ(walk("left", 2), (std::vector<std::string>{"btnSound", "btnBack"}));
    ASSERT_TRUE(engine::Runtime::getInstance().connectVirtualPad());
    stepFrames(1); // the pad is taken with the next frame's events
    for (const auto& [button, name] : std::vector<std::pair<std::string, std::string>>{
             {"down", "btnSound"}, {"down", "btnSpeed100"}, {"up", "btnSound"}}) {
        ASSERT_TRUE(engine::Runtime::getInstance().setVirtualPadButton(button, true)) << button;
        stepFrames(1);
        EXPECT_TRUE(engine::Runtime::getInstance().setVirtualPadButton(button, false)) << button;
        stepFrames(1);
        EXPECT_EQ(focused(), name) << "pad " << button;
    }
    const bool soundBefore = XSoundEngine::getInstance()->isSounedEnable();
    ASSERT_TRUE(engine::Runtime::getInstance().setVirtualPadButton("a", true));
    stepFrames(1);
    EXPECT_TRUE(engine::Runtime::getInstance().setVirtualPadButton("a", false));
    stepFrames(1);
    EXPECT_NE(XSoundEngine::getInstance()->isSounedEnable(), soundBefore) << "A pressed the sound row";
    engine::Runtime::getInstance().disconnectVirtualPad();
}

// A dialog opened from a focused button takes the focus to its own main button and keeps it
// inside; closed, it gives the focus back to that button, ring included. The settings' reset
// question inside the screen does the same.
TEST_F(FocusTest, ADialogKeepsTheFocusAndGivesItBack) {
    auto* decks = addTo<SkinLayer>(m_scene);
    stepFrames(1);
    walk("tab", 4); // the close button, then the first three decks
    const engine::Widget* cell = decks->focus().current();
    const int theme = [&] {
        for (int i = 0; i < kThemeCount; ++i) {
            if (decks->getCell(i) == cell) {
                return i;
            }
        }
        return -1;
    }();
    ASSERT_FALSE(KaCardGame::getInstance()->ownedTheme(theme)) << "a fresh player owns the first two decks";
    EXPECT_EQ(decks->spokenFocus(*cell), "Deck " + CSkinTask::get(theme).getName() + ", " +
                                             CSkinTask::get(theme).getDesc() + ", button");
    key("return");
    ASSERT_NE(dynamic_cast<SkinDescDialog*>(top()), nullptr) << "Return opened the locked deck's page";
    EXPECT_EQ(walk("tab", 2), (std::vector<std::string>{"mPanClose", "mPanClose"}))
        << "the focus stays inside";
    key("escape");
    stepFrames(1);
    ASSERT_EQ(top(), decks);
    EXPECT_EQ(decks->focus().current(), cell);
    EXPECT_EQ(ring()->getRect(), FocusList::worldRect(*cell)) << "the ring is back on the deck";

    auto* settings = addTo<SettingsLayer>(m_scene);
    stepFrames(1);
    EXPECT_EQ(focused(), "btnBack") << "a screen opened after a walking key shows its focus at once";
    walk("shift+tab", 1);
    ASSERT_EQ(focused(), "btnReset");
    key("space");
    ASSERT_TRUE(settings->isConfirming());
    EXPECT_EQ(focused(), "btnResetNo");
    EXPECT_EQ(walk("tab", 2), (std::vector<std::string>{"btnResetYes", "btnResetNo"}));
    key("escape");
    EXPECT_FALSE(settings->isConfirming());
    EXPECT_EQ(focused(), "btnReset");
}

// A deck below the list's view is scrolled into it when the focus reaches it.
TEST_F(FocusTest, TheFocusScrollsTheDeckListToTheFocusedDeck) {
    auto* decks = addTo<SkinLayer>(m_scene);
    stepFrames(1);
    ASSERT_TRUE(decks->isFadeShown()) << "the last row starts below the view";
    const engine::Node* view = at(decks, {"scContent"});
    const engine::Rect shown = FocusList::worldRect(*view);
    walk("shift+tab", 2); // the close button, then round to the last deck
    const engine::Rect cell = FocusList::worldRect(*decks->focus().current());
    EXPECT_GE(cell.getMinY(), shown.getMinY() - 0.5f);
    EXPECT_LE(cell.getMaxY(), shown.getMaxY() + 0.5f);
    EXPECT_FALSE(decks->isFadeShown()) << "the list is at its foot";
    walk("tab", 2); // round to the close button, then the first deck
    EXPECT_LE(FocusList::worldRect(*decks->focus().current()).getMaxY(), shown.getMaxY() + 0.5f);
}

// Return and Space press the focused button; what is said names it and, for a switch, its state.
TEST_F(FocusTest, ReturnAndSpacePressTheFocusedButtonAndItIsSaid) {
    auto* menu = addTo<MenuScene>(m_scene);
    stepFrames(1);
    EXPECT_EQ(menu->spokenFocus(*menu->focus().current()), "Play, button");
    walk("tab", 6);
    ASSERT_EQ(focused(), "btnSettings");
    key("return");
    auto* settings = dynamic_cast<SettingsLayer*>(top());
    ASSERT_NE(settings, nullptr) << "Return pressed Settings";
    walk("tab", 1);
    ASSERT_EQ(focused(), "btnSound");
    const engine::Widget& row = *settings->focus().current();
    EXPECT_EQ(settings->spokenFocus(row), "Sound: On, switch");
    key("space");
    EXPECT_FALSE(XSoundEngine::getInstance()->isSounedEnable());
    EXPECT_EQ(settings->spokenFocus(row), "Sound: Off, switch");
    EXPECT_EQ(focused(), "btnSound") << "a row pressed keeps the focus";
    walk("tab", 2);
    ASSERT_EQ(focused(), "btnSpeed150");
    const engine::Widget& segment = *settings->focus().current();
    EXPECT_EQ(settings->spokenFocus(segment), "Animation speed: 1.5x, option 2 of 3");
    key("return");
    EXPECT_EQ(gamesettings::speedPercent(), 150) << "Return chose the segment";
    EXPECT_EQ(settings->spokenFocus(segment), "Animation speed: 1.5x, chosen, option 2 of 3");
    key("escape");
    stepFrames(1);
    EXPECT_EQ(top(), menu);
    EXPECT_EQ(focused(), "btnSettings");
    walk("tab", 1);
    EXPECT_EQ(menu->spokenFocus(*menu->focus().current()), "Sound: Off, switch");
}

} // namespace

namespace katest {
namespace {

class PlayFocusTest : public GameScreenTest {
protected:
    static void key(const std::string& name) {
        ASSERT_TRUE(engine::Runtime::getInstance().sendKey(name)) << name;
        stepFrames(1);
    }
    std::string focused() const {
        const engine::Widget* widget = m_screen->focus().current();
        return widget != nullptr && m_screen->focus().isShown() ? widget->getName() : "<hidden>";
    }
    PauseLayer* pauseScreen() const {
        const std::vector<PauseLayer*> found = overlays<PauseLayer>();
        return found.empty() ? nullptr : found.back();
    }
};

// On the play screen Tab walks the buttons round the board and Return presses the focused one;
// the arrows give the keys back to the column cursor, and Return places again; Space pauses
// whatever has the focus.
TEST_F(PlayFocusTest, TabWalksTheButtonsArrowsGoBackToTheCursor) {
    seedGame({{k8}}, k2, k4);
    openScreen();
    std::vector<std::string> names;
    for (int i = 0; i < 6; ++i) {
        key("tab");
        names.push_back(focused());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"panBtnPause", "btnHint", "imgLogo", "panDrop", "imgUndoBg",
                                               "panBtnPause"}));
    key("return");
    ASSERT_NE(pauseScreen(), nullptr) << "Return pressed the pause button";
    EXPECT_EQ(m_screen->getCursor(), -1);
    key("escape");
    stepFrames(1);
    ASSERT_EQ(pauseScreen(), nullptr);
    EXPECT_EQ(focused(), "panBtnPause") << "the focus is given back";
    key("left");
    EXPECT_EQ(focused(), "<hidden>");
    ASSERT_EQ(m_screen->getCursor(), 3);
    const int kind = currentKind();
    key("return");
    EXPECT_EQ(columnKinds(3), std::vector<int>{kind}) << "Return places at the cursor again";
    key("up");
    EXPECT_EQ(focused(), "panBtnPause");
    key("space");
    EXPECT_NE(pauseScreen(), nullptr) << "Space pauses";
}

// How a button is pressed: walked to and pressed with the keys or a pad, or touched.
enum class Press { Keys, Pad, Finger, Mouse };

class SceneChangeFocusTest : public PlayFocusTest {
protected:
    static void padButton(const std::string& button) {
        ASSERT_TRUE(engine::Runtime::getInstance().setVirtualPadButton(button, true)) << button;
        stepFrames(1);
        EXPECT_TRUE(engine::Runtime::getInstance().setVirtualPadButton(button, false)) << button;
        stepFrames(1);
    }
    // The focused button of the topmost target while its ring shows, else "".
    static std::string shownFocus() {
        KeyTarget* top = KeyTarget::topmost();
        const engine::Widget* widget =
            top != nullptr && top->focus().isShown() && FocusList::sceneRing() != nullptr
                ? top->focus().current()
                : nullptr;
        return widget != nullptr ? widget->getName() : "";
    }
    static void pressButton(Press how, const std::string& name) {
        if (how == Press::Finger || how == Press::Mouse) {
            const engine::Node* button = findBelow(engine::Director::getInstance()->getRunningScene(), name);
            ASSERT_NE(button, nullptr) << name;
            const engine::Vec2 at = worldCentre(button);
            const engine::TouchKind kind =
                how == Press::Mouse ? engine::TouchKind::MOUSE : engine::TouchKind::FINGER;
            engine::Runtime::getInstance().touchDown(at, kind);
            stepFrames(1);
            engine::Runtime::getInstance().touchUp(at, kind);
            stepFrames(1);
            return;
        }
        for (int i = 0; i < 12 && shownFocus() != name; ++i) {
            how == Press::Keys ? key("tab") : padButton("up");
        }
        ASSERT_EQ(shownFocus(), name);
        how == Press::Keys ? key("return") : padButton("a");
    }
};

// A screen that replaces the scene shows where the keys are at once when the keys or a pad
// pressed the button that opened it, and not when a finger or the mouse did (a walking key
// before the touch does not count): the play screen its column cursor, the menu its ring on
// Play.
TEST_F(SceneChangeFocusTest, TheFocusShowsAtOnceAfterAScreenChangeMadeWithTheKeys) {
    const struct {
        const char* name;
        Press press;
        bool shown;
    } cases[] = {
        {"keys", Press::Keys, true},
        {"pad", Press::Pad, true},
        {"finger", Press::Finger, false},
        {"mouse", Press::Mouse, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startScreenEnvironment(750, 1334);
        if (c.press == Press::Pad) {
            ASSERT_TRUE(engine::Runtime::getInstance().connectVirtualPad());
            stepFrames(1);
        }
        seedGame({{k8}}, k2, k4);
        showScene(MenuScene::createScene());
        stepFrames(1);
        key("tab");
        pressButton(c.press, "mBtnPlay");
        stepSeconds(1.0);
        m_screen = GameScene::getInstance();
        ASSERT_NE(m_screen, nullptr);
        EXPECT_EQ(m_screen->getCursor(), c.shown ? 0 : -1);
        const engine::Node* cursor = find("columnCursor");
        EXPECT_EQ(cursor != nullptr && cursor->isVisible(), c.shown) << "the column cursor";
        EXPECT_EQ(shownFocus(), "") << "the buttons' ring waits for Tab";

        pressButton(c.press, "panBtnPause");
        stepFrames(2);
        EXPECT_EQ(shownFocus(), c.shown ? "mBtnPlay" : "") << "the pause screen over the board";
        pressButton(c.press, "btnMenu");
        stepSeconds(1.0);
        m_screen = nullptr;
        ASSERT_NE(KaCardGame::getInstance()->getMenuScene(), nullptr);
        EXPECT_EQ(shownFocus(), c.shown ? "mBtnPlay" : "") << "back on the menu";
        if (c.press == Press::Pad) {
            engine::Runtime::getInstance().disconnectVirtualPad();
        }
    }
}

} // namespace
} // namespace katest
