// The dialogs over the screens, driven by real touches on their widgets with frames stepped:
// the shared close button, the level-up advertisement, the tutorials, the notice and the exit
// confirmation, the theme description, the theme-unlocked bar and the card-unlocked page.
#include "test_game_screen.h"
#include "test_ui_fixture.h"

#include "card/CSkinTask.h"
#include "ui/CardLayer.h"
#include "ui/ExitLayer.h"
#include "ui/GuideLayer.h"
#include "ui/HelpLayer.h"
#include "ui/LevelUpDialog.h"
#include "ui/MenuScene.h"
#include "ui/NotifyDialog.h"
#include "ui/PauseLayer.h"
#include "ui/SkinDescDialog.h"
#include "ui/UnlockCardDialog.h"
#include "ui/UnlockThemeDialog.h"

#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

#include <functional>

namespace {

using katest::stepFrames;
using katest::stepSeconds;
using katest::textOf;

// Every dialog on the shared frame, made and added over the scene as its caller adds it.
struct FrameDialog {
    // Names the dialog in the failure trace.
    const char* name;
    // Adds the dialog to the parent, gives it its content where it needs some, and returns a plain
    // pointer that does not keep it alive.
    std::function<DialogFrame*(engine::Node* parent)> open;
};

// Serves each dialog class with a static create(). The z order is passed in because callers use
// different ones: 200 for most pages, 210 for the level-up, 2000 for the notice.
template <class T> T* openOn(engine::Node* parent, int z) {
    T* dialog = T::create();
    parent->addChild(dialog, z);
    return dialog;
}

// Built once, on the first call, and shared afterwards. Dialogs whose content depends on a card or
// theme get it right after they are added, so the close button is tested on a filled dialog.
const std::vector<FrameDialog>& frameDialogs() {
    static const std::vector<FrameDialog> list = {
        {"level-up", [](engine::Node* p) { return openOn<LevelUpDialog>(p, 210); }},
        {"guide", [](engine::Node* p) { return openOn<GuideLayer>(p, 200); }},
        {"help", [](engine::Node* p) { return openOn<HelpLayer>(p, 200); }},
        {"card tutorial",
         [](engine::Node* p) {
             auto* d = openOn<CardLayer>(p, 200);
             d->setCard(15);
             return d;
         }},
        {"notice", [](engine::Node* p) { return openOn<NotifyDialog>(p, 2000); }},
        {"skin description",
         [](engine::Node* p) {
             auto* d = openOn<SkinDescDialog>(p, 255);
             d->setSkinId(5);
             return d;
         }},
        {"theme unlocked",
         [](engine::Node* p) {
             auto* d = openOn<UnlockThemeDialog>(p, 200);
             d->setUnlockId(3);
             return d;
         }},
        {"card unlocked",
         [](engine::Node* p) {
             auto* d = openOn<UnlockCardDialog>(p, 200);
             d->setCard(14);
             return d;
         }},
    };
    return list;
}

class DialogTest : public katest::UiTest {};

TEST_F(DialogTest, CancelledClosePressClicksShrinksRestoresAndKeepsEveryDialogOpen) {
    for (const FrameDialog& entry : frameDialogs()) {
        SCOPED_TRACE(entry.name);
        // Level 7 is high enough for a closed level-up dialog to ask for an interstitial, so the
        // count of 0 after the cancelled press has something to prove.
        storeInts({{"KA_LV", 7}});
        DialogFrame* dialog = entry.open(m_scene);
        const engine::RefPtr<DialogFrame> held(dialog); // inspected after it has closed
        stepFrames(1);
        engine::Widget* close = dialog->getCloseButton();
        // Taken just before the press, so that sounds started earlier do not matter.
        const unsigned clicks = effectsStarted();

        // The click and the shrinking to 0.85 belong to the touch going down; closing waits for
        // the release.
        press(close);
        EXPECT_EQ(effectsStarted(), clicks + 1);
        EXPECT_EQ(engine::AudioEngine::getInstance()->getLastEffectFile(), "button.mp3");
        EXPECT_FLOAT_EQ(close->getScale(), 0.85f);
        // Letting go away from the button cancels the press: the size comes back, the dialog stays
        // and its follow-up does not run.
        releaseOutside();
        stepFrames(2);
        EXPECT_FLOAT_EQ(close->getScale(), 1.f);
        EXPECT_EQ(dialog->getParent(), m_scene);
        EXPECT_EQ(interstitials(), 0);

        // A full tap after the cancelled one shows that the button still works.
        tap(close);
        EXPECT_EQ(dialog->getParent(), nullptr);
        // Each dialog gets a fresh player, so stored values and counts do not carry over. The last
        // pass also starts one, which leaves a player for the fixture's own TearDown to close.
        TearDown();
        startPlayer();
    }
}

// Records whether the dialog was already off the screen when its follow-up ran.
class WatchedLevelUp : public LevelUpDialog {
public:
    bool closedAfterRemoval = false;
    // A count and not a flag, so that a follow-up run twice would be noticed.
    int followUps = 0;

protected:
    // The parent is looked at before the base class runs, so the note shows the state in which the
    // follow-up starts. The base call has to stay: it asks for the interstitial that the test
    // counts.
    void onClosed() override {
        closedAfterRemoval = getParent() == nullptr;
        ++followUps;
        LevelUpDialog::onClosed();
    }
};

TEST_F(DialogTest, ReleaseRemovesTheDialogInTheSameCallAndThenRunsTheFollowUp) {
    // Level 5 is the lowest level in these tests at which closing asks for an interstitial.
    storeInts({{"KA_LV", 5}});
    WatchedLevelUp* dialog = createDialog<WatchedLevelUp>();
    m_scene->addChild(dialog, 210);
    stepFrames(1);
    // Press and release are separate calls, and the test steps no frame between the release and
    // the checks. A removal put off to the next frame would fail here.
    press(dialog->getCloseButton());
    release(dialog->getCloseButton());
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(dialog->followUps, 1);
    EXPECT_TRUE(dialog->closedAfterRemoval);
    EXPECT_EQ(interstitials(), 1);
    // Runs two frames without the dialog, so that anything it left scheduled would get its turn.
    stepFrames(2);
}

TEST_F(DialogTest, WithSoundOffTheCloseButtonStillClosesAndPlaysNothing) {
    XSoundEngine::getInstance()->switchSoundOn(); // on by default: now off
    // The call above is a toggle, so it would turn the sound on if the default ever became off.
    // This stops the test before it checks the wrong state.
    ASSERT_FALSE(XSoundEngine::getInstance()->isSounedEnable());
    DialogFrame* dialog = openOn<NotifyDialog>(m_scene, 2000);
    const engine::RefPtr<DialogFrame> held(dialog);
    stepFrames(1);
    const unsigned before = effectsStarted();
    tap(dialog->getCloseButton());
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(effectsStarted(), before);
}

TEST_F(DialogTest, LevelUpClosedFromLevelFiveAsksForOneInterstitialBelowNone) {
    // Levels 4 and 5 are the two sides of the limit; 1 and 12 lie well away from it.
    const struct {
        int level;
        int expected;
    } cases[] = {{1, 0}, {4, 0}, {5, 1}, {12, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        storeInts({{"KA_LV", c.level}});
        DialogFrame* dialog = openOn<LevelUpDialog>(m_scene, 210);
        stepFrames(1);
        EXPECT_EQ(textOf(dialog, {"mPan", "txtTitle"}), i18n("Level") + " " + std::to_string(c.level));
        EXPECT_FALSE(at(dialog, {"mPan", "txtDesc"})->isVisible()) << "no second line with the level";
        EXPECT_EQ(textOf(dialog, {"mPan", "txtDesc2"}), i18n("LevelUpDesc"));
        tap(dialog->getCloseButton());
        // Levels 5 and 12 both expect exactly 1, which holds only because the count starts again
        // with each new player.
        EXPECT_EQ(interstitials(), c.expected);
        TearDown();
        startPlayer();
    }
}

TEST_F(DialogTest, FrameTakesPaletteZeroOnRingAndBoardAndLiftsOnTallScreens) {
    // The deck is stored before the dialog is made, so that the frame finds theme 4 when it takes
    // its colours.
    storeInts({{"_KA_CUR_THEME", 4}});
    DialogFrame* normal = openOn<LevelUpDialog>(m_scene, 210);
    EXPECT_EQ(at(normal, {"mPanClose", "imgCloseRing"})->getColor(), palette(4, 0));
    EXPECT_EQ(at(normal, {"mPan", "imgDialogBoard"})->getColor(), palette(4, 0));
    // Kept as a number, because the dialog it comes from does not outlast the TearDown below.
    const float normalY = normal->getRoot()->getPositionY();
    TearDown();

    // The same width as the usual 750 screen but much taller. The root must sit exactly kTallRaise
    // higher than the position measured before.
    startPlayer(750, 1564);
    DialogFrame* tall = openOn<LevelUpDialog>(m_scene, 210);
    EXPECT_FLOAT_EQ(tall->getRoot()->getPositionY(), normalY + DialogFrame::kTallRaise);
}

// The dialogs the play screen opens: the guide, the help page, the card tutorials and the
// dialogs of a new level or an unlocked theme.
class PlayScreenDialogTest : public katest::UiTest {
protected:
    // Restarts from the pause screen, as the player would.
    void restartFromPause(GameScene* screen) {
        tap(at(screen, {"panBtnPause"}));
        PauseLayer* pause = topChild<PauseLayer>(screen);
        // An ASSERT in a helper leaves only the helper. The calling test goes on, and fails at its
        // own next check.
        ASSERT_NE(pause, nullptr);
        tap(at(pause, {"mBtnRestart"}));
        // Gives the restart two frames to take effect before the caller looks for a guide.
        stepFrames(2);
    }

    // The play screen on a resumed game with decks 0 and 1 owned, at `level` with `exp` points
    // and a game score of `score`, just after a merge of two 2s (40 points) added to both.
    GameScene* openJustAfterAMerge(int level, int exp, int score) {
        // One flag per deck in order, each followed by a comma: decks 0 and 1 are owned, the other
        // eight are still to be earned.
        storeOwnedThemes("1,1,0,0,0,0,0,0,0,0,");
        // The whole profile is stored before the screen opens, since the screen resumes from it.
        // Status 1 is a running game, and a top score above zero belongs to a player who is past
        // the opening guide.
        storeInts({{"KA_LV", level},
                   {"KA_EXP", exp},
                   {"KA_SCORE", score},
                   {"KA_TOP_SCORE", 20000},
                   {"_KA_STATUS", 1},
                   {"KA_GAME_CURRENT_CARD", 1},
                   {"KA_GAME_NEXT_CARD", 2},
                   {"KA_GAME_DROP", 2}});
        engine::SettingsStore::getInstance()->setStringForKey("KA_GAME_CARDS",
                                                              katest::boardText({{3, 2}, {4}, {}, {}}));
        GameScene* screen = openPlayScreen();
        // An ASSERT cannot be used in a function that returns a value, so a null screen is handed
        // back and each caller checks for it.
        if (screen != nullptr) {
            // The points are added directly, without a move. They count for both totals:
            // experience 4990 becomes 5030, and a game score of 19990 becomes 20030.
            KaCardGame::getInstance()->addScore(40);
        }
        return screen;
    }
};

TEST_F(PlayScreenDialogTest, GuideOpensAtEveryGameStartUntilTheFirstPointsThenNever) {
    GameScene* screen = openPlayScreen();
    ASSERT_NE(screen, nullptr);
    GuideLayer* guide = topChild<GuideLayer>(screen);
    ASSERT_NE(guide, nullptr) << "a fresh player's first game";
    EXPECT_EQ(guide->getLocalZOrder(), 200);
    // The three lines of the guide are compared with the texts Tutorial_0 to Tutorial_2.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(textOf(guide, {"mPanDialog", "txtDialog" + std::to_string(i)}),
                  i18n("Tutorial_" + std::to_string(i)));
    }
    tap(guide->getCloseButton());
    EXPECT_EQ(topChild<GuideLayer>(screen), nullptr);
    EXPECT_EQ(KaCardGame::getInstance()->getGmaeStatus(), 1) << "closing the guide leaves the game running";

