// The card-deck chooser with real touches on its cells: the owned counter, pictures, locks and
// mark; the grid of ten cells; a theme chosen there reaching every registered screen; a locked
// cell opening its task description.
#include "test_ui_fixture.h"

#include "card/CCard.h"
#include "card/CSkinTask.h"
#include "ui/MenuScene.h"
#include "ui/PauseLayer.h"
#include "ui/SkinDescDialog.h"
#include "ui/SkinLayer.h"

#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

namespace {

using katest::stepFrames;

// Runs the deck chooser end to end: values are written to the store, the screen is opened by a
// tap, and the tests then read its nodes, the profile and the store. Where a test depends on which
// decks are owned, it stores that list before the chooser opens, so the cells are built from it.
// The small helpers reach into one cell by theme index and part name, or read the counter text.
// Choosing a deck is checked on the chooser itself and on the screens lying beneath it, from both
// the menu and the pause layer.
class SkinsTest : public katest::UiTest {
protected:
    // The skins screen opened from the menu's skins button.
    SkinLayer* openFromMenu() {
        m_menu = MenuScene::create();
        m_scene->addChild(m_menu);
        stepFrames(1);
        tap(at(m_menu, {"mPan", "mBtnSkin"}));
        return topChild<SkinLayer>(m_menu);
    }
    // The cell is used unchecked, so the theme must be 0 to 9; getCell gives null for 10.
    static engine::Node* part(SkinLayer* skins, int theme, const char* name) {
        return skins->getCell(theme)->getChildByName(name);
    }
    static std::string counter(SkinLayer* skins) {
        return at<engine::Text>(skins, {"mPanSkin", "txtUnlockNum"})->getString();
    }

    // Set by openFromMenu only, so it stays null in the test that reaches the chooser through the
    // pause layer.
    MenuScene* m_menu = nullptr;
};

TEST_F(SkinsTest, OwnedThemesShowTheirDecksTheOthersLocksAndOnlyTheCurrentIsMarked) {
    // One flag per theme in index order, each followed by a comma: three leading ones make themes
    // 0, 1 and 2 owned, hence "3 / 10" below.
    storeOwnedThemes("1,1,1,0,0,0,0,0,0,0,");
    SkinLayer* skins = openFromMenu();
    ASSERT_NE(skins, nullptr);
    EXPECT_EQ(counter(skins), "3 / 10");
    EXPECT_EQ(at<engine::Text>(skins, {"mPanSkin", "txtTitle"})->getString(), i18n("Card Decks"));
    for (int theme = 0; theme < 10; ++theme) {
        SCOPED_TRACE(theme);
        const bool owned = theme < 3;
        EXPECT_EQ(part(skins, theme, "imgLock")->isVisible(), !owned);
        EXPECT_EQ(part(skins, theme, "imgCardBg")->isVisible(), owned);
        if (owned) {
            EXPECT_TRUE(showsFile(part(skins, theme, "imgCardBg"), CSkinTask::get(theme).picture));
        }
        // No deck has been chosen, so theme 0 is current and carries the only mark. The colours
        // come from palette 0 in all ten cells: they follow the current theme, not the deck the
        // cell shows.
        EXPECT_EQ(part(skins, theme, "imgBoard")->isVisible(), theme == 0);
        EXPECT_EQ(part(skins, theme, "imgBoard")->getColor(), palette(0, 11));
        EXPECT_EQ(part(skins, theme, "imgBgBoard")->getColor(), palette(0, 1));
    }
}

TEST_F(SkinsTest, TenCellsInThreeColumnsFromTheTopWithTheLastAloneOnTheLeft) {
    SkinLayer* skins = openFromMenu();
    auto* scroll = at<engine::ScrollView>(skins, {"mPanSkin", "scContent"});
    ASSERT_NE(scroll, nullptr);
    const engine::Size cell = skins->getCell(0)->getContentSize();
    const float width = scroll->getContentSize().width;
    // The width left over by three cells is shared as half a gap at each side and a whole gap
    // between columns. With a width of 660 and cells of 200 the gap is 20, and the columns start
    // at 10, 230 and 450.
    const float gap = (width - 3.f * cell.width) / 3.f;
    // Ten cells in threes need four rows, each a cell plus 10, with 10 more at the far edge. Cells
    // 200 high give 10 + 210 * 4 = 850, so row 0 sits at y 640 and row 3 at y 10.
    const float inner = 10.f + (cell.height + 10.f) * 4.f;
    // The container is never shorter than the view, even if the rows would need less.
    EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().height, std::max(inner, scroll->getContentSize().height));
    EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().width, width);
    // Here a theme's slot is its own index: row is theme / 3 and column theme % 3, so 4 lands at
    // row 1, column 1 and 9 at row 3, column 0.
    const struct {
        int theme;
        int row;
        int column;
    } cells[] = {{0, 0, 0}, {2, 0, 2}, {4, 1, 1}, {8, 2, 2}, {9, 3, 0}};
    for (const auto& c : cells) {
        SCOPED_TRACE(c.theme);
        const engine::Vec2 at = skins->getCell(c.theme)->getPosition();
        EXPECT_FLOAT_EQ(at.x, gap / 2.f + (cell.width + gap) * static_cast<float>(c.column));
        EXPECT_FLOAT_EQ(at.y, inner - (cell.height + 10.f) * static_cast<float>(c.row + 1));
    }
    // The cells fit side by side inside the view and the rows do not overlap.
    EXPECT_GE(gap, 0.f);
    // Themes 0 and 3 are neighbours in the first column, one row apart.
    EXPECT_GE(skins->getCell(0)->getPosition().y - skins->getCell(3)->getPosition().y, cell.height);
    EXPECT_EQ(skins->getCell(10), nullptr);
}

