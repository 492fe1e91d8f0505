// The play screen's building, theme colours and the dialogs it opens.
#include "game/GameScene.h"

#include "GameSettings.h"
#include "GameUtils.h"
#include "KaCardGame.h"
#include "ScratchProfile.h"
#include "XSoundEngine.h"
#include "card/CCard.h"
#include "game/DailyDeal.h"
#include "game/Statistics.h"
#include "game/rules/Expectimax.h"
#include "ui/HelpLayer.h"
#include "ui/LevelUpDialog.h"
#include "ui/NotifyDialog.h"
#include "ui/PauseLayer.h"
#include "ui/ScreenOpeners.h"
#include "ui/UnlockCardDialog.h"
#include "ui/UnlockThemeDialog.h"

#include "engine/io/SettingsStore.h"
#include "engine/scene/Director.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

#include <array>
#include <string>

using namespace engine;

namespace {

// Set at the end of a successful init. A screen clears it only while it still points to that
// screen, so a late destructor can't wipe out its successor.
GameScene* s_instance = nullptr;

// The badge, the next card and the hand are siblings in the play area, so these orders rank them
// against each other: next card 999, hand 1000, badge 1001. The tutorial and level-up orders below
// rank children of the screen itself and don't compete with them.
constexpr int kDailyZOrder = 1001;
constexpr float kDailyFontSize = 26.f;
constexpr float kDailyTextFallbackY = 455.f;
constexpr float kDailyTextBelowLine = 35.f;
constexpr int kNextPanelZOrder = 999;
constexpr int kCurrentPanelZOrder = 1000;
constexpr int kTutorialZOrder = 200;
constexpr int kLevelUpZOrder = 210;
constexpr float kPauseScale = 0.9f;

// Indexed by chain count minus one; chainColor() clamps to these nine entries, so its bounds must
// change along with the table's size.
constexpr std::array<Color3B, 9> kChainColors = {{
    {255, 153, 21},
    {255, 131, 21},
    {255, 87, 21},
    {255, 54, 21},
    {255, 21, 71},
    {255, 21, 126},
    {255, 21, 225},
    {181, 21, 255},
    {120, 21, 255},
}};

} // namespace

// When the screen can't be built the scene comes back empty rather than null.
Scene* GameScene::createScene() {
    Scene* scene = Scene::create();
    if (GameScene* layer = GameScene::create()) {
        scene->addChild(layer);
    }
    return scene;
}

Scene* GameScene::createWatchScene() {
    return createShownScene(Mode::Watch, {}, nullptr);
}

Scene* GameScene::createReviewScene(const review::ReviewGame& game, const screenopeners::GamesPlace* from) {
    return createShownScene(Mode::Review, game, from);
}

// Builds the demo and the review alike. The scratch profile must be installed before init runs,
// because init fetches the profile and the store through their global accessors and would
// otherwise bind to the player's own.
Scene* GameScene::createShownScene(Mode mode, const review::ReviewGame& game,
                                   const screenopeners::GamesPlace* from) {
    auto scratch = std::make_unique<ScratchProfile>();
    scratch->install();
    Scene* scene = Scene::create();
    auto* screen = new GameScene(std::move(scratch), mode);
    // The game and its origin are filled in before init, which already builds the review from
    // them.
    screen->m_review = game;
    if (from != nullptr) {
        screen->m_reviewFrom = *from;
    }
    if (screen->m_review.positions.empty()) {
        screen->m_review.positions.emplace_back(); // an empty board, never a screen without a position
    }
    if (!screen->init()) {
        // Deleting directly is right only here, before autorelease and before a parent holds the
        // screen.
        delete screen; // its profile goes with it
        return scene;
    }
    screen->autorelease();
    scene->addChild(screen);
    return scene;
}

// Returns true in each case, so a key that led here counts as handled. The order of the steps
// below matters: the screen lets go while the scratch profile is still installed, and the next
// scene is made only after that profile is uninstalled, so the menu is built on the player's data.
bool GameScene::leaveShownGame() {
    if (m_mode == Mode::Play || m_shownLeft) {
        return true;
    }
    if (Director::getInstance()->isInTransition()) {
        m_leaveWanted = true; // the menu is still fading out: leave once it has gone
        return true;
    }
    // Set before the teardown so that a second touch or key during the fade returns early and
    // doesn't start another scene change.
    m_shownLeft = true;
    m_reviewJudges.reset(); // the judging stops with the move it is on
    // Nothing of the demo runs on (no link credits its profile, no timer fires), and nothing
    // reaches it as the player's play screen while it fades out.
    letGoOfProfile();
    m_scratch->uninstall();
    Scene* next = m_reviewFrom ? screenopeners::menuWithGames(*m_reviewFrom) : screenopeners::menuScene();
    if (next != nullptr) {
        Director::getInstance()->replaceSceneWithFade(next, screenopeners::kFadeSeconds);
    }
    return true;
}