    restartFromPause(screen);
    guide = topChild<GuideLayer>(screen);
    ASSERT_NE(guide, nullptr) << "still no points: the next game shows it again";
    // Closed as well, so that a guide found after the next restart could only be a new one.
    tap(guide->getCloseButton());

    // Any points end the guide for good, so the restart below must open without it.
    KaCardGame::getInstance()->addScore(20); // the first merge's points
    restartFromPause(screen);
    EXPECT_EQ(topChild<GuideLayer>(screen), nullptr);
}

TEST_F(PlayScreenDialogTest, LogoOpensTheHelpPageAndClosingItRemovesOnlyThePage) {
    // A player with points gets no guide, so the child count below is taken with no dialog on the
    // screen.
    storeInts({{"KA_TOP_SCORE", 10}});
    GameScene* screen = openPlayScreen();
    ASSERT_NE(screen, nullptr);
    const std::size_t children = screen->getChildrenCount();
    // The second round shows that closing the page leaves the logo working and that no child piles
    // up.
    for (int round = 0; round < 2; ++round) {
        tap(at(screen, {"imgLogo"}));
        HelpLayer* help = topChild<HelpLayer>(screen);
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->getLocalZOrder(), 200);
        tap(help->getCloseButton());
        stepFrames(1);
        EXPECT_EQ(screen->getChildrenCount(), children);
    }
}