// Owned decks come first, each group in the decks' order: owning 0, 1, 5 and 8 puts 5 third and
// 8 fourth, and the locked 2 after them.
TEST_F(SkinsTest, OwnedDecksComeFirst) {
    // The expected order is 0, 1, 5, 8, 2, 3, 4, 6, 7, 9. Theme 5 takes slot 2 (row 0, column 2),
    // 8 takes slot 3 (row 1, column 0) and 2 takes slot 4 (row 1, column 1).
    storeOwnedThemes("1,1,0,0,0,1,0,0,1,0,");
    SkinLayer* skins = openFromMenu();
    // This local name hides the node lookup used elsewhere; here it takes a theme and gives its
    // cell's position.
    const auto at = [skins](int theme) { return skins->getCell(theme)->getPosition(); };
    EXPECT_FLOAT_EQ(at(5).y, at(0).y);
    EXPECT_GT(at(5).x, at(1).x);
    EXPECT_FLOAT_EQ(at(8).x, at(0).x);
    EXPECT_LT(at(8).y, at(0).y);
    EXPECT_FLOAT_EQ(at(2).y, at(8).y);
    EXPECT_FLOAT_EQ(at(2).x, at(1).x);
    EXPECT_FLOAT_EQ(at(9).x, at(0).x) << "the last locked deck alone on the last row";
}

TEST_F(SkinsTest, TouchingAnOwnedCellAppliesItsThemeToTheScreenTheMenuAndTheStore) {
    storeOwnedThemes("1,1,1,0,0,0,0,0,0,0,");
    SkinLayer* skins = openFromMenu();
    // Counted after the tap that opened the screen, so the difference below is the cell's own
    // click.
    const unsigned clicks = effectsStarted();
    press(skins->getCell(2));
    EXPECT_FLOAT_EQ(skins->getCell(2)->getScale(), 1.f) << "cells have no press feedback";
    EXPECT_EQ(effectsStarted(), clicks) << "the click comes on release";
    release(skins->getCell(2));
    EXPECT_EQ(effectsStarted(), clicks + 1);
    EXPECT_EQ(KaCardGame::getInstance()->getCardTheme(), 2);
    // The fallback is 0, so a theme that was never written would fail here rather than pass.
    EXPECT_EQ(engine::SettingsStore::getInstance()->getIntegerForKey("_KA_CUR_THEME", 0), 2);
    EXPECT_FALSE(part(skins, 0, "imgBoard")->isVisible());
    EXPECT_TRUE(part(skins, 2, "imgBoard")->isVisible());
    EXPECT_EQ(part(skins, 2, "imgBoard")->getColor(), palette(2, 11));
    EXPECT_EQ(at(skins, {"mPanBg"})->getColor(), palette(2, 0));
    EXPECT_EQ(at<engine::Text>(skins, {"mPanSkin", "txtTitle"})->getTextColor(),
              engine::Color4B(palette(2, 1), 255));
    EXPECT_EQ(at(m_menu, {"mPanBg"})->getColor(), palette(2, 0)) << "the menu beneath";

    // The current theme again: stored and re-applied, nothing else changes.
    tap(skins->getCell(2));
    EXPECT_EQ(KaCardGame::getInstance()->getCardTheme(), 2);
    EXPECT_EQ(counter(skins), "3 / 10");
}