// Uses m_game, the profile this screen registered with, not the global accessor. Clearing
// m_registered also keeps the destructor from looking up whatever profile is current by then.
void GameScene::letGoOfProfile() {
    cleanup();
    m_profileEvents.clear();
    if (m_game->getGameScene() == this) {
        m_game->setGameScene(nullptr);
    }
    m_registered = false;
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

GameScene* GameScene::create() {
    auto* screen = new GameScene();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

GameScene::GameScene() : m_drag(*this) {}

GameScene::GameScene(std::unique_ptr<ScratchProfile> scratch, Mode mode)
    : m_scratch(std::move(scratch)), m_mode(mode), m_drag(*this) {}

GameScene* GameScene::getInstance() {
    return s_instance;
}

GameScene::~GameScene() {
    if (s_instance == this) {
        s_instance = nullptr;
    }
    // Freed after its game context, the screen has no profile left to tell.
    KaCardGame* profile = m_registered ? KaCardGame::peekInstance() : nullptr;
    // The profile may have a newer screen registered by now; only this screen's own registration
    // is withdrawn.
    if (profile != nullptr && profile->getGameScene() == this) {
        profile->setGameScene(nullptr);
    }
    m_popTemplate.reset();
}

// Dropping the old connections first makes a repeated call replace them, so no event is handled
// twice. The handlers capture this and the profile as raw pointers, which is why the connections
// are kept in a member and go with the screen.
void GameScene::listenTo(KaCardGame* profile) {
    m_profileEvents.clear();
    ProfileEvents& events = profile->events();
    // Each handler acts only while this is the registered play screen.
    auto whileRegistered = [this, profile](auto act) {
        // The check runs when the event arrives, not when the handler is connected, so a screen
        // that has lost its registration stays silent even while its connections still exist.
        return [this, profile, act](auto... args) {
            if (profile->getGameScene() == this) {
                act(args...);
            }
        };
    };
    constexpr int order = ProfileEvents::kPlayScreen;
    auto& on = m_profileEvents;
    on.push_back(events.restarted.connect(whileRegistered([this] { restartGame(); }), order));
    on.push_back(
        events.cardUnlocked.connect(whileRegistered([this](CardNum num) { showUnlockCard(num); }), order));
    on.push_back(events.levelUp.connect(whileRegistered([this](int) { upgradeLv(); }), order));
    on.push_back(
        events.themeUnlocked.connect(whileRegistered([this](int theme) { showUnlockTheme(theme); }), order));
    on.push_back(
        events.undoCountChanged.connect(whileRegistered([this](int) { updateUndoStatus(); }), order));
    on.push_back(
        events.themeChanged.connect(whileRegistered([this](CardTheme theme) { setTheme(theme); }), order));
    on.push_back(events.settingsChanged.connect(
        whileRegistered([this, profile] {
            // The setting is a percentage and the action speed a factor: 150 becomes 1.5.
            setActionSpeed(static_cast<float>(gamesettings::speedPercent()) / 100.f);
            setTheme(profile->getCardTheme()); // re-faces the cards and their numbers
        }),
        order));
    on.push_back(events.leavingGame.connect(whileRegistered([this] { saveGame(); }), order));
    // The notice goes to the menu when one is registered, else here.
    on.push_back(events.videoRewardGranted.connect(whileRegistered([this, profile] {
                                                       if (profile->getMenuScene() == nullptr) {
                                                           NotifyDialog::presentOn(this);
                                                       }
                                                   }),
                                                   order));
}

// The order is binding: the layout is loaded before widgets are looked up, the profile is
// registered before the display is built on it, and the theme and counters are set before
// startGame() fills the board. The demo and the review are set up last, on top of a started game.
bool GameScene::init() {
    if (!Layer::init()) {
        return false;
    }
    GameUtils* utils = GameUtils::getInstance();
    Node* root = m_finder.load(utils->isIphoneX() ? "csb/gameX.csb" : "csb/game.csb");
    // The slot distance must match the layout file chosen above: 75 units on the tall one, 60 on
    // the other.
    m_slotStep = utils->isIphoneX() ? kTallSlotStep : kSlotStep;
    utils->turnToCenter(root);
    addChild(root);

    m_game = KaCardGame::getInstance();
    m_game->setGameScene(this);
    m_registered = true;
    listenTo(m_game);
    m_store = SettingsStore::getInstance();

    m_mPanBg = m_finder.find<Layout>(root, "mPanBg");
    m_mPanGame = m_finder.find<Widget>(root, "mPanGame");
    m_hud.build(m_finder, m_mPanGame, m_game,
                {[this](Ref* sender, TouchEventType type) { btnPauseTouched(sender, type); },
                 [this](Ref* sender, TouchEventType type) { btnDropTouched(sender, type); },
                 [this](Ref* sender, TouchEventType type) { btnUndoTouched(sender, type); },
                 [this](Ref* sender, TouchEventType type) { btnHelpTouched(sender, type); }});
    // Comes after the display's build because it takes the undo panel and the help button's
    // background from it.
    m_hint.build(m_hud.undoPanel(), m_hud.helpButtonBg(), [this] {
        playEffect("button.mp3");
        showHint();
    });
    findBoardWidgets(m_mPanGame);
    m_drag.computeOffset();
    makeRefusalNotice();
    makeDailyBadge();
    // The board takes the taps that no button or card takes.
    m_mPanGame->setTouchEnabled(true);
    m_mPanGame->addTouchEventListener(
        [this](Ref* sender, TouchEventType type) { m_drag.boardTouched(sender, type); });

    // Colours the badge too, so makeDailyBadge() has to have run before this.
    m_cardTheme = m_game->getCardTheme();
    setUiTheme(m_cardTheme);
    updateUndoStatus();
    updateKa2048Count();
    startGame();

    // Until this line getInstance() doesn't return this screen, so code reached from startGame()
    // can't find it that way.
    s_instance = this;
    focus().hide(); // the column cursor has the keys until Tab asks for the buttons
    if (m_mode == Mode::Watch) {
        buildWatch();
    } else if (m_mode == Mode::Review) {
        buildReview();
    } else {
        utils->showBanner();
    }
    // Undo and discard status are refreshed every 10 seconds as well as on events, so a change in
    // video availability that raises no event still shows.
    schedule([this](double dt) { videoStatusCheck(dt); }, kVideoCheckInterval, "videoStatusCheck");
    scheduleUpdate();
    // The rules' timings are the 1x values; the player's speed runs every action of the screen.
    setActionSpeed(static_cast<float>(gamesettings::speedPercent()) / 100.f);
    return true;
}

// Finds a widget and routes its touches to a member function. The widget is used without a null
// check, so the name must exist in the layout under the given parent.
template <class T>
T* GameScene::bind(Node* parent, const std::string& name, void (GameScene::*handler)(Ref*, TouchEventType)) {
    T* widget = m_finder.find<T>(parent, name);
    widget->setTouchEnabled(true);
    widget->addTouchEventListener(
        [this, handler](Ref* sender, TouchEventType type) { (this->*handler)(sender, type); });
    return widget;
}

void GameScene::findBoardWidgets(Node* panGame) {
    auto* pop = m_finder.find<Widget>(panGame, "mPanMergedPop");
    // The reference is taken before the template leaves its parent; in the other order the removal
    // could free it.
    m_popTemplate = pop;
    pop->removeFromParent();
    // The placeholder images only mark where each column starts: their positions become the
    // anchors and they stay hidden.
    for (int c = 0; c < kColumns; ++c) {
        auto* place = m_finder.find<ImageView>(panGame, "imgPlace" + std::to_string(c));
        place->setVisible(false);
        m_anchors[static_cast<std::size_t>(c)] = place->getPosition();
    }
    m_mPanNext = m_finder.find<Widget>(panGame, "mPanNext");
    m_mPanNext->setLocalZOrder(kNextPanelZOrder);
    m_mPanCurrent = bind<Widget>(panGame, "mPanCurrent", &GameScene::panCurrentTouched);
    m_mPanCurrent->setLocalZOrder(kCurrentPanelZOrder);
    // Remembered before any drag moves the panel, as the place the hand returns to.
    m_currentPanelHome = m_mPanCurrent->getPosition();
}

void GameScene::panCurrentTouched(Ref* sender, TouchEventType type) {
    m_drag.panCurrentTouched(sender, type);
}

void GameScene::boardTouched(Ref* sender, TouchEventType type) {
    m_drag.boardTouched(sender, type);
}

void GameScene::playEffect(const char* file) {
    XSoundEngine::getInstance()->playEffect(file, false, 1.f, 0.f, 1.f);
}

Color3B GameScene::chainColor(int chainCount) {
    // Counts outside 1 to 9 take the nearest end: 0 and 1 give index 0, 5 gives 4, and 12 gives 8.
    const int index = chainCount < 1 ? 0 : (chainCount > 9 ? 8 : chainCount - 1);
    return kChainColors[static_cast<std::size_t>(index)];
}

// Demo and review frames never reach the play-time branch, so only the player's own game adds to
// the statistics. The display ticks in every mode, even after the game has ended.
void GameScene::update(double dt) {
    if (m_mode == Mode::Watch) {
        stepWatch(dt);
    } else if (m_mode == Mode::Review) {
        updateReview(dt);
    } else if (!m_gameEnded && m_game->getPauseLayer() == nullptr) {
        // Time on the board counts as play; a pause screen over it does not.
        Statistics::getInstance()->addPlayTime(dt);
    }
    m_hud.tick();
}

void GameScene::updateLvStatus() {
    m_hud.updateLevel();
}

void GameScene::updateKa2048Count() {
    m_hud.update2048Count();
}

void GameScene::videoStatusCheck(double /*dt*/) {
    updateUndoStatus();
    updateDropStatus();
}

void GameScene::setUiTheme(CardTheme theme) {
    const CTheme& palette = CTheme::get(theme);
    m_mPanBg->setColor(palette.getColor(0));
    m_hud.setTheme(palette);
    m_hint.setColor(palette.getColor(8));
    if (m_imgDailyBadge != nullptr) {
        m_imgDailyBadge->setColor(palette.getColor(2));
    }
    // Every theme change also refreshes the badge's date, width and visibility, so starting or
    // leaving a daily deal shows once this has run.
    showDailyBadge();
}

// The daily deal's name and date over the board, shown only while it is played.
void GameScene::makeDailyBadge() {
    m_txtDaily = Text::create("", "fonts/DejaVuSans-Bold.ttf", kDailyFontSize);
    m_imgDailyBadge = ImageView::create("btn_pill_bg.png");
    if (m_txtDaily != nullptr && m_imgDailyBadge != nullptr) {
        m_txtDaily->setName("txtDaily");
        m_imgDailyBadge->setName("imgDailyBadge");
        m_imgDailyBadge->setScale9Enabled(true);
        // Without this the pill would keep its image's own size and ignore the width set for the
        // words.
        m_imgDailyBadge->ignoreContentAdaptWithSize(false);
        // Just under the danger line, above the hand, on either layout.
        const float lineY =
            m_hud.dangerLine() == nullptr ? kDailyTextFallbackY : m_hud.dangerLine()->getPositionY();
        // Both nodes share one z order and one position, so the pill is added first and the words
        // after it. With no danger line in the layout the centre falls at 455 − 35 = 420.
        for (Node* node : {static_cast<Node*>(m_imgDailyBadge), static_cast<Node*>(m_txtDaily)}) {
            node->setPosition(Vec2(375.f, lineY - kDailyTextBelowLine));
            node->setVisible(false);
            m_mPanGame->addChild(node, kDailyZOrder);
        }
    }
}

// A pill in the deck's strong colour with the white words on it, while the daily deal is played.
void GameScene::showDailyBadge() {
    constexpr float kBadgePadding = 36.f;
    constexpr float kBadgeHeight = 46.f;
    if (m_txtDaily == nullptr || m_imgDailyBadge == nullptr) {
        return;
    }
    m_txtDaily->setTextColor(Color4B::WHITE);
    m_txtDaily->setString(daily::badgeText(daily::today()));
    // Measured after the text is set, since the pill follows its width: words 200 units wide give
    // a pill of 236 by 46.
    m_imgDailyBadge->setContentSize({m_txtDaily->getContentSize().width + kBadgePadding, kBadgeHeight});
    m_txtDaily->setVisible(m_game->isDaily());
    m_imgDailyBadge->setVisible(m_game->isDaily());
}

// Covers the cards seated in the four columns and the two in the hand; empty slots and a hand not
// yet dealt are null and skipped.
void GameScene::setTheme(CardTheme theme) {
    m_cardTheme = theme;
    setUiTheme(theme);
    for (const auto& column : m_board) {
        for (CCard* card : column) {
            if (card != nullptr) {
                card->setCardTheme(theme);
            }
        }
    }
    for (CCard* card : {m_currentCard, m_nextCard}) {
        if (card != nullptr) {
            card->setCardTheme(theme);
        }
    }
}

// The press shrinks the button to 0.9, and both ways a touch can finish restore it. Only a release
// on the button opens the pause.
void GameScene::btnPauseTouched(Ref* sender, TouchEventType type) {
    auto* button = dynamic_cast<Node*>(sender);
    switch (type) {
    case TouchEventType::BEGAN:
        playEffect("button.mp3");
        button->setScale(kPauseScale);
        break;
    case TouchEventType::ENDED:
        button->setScale(1.f);
        openPause();
        break;
    case TouchEventType::CANCELED:
        button->setScale(1.f);
        break;
    default:
        break;
    }
}

void GameScene::openPause() {
    // Once the game is over there is nothing left to pause: the result screen is coming.
    if (!m_gameEnded) {
        // Saved before the pause layer is created, so the game is stored even if the layer can't
        // be made.
        saveGame();
        if (PauseLayer* pause = PauseLayer::create()) {
            addChild(pause);
        }
    }
}

void GameScene::btnHelpTouched(Ref* /*sender*/, TouchEventType type) {
    if (type != TouchEventType::ENDED) {
        return;
    }
    if (HelpLayer* help = HelpLayer::create()) {
        addChild(help, kTutorialZOrder);
    }
}

void GameScene::showHint() {
    // The old light goes out first, even when the checks below then find nothing to light.
    endHint();
    // Slot 0 of a column holds its base card, so an empty first column means the board isn't
    // dealt.
    if (m_gameEnded || m_discarding || m_currentCard == nullptr || m_topCards[0] == nullptr) {
        return;
    }
    // Runs on the calling thread and is bounded by the hint budget. It searches the model, which
    // already stands where the running animations will end, so the hint fits the board to come
    // rather than the one still moving.
    const int move = rules::Expectimax().bestMove(m_model, rules::SearchLimits{rules::kHintBudget});
    if (move < 0) {
        return;
    }
    // The discard is a move outside the column numbers, so it must be handled before the move is
    // used as an index. It reuses the light the drag shows over the discard area.
    if (move == rules::kDiscardMove) {
        m_hint.show(
            move, [this](bool on) { on ? moveInDrop() : moveOutDrop(); }, this);
    } else if (CCard* top = m_topCards[static_cast<std::size_t>(move)]) {
        const RefPtr<CCard> card(top); // the light goes out on it even once it has left the board
        m_hint.show(
            move, [card](bool on) { on ? card->cardMoveIn() : card->cardMoveOut(); }, this);
    }
}

// In play the sound and dialog come first and the level display is updated last, whether or not
// the dialog could be created. Its z order of 210 keeps it above an unlock dialog, at 200, that is
// open at the same time.
void GameScene::upgradeLv() {
    if (m_mode != Mode::Play) {
        updateLvStatus(); // the demo's and the review's progress is no one's: nothing to announce
        return;
    }
    playEffect("LevelUp2.wav");
    if (LevelUpDialog* dialog = LevelUpDialog::create()) {
        DialogFrame::present(this, dialog, kLevelUpZOrder);
    }
    updateLvStatus();
}

void GameScene::showUnlockCard(int num) {
    if (m_mode != Mode::Play) {
        updateLvStatus(); // the demo's and the review's progress is no one's: nothing to announce
        return;
    }
    playEffect("LevelUp2.wav");
    if (UnlockCardDialog* dialog = UnlockCardDialog::create()) {
        // The card is set before the dialog is presented, so it never appears without its content.
        dialog->setCard(num);
        DialogFrame::present(this, dialog, kTutorialZOrder);
    }
    updateLvStatus();
}

// Follows the same path as the card unlock, with its own sound and the theme's number passed to
// the dialog.
void GameScene::showUnlockTheme(int theme) {
    if (m_mode != Mode::Play) {
        updateLvStatus(); // the demo's and the review's progress is no one's: nothing to announce
        return;
    }
    playEffect("Achievement03.wav");
    if (UnlockThemeDialog* dialog = UnlockThemeDialog::create()) {
        dialog->setUnlockId(theme);
        DialogFrame::present(this, dialog, kTutorialZOrder);
    }
    updateLvStatus();
}