TEST_F(PlayScreenDialogTest, CardTutorialShowsTheKindsPageAndLeavesOtherKindsAsTheFileHasThem) {
    // Kinds 14, 15 and 16 are the undo, wild and bomb cards, the ones with a page of their own.
    const struct {
        int kind;
        const char* title;
        const char* desc;
        const char* picture;
    } pages[] = {
        {14, "TUTORIAL_UNLOCK_TITLE_BACK", "TUTORIAL_UNLOCK_DESC_BACK", "tutorial_card_undo.png"},
        {15, "TUTORIAL_UNLOCK_TITLE_MERGED", "TUTORIAL_UNLOCK_DESC_MERGED", "tutorial_card_wild.png"},
        {16, "TUTORIAL_UNLOCK_TITLE_BOMB", "TUTORIAL_UNLOCK_DESC_BOMB", "tutorial_card_bomb.png"},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.kind);
        auto* layer = openOn<CardLayer>(m_scene, 200);
        layer->setCard(page.kind);
        EXPECT_EQ(textOf(layer, {"mPan", "txtTitle"}), i18n(page.title));
        EXPECT_EQ(textOf(layer, {"mPan", "txtDesc"}), i18n(page.desc));
        // Without this, a missing text could pass the check above as one empty string equal to
        // another.
        EXPECT_FALSE(i18n(page.desc).empty());
        EXPECT_TRUE(showsFile(at(layer, {"mPan", "imgCard"}), page.picture));
        layer->removeFromParent();
    }
    // Covers a negative kind, zero, number cards, and the neighbours 13 and 17 on either side of
    // the three special kinds.
    for (int kind : {-1, 0, 3, 11, 13, 17}) {
        SCOPED_TRACE(kind);
        auto* layer = openOn<CardLayer>(m_scene, 200);
        // Title, text and picture are copied before setCard(), so the checks compare with what the
        // layout file gave.
        const std::string title = textOf(layer, {"mPan", "txtTitle"});
        const std::string desc = textOf(layer, {"mPan", "txtDesc"});
        const std::string picture = at<engine::ImageView>(layer, {"mPan", "imgCard"})->getTextureFile();
        layer->setCard(kind);
        EXPECT_EQ(textOf(layer, {"mPan", "txtTitle"}), title);
        EXPECT_EQ(textOf(layer, {"mPan", "txtDesc"}), desc);
        EXPECT_TRUE(showsFile(at(layer, {"mPan", "imgCard"}), picture));
        layer->removeFromParent();
    }
}