TEST_F(SkinsTest, TouchingALockedCellOpensItsDescriptionAboveTheGridAndChangesNothingElse) {
    storeOwnedThemes("1,1,1,0,0,0,0,0,0,0,");
    // Stored before the screen opens; the description of theme 5 is expected to show this 7 as its
    // progress, "7 / 20".
    storeInts({{"_KA_PLAYTIME", 7}});
    SkinLayer* skins = openFromMenu();
    const engine::RefPtr<SkinLayer> held(skins); // inspected after it has closed
    tap(skins->getCell(5));
    SkinDescDialog* desc = topChild<SkinDescDialog>(skins);
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->getLocalZOrder(), SkinLayer::kDescZOrder);
    // The literal is checked beside the constant, so changing the constant alone makes the test
    // fail.
    EXPECT_EQ(desc->getLocalZOrder(), 255);
    EXPECT_EQ(at<engine::Text>(desc, {"mPan", "txtDesc"})->getString(), "7 / 20");
    EXPECT_EQ(KaCardGame::getInstance()->getCardTheme(), 0);
    EXPECT_FALSE(KaCardGame::getInstance()->ownedTheme(5));
    EXPECT_TRUE(part(skins, 0, "imgBoard")->isVisible());

    tap(desc->getCloseButton());
    EXPECT_EQ(topChild<SkinDescDialog>(skins), nullptr);
    EXPECT_EQ(skins->getParent(), m_menu) << "closing the description leaves the grid";

    // The screen's own close button: the dialogs' press feedback, then it removes itself.
    engine::Node* close = at(skins, {"mPanSkin", "mPanClose"});
    const unsigned clicks = effectsStarted();
    // Unlike the cells, this button clicks and shrinks on press. A release outside restores the
    // scale and must not close the screen; only the full tap afterwards does.
    press(close);
    EXPECT_FLOAT_EQ(close->getScale(), 0.85f);
    EXPECT_EQ(effectsStarted(), clicks + 1);
    releaseOutside();
    EXPECT_FLOAT_EQ(close->getScale(), 1.f);
    EXPECT_EQ(skins->getParent(), m_menu);
    tap(close);
    EXPECT_EQ(skins->getParent(), nullptr);
}

TEST_F(SkinsTest, ThemeChosenFromThePauseScreenRecoloursThePauseLayerAndThePlayScreen) {
    storeInts({{"KA_TOP_SCORE", 10}});
    GameScene* screen = openPlayScreen();
    ASSERT_NE(screen, nullptr);
    tap(at(screen, {"panBtnPause"}));
    PauseLayer* pause = topChild<PauseLayer>(screen);
    ASSERT_NE(pause, nullptr);
    tap(at(pause, {"mPan", "mBtnSkin"}));
    SkinLayer* skins = topChild<SkinLayer>(pause);
    ASSERT_NE(skins, nullptr);
    // No list of owned decks is stored in this test, and cell 7 is still expected to apply at once
    // instead of opening a description.
    tap(skins->getCell(7));
    EXPECT_EQ(KaCardGame::getInstance()->getCardTheme(), 7);
    EXPECT_EQ(at(pause, {"mPanBg"})->getColor(), palette(7, 0));
    EXPECT_EQ(at(pause, {"mPan", "mBtnRestart", "mImgRestartBg"})->getColor(), palette(7, 4));
    EXPECT_EQ(screen->getCurrentCard()->getTheme(), 7) << "the cards redraw in the new deck";

    // The chooser lies on top of the pause layer, so it is closed before the play button beneath
    // is tapped.
    tap(at(skins, {"mPanSkin", "mPanClose"}));
    tap(at(pause, {"mPan", "mBtnPlay"}));
    EXPECT_EQ(topChild<PauseLayer>(screen), nullptr);
}

} // namespace

// The short layout cuts the last row: a fade over the lower edge says so until the list is
// scrolled to its foot; the tall layout shows every row and needs none.
TEST_F(SkinsTest, AFadeMarksTheCutRowUntilTheListIsScrolledToItsFoot) {
    SkinLayer* skins = openFromMenu();
    ASSERT_NE(skins, nullptr);
    auto* view = at<engine::ScrollView>(skins, {"mPanSkin", "scContent"});
    EXPECT_TRUE(skins->isFadeShown());
    // The fade is read one frame after each jump. Going back to the top must bring it back, so it
    // follows the scroll position and is not switched off for good.
    view->jumpToBottom();
    stepFrames(1);
    EXPECT_FALSE(skins->isFadeShown());
    view->jumpToTop();
    stepFrames(1);
    EXPECT_TRUE(skins->isFadeShown());
    // Ends the first player by hand so a second can start with a taller screen. The nodes fetched
    // above belong to the first one and are not used again.
    TearDown();

    startPlayer(750, 1564);
    SkinLayer* tall = openFromMenu();
    ASSERT_NE(tall, nullptr);
    EXPECT_FALSE(tall->isFadeShown());
}