// Points scored in a running game open the matching dialog on the play screen.
TEST_F(PlayScreenDialogTest, ProgressOpensTheCardUnlockedLevelUpAndThemeUnlockedDialogsOnThePlayScreen) {
    const struct {
        const char* name;
        int level;
        int exp;
        int score;
        // Called with the open screen. An ASSERT inside leaves only this function, so the clean-up
        // at the end of the pass still runs.
        std::function<void(GameScene*)> expect;
    } cases[] = {
        {"level 2: the undo card", 1, 4990, 0,
         [](GameScene* screen) {
             // Experience 4990 and 40 points make 5030, enough for level 2. That level brings the
             // undo card, so the card page opens.
             UnlockCardDialog* dialog = topChild<UnlockCardDialog>(screen);
             ASSERT_NE(dialog, nullptr);
             EXPECT_EQ(dialog->getLocalZOrder(), 200);
             EXPECT_EQ(textOf(dialog, {"mPan", "txtDesc"}), i18n("UNLOCK_DESC_BACK"));
         }},
        {"level 3: the wild card", 2, 14990, 0,
         [](GameScene* screen) {
             ASSERT_NE(topChild<UnlockCardDialog>(screen), nullptr);
             EXPECT_TRUE(showsFile(at(topChild<UnlockCardDialog>(screen), {"mPan", "imgCard"}),
                                   "tutorial_card_wild.png"));
         }},
        {"level 6: level up", 5, 74990, 0,
         [](GameScene* screen) {
             // Level 6 brings no new card, so the plain level-up dialog opens, and the card page
             // must be absent.
             ASSERT_NE(topChild<LevelUpDialog>(screen), nullptr);
             EXPECT_EQ(topChild<LevelUpDialog>(screen)->getLocalZOrder(), 210);
             EXPECT_EQ(topChild<UnlockCardDialog>(screen), nullptr);
         }},
        {"a game score of 20000: theme 4", 8, 0, 19990,
         [](GameScene* screen) {
             // The game score goes from 19990 to 20030 and passes the 20000 that theme 4 asks for.
             // The 40 points of experience do not lift level 8, so no level-up dialog comes with
             // it.
             UnlockThemeDialog* dialog = topChild<UnlockThemeDialog>(screen);
             ASSERT_NE(dialog, nullptr);
             EXPECT_EQ(dialog->getLocalZOrder(), 200);
             EXPECT_EQ(dialog->getUnlockId(), 4);
             EXPECT_EQ(topChild<LevelUpDialog>(screen), nullptr);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameScene* screen = openJustAfterAMerge(c.level, c.exp, c.score);
        ASSERT_NE(screen, nullptr);
        c.expect(screen);
        TearDown();
        startPlayer();
    }
}

// The help page: the pictures, then the rules in words, turned with the arrows both ways.
TEST_F(DialogTest, HelpPagesTurnBothWaysAndEveryTopicHasItsText) {
    HelpLayer* help = HelpLayer::create();
    ASSERT_NE(help, nullptr);
    m_scene->addChild(help);
    stepFrames(1);
    // An ASSERT, because the page texts, the turn past the first page and the loop at the end all
    // count on four pages.
    ASSERT_EQ(help->getPageCount(), 4);
    EXPECT_EQ(textOf(help, {"mPan", "txtHelpPage"}), "1 / 4");
    EXPECT_TRUE(at(help, {"mPan", "panHelpPage0", "imgHelpMerge"})->isVisible());
    tap(at(help, {"mPan", "btnHelpNext"}));
    // getPage() counts from 0 while the label counts from 1, so page 1 is shown as 2 / 4.
    EXPECT_EQ(help->getPage(), 1);
    EXPECT_FALSE(at(help, {"mPan", "panHelpPage0"})->isVisible());
    EXPECT_TRUE(at(help, {"mPan", "panHelpPage1"})->isVisible());
    EXPECT_EQ(textOf(help, {"mPan", "txtHelpPage"}), "2 / 4");
    // Two steps back from page 1: the first reaches page 0, the second wraps round to page 3.
    tap(at(help, {"mPan", "btnHelpPrev"}));
    tap(at(help, {"mPan", "btnHelpPrev"}));
    EXPECT_EQ(help->getPage(), 3) << "turning back from the first page shows the last";
    // Every text of the three pages is a non-empty language text.
    for (int page = 1; page < 4; ++page) {
        // Starts from page 1, since page 0 holds pictures and would fail the check that each child
        // is a text. Hidden pages are walked too, so no turning is needed.
        for (const engine::Node* child :
             at(help, {"mPan", "panHelpPage" + std::to_string(page)})->getChildren()) {
            const auto* words = dynamic_cast<const engine::Text*>(child);
            ASSERT_NE(words, nullptr);
            EXPECT_FALSE(words->getString().empty()) << "page " << page;
        }
    }
}

// A level-up and a deck unlock earned by one merge: the second dialog waits for the first.
TEST_F(PlayScreenDialogTest, DialogsEarnedTogetherShowOneAtATime) {
    // One addScore(40) does both: experience reaches 75030 for level 6, and the game score reaches
    // 20030 for theme 4.
    GameScene* screen = openJustAfterAMerge(5, 74990, 19990);
    ASSERT_NE(screen, nullptr);
    // Counts whatever is built on the shared frame, of whichever class, so a second dialog of
    // another kind would be seen.
    const auto dialogsOn = [screen] {
        int count = 0;
        for (const engine::Node* child : screen->getChildren()) {
            count += dynamic_cast<const DialogFrame*>(child) != nullptr ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(dialogsOn(), 1);
    // The unlock dialog is not hidden under the first one; it waits in the frame's own queue and
    // is not yet a child of the screen.
    EXPECT_EQ(DialogFrame::waitingCount(), 1u);
    DialogFrame* first = DialogFrame::showing();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getParent(), screen);
    EXPECT_NE(dynamic_cast<LevelUpDialog*>(first), nullptr) << "the level comes first";
    EXPECT_EQ(textOf(first, {"mPan", "txtTitle"}), i18n("Level") + " 6");
    // Closing the first dialog brings on the next. One frame is stepped before the check, and the
    // queue is then empty.
    tap(first->getCloseButton());
    stepFrames(1);
    EXPECT_EQ(dialogsOn(), 1);
    EXPECT_EQ(DialogFrame::waitingCount(), 0u);
    auto* unlock = dynamic_cast<UnlockThemeDialog*>(DialogFrame::showing());
    ASSERT_NE(unlock, nullptr);
    EXPECT_EQ(unlock->getParent(), screen);
    EXPECT_EQ(unlock->getUnlockId(), 4);
    tap(unlock->getCloseButton());
    stepFrames(1);
    EXPECT_EQ(dialogsOn(), 0);
    // With nothing open and nothing waiting, showing() gives null, so callers have to test it.
    EXPECT_EQ(DialogFrame::showing(), nullptr);
}

class NoticeAndExitTest : public katest::UiTest {};

TEST_F(NoticeAndExitTest, VideoRewardNoticeGoesOnTheRegisteredScreenWithOneMoreUndo) {
    MenuScene* menu = MenuScene::create();
    m_scene->addChild(menu);
    // Plays the part of a finished reward video: it adds one undo and opens the notice on the
    // screen in use, here the menu.
    KaCardGame::getInstance()->notifyVideoAdSucc();
    NotifyDialog* notice = topChild<NotifyDialog>(menu);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getLocalZOrder(), 2000);
    EXPECT_EQ(textOf(notice, {"mPan", "txtTitle"}), i18n("AWESOME!"));
    EXPECT_EQ(textOf(notice, {"mPan", "txtDesc"}), i18n("Undo Card"));
    EXPECT_EQ(KaCardGame::getInstance()->getUndoNum(), 1);
    // The undo is in the store at once, not just in memory. The default of 0 means a missing entry
    // would fail.
    EXPECT_EQ(engine::SettingsStore::getInstance()->getIntegerForKey("KA_UNDO", 0), 1);
    tap(notice->getCloseButton());
    EXPECT_EQ(topChild<NotifyDialog>(menu), nullptr);

    // Once play has begun the menu is gone and the play screen takes it.
    storeInts({{"KA_TOP_SCORE", 10}});
    GameScene* screen = openPlayScreen();
    ASSERT_NE(screen, nullptr);
    KaCardGame::getInstance()->notifyVideoAdSucc();
    ASSERT_NE(topChild<NotifyDialog>(screen), nullptr);
    EXPECT_EQ(topChild<NotifyDialog>(screen)->getLocalZOrder(), 2000);
    // Rewards add up: the undo given on the menu is still there when the play screen gets its own.
    EXPECT_EQ(KaCardGame::getInstance()->getUndoNum(), 2);
}

// Asks to leave through the same call the game uses, then looks the question up on the scene. When
// one is already open, that layer is returned; when none is found, the result is null.
ExitLayer* openExit(engine::Scene* scene) {
    GameUtils::getInstance()->exitGame();
    return katest::UiTest::topChild<ExitLayer>(scene);
}

TEST_F(NoticeAndExitTest, ExitRequestOpensTheQuestionOnTheRunningSceneWithoutTheGameButtons) {
    MenuScene* menu = MenuScene::create();
    m_scene->addChild(menu);
    ExitLayer* layer = openExit(m_scene);
    ASSERT_NE(layer, nullptr);
    // Far above the 2000 of the notice, so the question covers any dialog in these tests.
    EXPECT_EQ(layer->getLocalZOrder(), 9999);
    // The file shows both game buttons; the layer hides them.
    EXPECT_FALSE(at(layer, {"mPan", "btnGame1"})->isVisible());
    EXPECT_FALSE(at(layer, {"mPan", "btnGame2"})->isVisible());
    // Laid out 640 wide: centred on the 750-wide screen.
    EXPECT_FLOAT_EQ(layer->getChildren().front()->getPositionX(), (750.f - ExitLayer::kLayoutWidth) / 2.f);
    EXPECT_EQ(textOf(layer, {"mPan", "txtMsg"}), i18n("EXIT_QUESTION"));
    EXPECT_EQ(textOf(layer, {"mPan", "btnYes", "txtLabel"}), i18n("EXIT_YES"));
    EXPECT_EQ(textOf(layer, {"mPan", "btnNo", "txtLabel"}), i18n("EXIT_NO"));

    // A second request while the question is open asks nothing more: one "no" closes it.
    EXPECT_EQ(openExit(m_scene), layer);
    // Counted by hand, because the lookup returns a single layer and would not tell of a second
    // one beside it.
    int questions = 0;
    for (const engine::Node* child : m_scene->getChildren()) {
        questions += dynamic_cast<const ExitLayer*>(child) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(questions, 1);
    // Keeps the layer alive after the tap has taken it off the scene, so that its parent can still
    // be read.
    const engine::RefPtr<ExitLayer> held(layer);
    tap(at(layer, {"mPan", "btnClose"}));
    EXPECT_EQ(layer->getParent(), nullptr);
    // Closing also ends the state in which requests are ignored; otherwise the player could ask to
    // leave only once.
    EXPECT_EQ(openExit(m_scene) != nullptr, true) << "asked again once answered";
}

// The question's texts come from the language file (every file holds them: see the text table's
// tests), its colours from the deck.
TEST_F(NoticeAndExitTest, TheQuestionTakesTheDecksPalette) {
    // The deck is chosen before the question opens, so that the layer is built with this palette.
    KaCardGame::getInstance()->setCardTheme(1); // a dark deck
    ExitLayer* layer = openExit(m_scene);
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(i18n("EXIT_QUESTION").empty());
    // The board takes colour 0 of the deck and the message colour 1. The text colour carries
    // alpha, hence the four-part form.
    EXPECT_EQ(at(layer, {"mPan", "imgBoard"})->getColor(), CTheme::get(1).getColor(0));
    EXPECT_EQ(at<engine::Text>(layer, {"mPan", "txtMsg"})->getTextColor(), CTheme::get(1).getColor4B(1));
}

TEST_F(NoticeAndExitTest, NoAndCloseOnlyCloseSlidingOffDoesNothingAndYesEndsTheEngine) {
    MenuScene* menu = MenuScene::create();
    m_scene->addChild(menu);
    // The number of children with the menu but no question, which each answer must bring back.
    const std::size_t sceneChildren = m_scene->getChildrenCount();
    for (const char* button : {"btnNo", "btnClose"}) {
        SCOPED_TRACE(button);
        ExitLayer* layer = openExit(m_scene);
        const engine::RefPtr<ExitLayer> held(layer);
        const unsigned clicks = effectsStarted();
        // A press let go outside the button is no answer, for either of the two buttons.
        press(at(layer, {"mPan", button}));
        releaseOutside();
        stepFrames(1);
        EXPECT_EQ(layer->getParent(), m_scene) << "slid off: still asking";
        tap(at(layer, {"mPan", button}));
        EXPECT_EQ(layer->getParent(), nullptr);
        EXPECT_EQ(m_scene->getChildrenCount(), sceneChildren);
        // Covers the cancelled press and the full tap together: neither may start a sound.
        EXPECT_EQ(effectsStarted(), clicks) << "the question has no button sound";
        EXPECT_FALSE(engine::Director::getInstance()->isEnded());
    }
    // Yes ends the engine, which nothing else in these tests needs afterwards.
    ExitLayer* layer = openExit(m_scene);
    tap(at(layer, {"mPan", "btnYes"}));
    EXPECT_TRUE(engine::Director::getInstance()->isEnded());
}

class SkinDescTest : public katest::UiTest {};

TEST_F(SkinDescTest, ProgressTextAndBarOfALockedThemesTask) {
    // The percentage is cut to a whole number before it reaches the bar: 4 of 15 is 26.67 and
    // gives 26, 123456 of 2000000 is 6.17 and gives 6. An empty profile stands for a player with
    // no games yet.
    const struct {
        int theme;
        std::vector<std::pair<std::string, int>> profile;
        const char* text;
        float percent;
    } cases[] = {
        {5, {{"_KA_PLAYTIME", 7}}, "7 / 20", 35.f},
        {7, {{"KA_SCORE", 123456}}, "123k / 2000k", 6.f},
        {6, {{"KA_LV", 4}}, "4 / 15", 26.f},
        {9, {}, "0 / 80", 0.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.theme);
        storeInts(c.profile);
        auto* dialog = openOn<SkinDescDialog>(m_scene, 255);
        // The theme is set after the dialog is added, and this call fills in the title, task,
        // progress, bar and picture checked below.
        dialog->setSkinId(c.theme);
        EXPECT_EQ(textOf(dialog, {"mPan", "txtDesc"}), c.text);
        EXPECT_EQ(textOf(dialog, {"mPan", "txtTitle"}), CSkinTask::get(c.theme).getName());
        EXPECT_EQ(textOf(dialog, {"mPan", "txtTask"}), CSkinTask::get(c.theme).getDesc());
        EXPECT_FLOAT_EQ(at<engine::LoadingBar>(dialog, {"mPan", "lbUnlock"})->getPercent(), c.percent);
        EXPECT_TRUE(showsFile(at(dialog, {"mPan", "imgCard"}), CSkinTask::get(c.theme).picture));
        TearDown();
        startPlayer();
    }
}

class UnlockThemeTest : public katest::UiTest {
protected:
    UnlockThemeDialog* open(int theme) {
        auto* dialog = openOn<UnlockThemeDialog>(m_scene, 200);
        dialog->setUnlockId(theme);
        return dialog;
    }
    // Reads what the bar shows, not the dialog's own counter, so the two can be told apart in the
    // tests.
    static float percent(UnlockThemeDialog* dialog) {
        return at<engine::LoadingBar>(dialog, {"mPan", "lbUnlock"})->getPercent();
    }
};

TEST_F(UnlockThemeTest, ShowsTheThemesPictureTaskAndProgress) {
    // Both tasks are already met. Theme 3 has 500020 of 500000 points, which the cut to thousands
    // shows as 500k / 500k.
    const struct {
        int theme;
        std::vector<std::pair<std::string, int>> profile;
        const char* picture;
        const char* progress;
    } cases[] = {
        {2, {{"_KA_PLAYTIME", 5}}, "skin03.png", "5 / 5"},
        {3, {{"KA_TOTAL_SCORE", 500020}}, "skin04.png", "500k / 500k"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.theme);
        storeInts(c.profile);
        UnlockThemeDialog* dialog = open(c.theme);
        EXPECT_TRUE(showsFile(at(dialog, {"mPan", "imgTheme"}), c.picture));
        EXPECT_EQ(textOf(dialog, {"mPan", "txtTitle"}), "New deck: " + CSkinTask::get(c.theme).getName());
        EXPECT_EQ(textOf(dialog, {"mPan", "txtDesc"}), CSkinTask::get(c.theme).getDesc() + ": " + c.progress);
        // The closed lock shows at first even though the task is done; it opens only after the bar
        // has filled.
        EXPECT_TRUE(at(dialog, {"mPan", "imgLock"})->isVisible());
        EXPECT_FALSE(at(dialog, {"mPan", "imgUnLock"})->isVisible());
        TearDown();
        startPlayer();
    }
}

TEST_F(UnlockThemeTest, BarIsFullOnTheFiftiethFrameAndTheLockOpensAfterItsShake) {
    UnlockThemeDialog* dialog = open(4);
    // Nothing moves before the first frame. From then on the bar gains 2 a frame: 2 after one, 98
    // after 49, and 100 after 50.
    EXPECT_FLOAT_EQ(percent(dialog), 0.f);
    stepFrames(1);
    EXPECT_FLOAT_EQ(percent(dialog), 2.f);
    stepFrames(48);
    EXPECT_FLOAT_EQ(percent(dialog), 98.f);
    stepFrames(1);
    EXPECT_FLOAT_EQ(percent(dialog), 100.f);
    stepFrames(1); // the first frame at 100 starts the shake
    engine::Node* lock = at(dialog, {"mPan", "imgLock"});
    engine::Node* open = at(dialog, {"mPan", "imgUnLock"});
    stepSeconds(0.1);
    EXPECT_NE(lock->getRotation(), 0.f) << "shaking";
    // Makes 0.55 s since the shake began, just short of its end, so the lock must still be closed.
    stepSeconds(0.45);
    EXPECT_TRUE(lock->isVisible());
    EXPECT_FALSE(open->isVisible());
    // Makes 0.65 s, past the end of the shake: the closed lock gives way to the open one and its
    // tilt is back at 0.
    stepSeconds(0.1); // 0.6 s of shake in all
    EXPECT_FALSE(lock->isVisible());
    EXPECT_TRUE(open->isVisible());
    EXPECT_FLOAT_EQ(lock->getRotation(), 0.f);
    // Half a minute's worth is not needed: thirty more frames show that the full bar neither
    // passes 100 nor starts again.
    stepFrames(30);
    EXPECT_FLOAT_EQ(percent(dialog), 100.f);
}

TEST_F(UnlockThemeTest, PlayWhileFillingAppliesTheThemeEverywhereAndClosesCloseKeepsTheTheme) {
    storeOwnedThemes("1,1,0,0,0,0,0,0,0,0,");
    MenuScene* menu = MenuScene::create();
    m_scene->addChild(menu);
    // Marks the theme as owned without putting it on, which is why the deck is still 0 after the
    // first dialog is closed.
    KaCardGame::getInstance()->unlockTheme(4);

    UnlockThemeDialog* closed = open(4);
    const engine::RefPtr<UnlockThemeDialog> heldClosed(closed);
    // Ten frames bring the bar to 20, so the dialog is closed while it is still filling.
    stepFrames(10);
    tap(closed->getCloseButton());
    EXPECT_EQ(closed->getParent(), nullptr);
    EXPECT_EQ(KaCardGame::getInstance()->getCardTheme(), 0);
    EXPECT_TRUE(KaCardGame::getInstance()->ownedTheme(4));

    UnlockThemeDialog* played = open(4);
    const engine::RefPtr<UnlockThemeDialog> heldPlayed(played);
    stepFrames(10);
    // Makes sure the tap below really comes during the filling and does not test a finished bar.
    ASSERT_LT(played->getProgress(), 100);
    tap(at(played, {"mPan", "mBtnPlay"}));
    EXPECT_EQ(played->getParent(), nullptr);
    EXPECT_EQ(KaCardGame::getInstance()->getCardTheme(), 4);
    // The choice is written to the store as well, so it is there for the next start.
    EXPECT_EQ(engine::SettingsStore::getInstance()->getIntegerForKey("_KA_CUR_THEME", 0), 4);
    EXPECT_EQ(at(menu, {"mPanBg"})->getColor(), palette(4, 0)) << "the menu beneath is recoloured";
    // heldPlayed keeps the removed dialog alive through these frames, so a bar that was still
    // scheduled would really run.
    stepFrames(60); // the removed dialog's bar no longer runs
}

class UnlockCardTest : public katest::UiTest {};

TEST_F(UnlockCardTest, WildCardPageAndAnUnknownKindThatChangesOnlyThePanelTitle) {
    auto* wild = openOn<UnlockCardDialog>(m_scene, 200);
    wild->setCard(15);
    // There are two nodes named txtTitle, one directly under the root and one in the panel. The
    // first is hidden and the second carries the level.
    EXPECT_FALSE(wild->getRoot()->getChildByName("txtTitle")->isVisible()) << "the root's own banner";
    const std::string level = i18n("Level") + " " + std::to_string(KaCardGame::getInstance()->getLevel());
    EXPECT_EQ(textOf(wild, {"mPan", "txtTitle"}), level) << "the level the unlock comes with";
    EXPECT_EQ(textOf(wild, {"mPan", "txtDesc"}), i18n("UNLOCK_DESC_MERGED"));
    EXPECT_TRUE(showsFile(at(wild, {"mPan", "imgCard"}), "tutorial_card_wild.png"));

    auto* other = openOn<UnlockCardDialog>(m_scene, 200);
    // Text and picture are noted before setCard(), because for a kind without a page they must
    // stay as the layout has them.
    const std::string desc = textOf(other, {"mPan", "txtDesc"});
    const std::string picture = at<engine::ImageView>(other, {"mPan", "imgCard"})->getTextureFile();
    // Kind 3 is an ordinary number card. The title still gets the level, so it does not depend on
    // the kind.
    other->setCard(3);
    EXPECT_EQ(textOf(other, {"mPan", "txtTitle"}), level);
    EXPECT_EQ(textOf(other, {"mPan", "txtDesc"}), desc);
    EXPECT_TRUE(showsFile(at(other, {"mPan", "imgCard"}), picture));
}

} // namespace
