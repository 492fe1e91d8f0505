/*
 * Runs the title screen. init loads the layout, lets the shared panel bind the big buttons, adds
 * the texts and the row of extra buttons, then registers the menu with the profile and connects to
 * its events. The event handlers act only while the profile still names this menu. Play, the daily
 * deal and the demo end the registration before they replace the scene, so a menu that is fading
 * out no longer follows the profile.
 */
#include "ui/MenuScene.h"

#include "ui/ButtonRow.h"

#include "GameUtils.h"
#include "I18N.h"
#include "KaCardGame.h"
#include "game/DailyDeal.h"
#include "game/GameScene.h"
#include "game/Spoken.h"
#include "ui/ButtonPress.h"
#include "ui/DialogFrame.h"
#include "ui/NotifyDialog.h"
#include "ui/SkinLayer.h"
#include "ui/StatsLayer.h"
#include "ui/TextButton.h"
#include "utils/ScoreText.h"

#include "engine/app/PlatformServices.h"
#include "engine/base/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/scene/Director.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

namespace {

// The menu that is registered with the profile, so a destroyed menu never stays registered.
MenuScene* s_registeredMenu = nullptr;

// The menu's other children are added without an order of their own, so the notice is drawn above
// them.
constexpr int kNoticeZOrder = 1000;
constexpr float kNoticeWidth = 700.f;
constexpr float kNoticeHeight = 80.f;
constexpr float kNoticeFontSize = 22.f;

// Whether the star asks for a rating: only where an app store can take it.
bool starRates() {
    return engine::hasPlatformService(engine::PlatformService::STORE);
}

} // namespace

engine::Scene* MenuScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene != nullptr) {
        // If the layer cannot be created, the scene is still returned, but empty; a caller that
        // needs the menu has to look for a child first.
        if (MenuScene* layer = MenuScene::create()) {
            scene->addChild(layer);
        }
    }
    return scene;
}

engine::Scene* MenuScene::createSceneWithGames(const screenopeners::GamesPlace& place) {
    engine::Scene* scene = createScene();
    if (scene != nullptr && !scene->getChildren().empty()) {
        // The front child is taken to be the menu, which createScene adds as soon as the scene
        // exists. With no child, or no statistics screen, the scene is returned as it is.
        if (StatsLayer* stats = buttonrow::openStats(scene->getChildren().front())) {
            stats->openGames(&place);
        }
    }
    return scene;
}

MenuScene* MenuScene::create() {
    return createDialog<MenuScene>();
}

MenuScene::~MenuScene() {
    // A newer menu may have registered itself before this one is destroyed. Its registration must
    // stay, so only the menu that holds the place gives it up.
    if (s_registeredMenu == this) {
        registerWithProfile(false);
    }
}

void MenuScene::onEnter() {
    engine::Layer::onEnter();
    FocusList::carryRing();
}

bool MenuScene::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    GameUtils* utils = GameUtils::getInstance();
    // Both layouts are searched for the same widget names, so a name changed in one has to change
    // in the other.
    engine::Node* root = m_finder.load(utils->isIphoneX() ? "csb/menuX.csb" : "csb/menu.csb");
    addChild(root);
    utils->turnToCenter(root);

    // The tags follow the order of MenuPanel::Tags: play, skin, restart, sound. The third one,
    // kRateTag, thus goes to mBtnRestart, the button that serves as the star here.
    m_pan = m_panel.bind(
        m_finder, root, {kPlayTag, kSkinTag, kRateTag, kSoundTag},
        [this](engine::Ref* sender, engine::TouchEventType type) { btnTouched(sender, type); },
        [this](engine::Ref* sender, engine::TouchEventType type) { btnSoundTouched(sender, type); });
    // The star rates the game in the app store. Without a store its place is Watch, the demo.
    m_starRates = starRates();
    // m_starRates must be known by now, since it picks the third label; later it also decides what
    // a press on that button does.
    m_panel.addLabels("MENU_PLAY", "MENU_DECKS", m_starRates ? "MENU_RATE" : "MENU_WATCH");
    if (!m_starRates) {
        showWatchIcon();
    }
    // m_decksX is still 0 at this point, so the call only makes the star visible and touchable and
    // leaves Decks where the layout put it.
    showStarPlace(true);
    showIdentity(m_pan);

    const auto onExtra = [this](engine::Ref* sender, engine::TouchEventType type) {
        extraTouched(sender, type);
    };
    // The row and the text below it both take their height from this value, so they move together.
    const float rowY = buttonrow::rowY(m_pan, 250.f);
    m_txtDailyInfo = engine::Text::create("", textbutton::kFont, buttonrow::kFontSize);
    if (m_txtDailyInfo != nullptr) {
        m_txtDailyInfo->setName("txtDailyInfo");
        m_txtDailyInfo->setPosition(engine::Vec2(375.f, buttonrow::belowRow(rowY)));
        m_pan->addChild(m_txtDailyInfo);
    }
    // The buttons are taken out of the row by position, so the names here and the three
    // assignments below must keep the same order.
    const buttonrow::Row row = buttonrow::make(m_pan, {"btnStats", "btnDaily", "btnSettings"}, rowY, onExtra);
    m_btnStats = row[0];
    m_btnDaily = row[1];
    m_btnSettings = row[2];
    // Needs the buttons and texts created above. It also gives the daily text, which was created
    // empty, its first content.
    refreshTexts();

    setTheme(KaCardGame::getInstance()->getCardTheme());
    updateSoundStatus();
    // The event handlers compare this menu with the one the profile names, so without this
    // registration they would ignore each event.
    registerWithProfile(true);
    listenTo(KaCardGame::getInstance());
    showStoreNotice();
    utils->hidenBanner();
    // The store's notice is said with the screen's name, as it shows.
    std::string said = GameUtils::getInstance()->i18N("SAY_MENU");
    // The notice is looked up by its name because showStoreNotice adds it only when there is
    // something to tell; otherwise just the screen's name is said.
    if (const auto* notice = dynamic_cast<const engine::Text*>(getChildByName("txtStoreNotice"))) {
        said += ". " + notice->getString();
    }
    spoken::say(said);
    return true;
}

// With the star shown, Decks and the star share the row under Play; without it, Decks stands
// alone in the middle, under Play.
void MenuScene::showStarPlace(bool shown) {
    engine::Node* star = m_pan->getChildByName("mBtnRestart");
    engine::Node* decks = m_pan->getChildByName("mBtnSkin");
    engine::Node* play = m_pan->getChildByName("mBtnPlay");
    // The row can only be laid out with all three buttons, so if one is missing the others stay
    // untouched.
    if (star == nullptr || decks == nullptr || play == nullptr) {
        return;
    }
    star->setVisible(shown);
    if (auto* button = dynamic_cast<engine::Widget*>(star)) {
        button->setTouchEnabled(shown);
    }
    // A saved x other than 0 also marks Decks as moved, so hiding the star twice does not shift it
    // twice. The shift is the distance between the centres of the two boxes, which works for any
    // anchor point. With Decks at x 200, its box centred on 250 and Play's on 375, the new x is
    // 200 + 375 - 250 = 325.
    if (!shown && m_decksX == 0.f) {
        m_decksX = decks->getPositionX();
        decks->setPositionX(m_decksX + play->getBoundingBox().getMidX() - decks->getBoundingBox().getMidX());
    } else if (shown && m_decksX != 0.f) {
        // Decks returns to the saved x, and the 0 lets the next hiding measure again.
        decks->setPositionX(m_decksX);
        m_decksX = 0.f;
    }
}

void MenuScene::showWatchIcon() {
    engine::Node* star = m_pan->getChildByName("mBtnRestart");
    // A missing star, a missing icon and an icon that is not an image view all end up as null
    // here, and the button then keeps what it shows.
    if (auto* icon =
            star != nullptr ? dynamic_cast<engine::ImageView*>(star->getChildByName("imgIcon")) : nullptr) {
        if (!icon->loadTexture("icon_watch.png")) {
            engine::logWarning("MenuScene: the Watch button keeps the star's icon");
        }
    }
}

// The game's name over the logo and the best score under it.
void MenuScene::showIdentity(engine::Node* pan) {
    constexpr float kNameAboveLogo = 190.f;
    constexpr float kBestBelowLogo = 150.f;
    engine::Node* logo = pan->getChildByName("imgLogo");
    // Both texts are placed from the logo's position. Without a logo y starts at 930, which puts
    // the name at 930 + 190 = 1120 and the best score at 930 - 150 = 780.
    const engine::Vec2 at =
        logo != nullptr ? logo->getPosition() : engine::Vec2(pan->getContentSize().width / 2.f, 930.f);
    // The name is a fixed text and not a language key, so refreshTexts leaves it alone.
    m_txtName = engine::Text::create("Ka2048", "fonts/Comfortaa-Bold.ttf", 84.f);
    m_txtName->setName("txtGameName");
    m_txtName->setPosition(at + engine::Vec2(0.f, kNameAboveLogo));
    pan->addChild(m_txtName);
    m_txtBest = engine::Text::create(bestText(), "fonts/DejaVuSans-Bold.ttf", 40.f);
    m_txtBest->setName("txtBestScore");
    m_txtBest->setPosition(at - engine::Vec2(0.f, kBestBelowLogo));
    pan->addChild(m_txtBest);
}

std::string MenuScene::bestText() {
    std::string best = GameUtils::getInstance()->i18N("MENU_BEST");
    const std::string score = scoreText(KaCardGame::getInstance()->getTopScore());
    const std::size_t mark = best.find('#');
    // A translation can place the number itself with "#": "Best: # points" and a score shown as
    // 512 give "Best: 512 points". Without the mark the score is appended, as in "Best 512". Only
    // the first mark is replaced.
    return mark == std::string::npos ? best + " " + score : best.replace(mark, 1, score);
}

// The store kept in memory, or a damaged store set aside at the start (the player would
// otherwise find a fresh profile with no word why): said on the menu for the whole session.
void MenuScene::showStoreNotice() {
    const engine::SettingsStore& store = *engine::SettingsStore::getInstance();
    // If both conditions hold, the store in memory wins: this flag picks the detail, the language
    // key and the built-in wording alike.
    const bool inMemory = !store.getProblem().empty();
    if (!inMemory && store.getSetAside().empty()) {
        return;
    }
    const std::string& detail = inMemory ? store.getProblem() : store.getSetAside();
    std::string text = I18N::getInstance()->getStringByKey(inMemory ? "STORE_IN_MEMORY" : "STORE_SET_ASIDE");
    const std::size_t mark = text.find('#');
    // A language text without "#" has no place for the detail, so it is dropped whole in favour of
    // a built-in English sentence that ends with the detail.
    text = mark == std::string::npos
               ? (inMemory ? "Progress cannot be saved: " : "Damaged progress set aside: ") + detail
               : text.replace(mark, 1, detail);
    engine::Text* notice = engine::Text::create(text, "fonts/DejaVuSans-Bold.ttf", kNoticeFontSize);
    if (notice == nullptr) {
        return;
    }
    notice->setName("txtStoreNotice");
    // The detail comes from the store and its length is not known here, so the text gets a fixed
    // area to be laid out in.
    notice->setTextAreaSize(engine::Size(kNoticeWidth, kNoticeHeight));
    notice->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
    notice->setTextVerticalAlignment(engine::TextVAlignment::CENTER);
    notice->setTextColor(engine::Color4B(176, 48, 32, 255));
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    // The visible area need not start at 0, so its origin is added: with an origin x of 10 and a
    // width of 750, the middle is 385.
    notice->setPosition(engine::Vec2(origin.x + visible.width / 2.f, origin.y + kNoticeHeight));
    addChild(notice, kNoticeZOrder);
}

void MenuScene::listenTo(KaCardGame* profile) {
    // Connections from an earlier call are dropped first; otherwise one event would run the
    // handlers twice.
    m_profileEvents.clear();
    ProfileEvents& events = profile->events();
    m_profileEvents.push_back(events.themeChanged.connect(
        [this, profile](CardTheme theme) {
            // The connection outlives the registration, for example during the fade to the play
            // screen, so each handler checks that the profile still names this menu.
            if (profile->getMenuScene() == this) {
                setTheme(theme);
            }
        },
        ProfileEvents::kMenu));
    m_profileEvents.push_back(events.videoRewardGranted.connect(
        [this, profile] {
            if (profile->getMenuScene() == this) {
                NotifyDialog::presentOn(this);
            }
        },
        ProfileEvents::kMenu));
    m_profileEvents.push_back(events.settingsChanged.connect(
        [this, profile] {
            if (profile->getMenuScene() == this) {
                refreshTexts();
                updateSoundStatus();
            }
        },
        ProfileEvents::kMenu));
}

void MenuScene::registerWithProfile(bool registered) {
    // Registering takes the place of whichever menu held it. Unregistering clears it without
    // asking whose it was, which is why the destructor compares first.
    s_registeredMenu = registered ? this : nullptr;
    // A menu freed after its game context has no profile left to tell.
    KaCardGame* profile = registered ? KaCardGame::getInstance() : KaCardGame::peekInstance();
    if (profile != nullptr) {
        profile->setMenuScene(s_registeredMenu);
    }
}

void MenuScene::btnTouched(engine::Ref* sender, engine::TouchEventType type) {
    if (!ButtonPress::feedback(sender, type)) {
        return;
    }
    auto* widget = dynamic_cast<engine::Widget*>(sender);
    // A sender that is not a widget counts as tag 0, which matches no case because the tags start
    // at 1000.
    switch (widget != nullptr ? widget->getTag() : 0) {
    case kPlayTag:
        play();
        break;
    case kSkinTag:
        // The deck screen opens on top of the menu as its child. The menu stays registered
        // meanwhile and so takes on a theme changed there.
        if (SkinLayer* skins = SkinLayer::create()) {
            addChild(skins);
        }
        break;
    case kRateTag:
        // The button keeps one tag for both of its roles, and the flag set in init tells which one
        // applies.
        if (m_starRates) {
            GameUtils::getInstance()->praise();
        } else {
            watch();
        }
        break;
    default:
        break;
    }
}

void MenuScene::play() {
    startPlay(false);
}

bool MenuScene::onReturnKey() {
    // A key press does not pass through the button's touch feedback, so the click is played here
    // before the same path as Play is taken.
    ButtonPress::playClick();
    play();
    return true;
}

void MenuScene::btnSoundTouched(engine::Ref* /*sender*/, engine::TouchEventType type) {
    m_panel.soundTouched(type);
}

void MenuScene::extraTouched(engine::Ref* sender, engine::TouchEventType type) {
    if (!ButtonPress::feedback(sender, type)) {
        return;
    }
    // The shared row code gets the first try with the statistics and settings buttons; the daily
    // deal is tested only when it reports that it opened nothing.
    if (buttonrow::openScreen(this, sender, m_btnStats, m_btnSettings)) {
        return;
    }
    if (sender == m_btnDaily) {
        startPlay(true);
    }
}

// The normal game (Play) or the daily deal: each resumes where it was left.
void MenuScene::startPlay(bool daily) {
    // A second press during the cross-fade would build a second play screen.
    if (engine::Director::getInstance()->isInTransition()) {
        return;
    }
    // The mode is set before the play screen is created, so that the screen finds the right deal
    // chosen in the profile.
    KaCardGame::getInstance()->setDaily(daily);
    registerWithProfile(false);
    engine::Director::getInstance()->replaceSceneWithFade(GameScene::createScene(), kFadeSeconds);
}

// The demo plays on a profile of its own (GameScene::createWatchScene), so the menu lets go of
// the player's as it does for Play.
void MenuScene::watch() {
    // A press during a running transition is dropped, as in startPlay. Unlike there, the daily
    // setting of the player's profile is left as it is.
    if (engine::Director::getInstance()->isInTransition()) {
        return;
    }
    registerWithProfile(false);
    engine::Director::getInstance()->replaceSceneWithFade(GameScene::createWatchScene(), kFadeSeconds);
}

void MenuScene::refreshTexts() {
    GameUtils* utils = GameUtils::getInstance();
    textbutton::setLabel(m_btnStats, utils->i18N("BTN_STATS"));
    textbutton::setLabel(m_btnSettings, utils->i18N("BTN_SETTINGS"));
    textbutton::setLabel(m_btnDaily, utils->i18N("BTN_DAILY"));
    m_panel.relabel();
    if (m_txtBest != nullptr) {
        m_txtBest->setString(bestText());
    }
    if (m_txtDailyInfo != nullptr) {
        // The day is read once, so the streak and the best score belong to the same day even when
        // midnight falls between the two calls.
        const int today = daily::today();
        m_txtDailyInfo->setString(utils->i18N("DAILY_STREAK") + " " + std::to_string(daily::streakOn(today)) +
                                  "   " + utils->i18N("DAILY_BEST") + " " +
                                  std::to_string(daily::bestOn(today)));
    }
    // An existing notice is built anew, since its text depends on the store as well as on the
    // language. If the store no longer reports anything, the notice simply disappears. A menu
    // without a notice does not gain one here.
    if (auto* notice = dynamic_cast<engine::Text*>(getChildByName("txtStoreNotice"))) {
        notice->removeFromParent();
        showStoreNotice();
    }
}

void MenuScene::updateSoundStatus() {
    m_panel.updateSoundStatus();
}

void MenuScene::setTheme(CardTheme theme) {
    const CTheme& palette = CTheme::get(theme);
    m_panel.setTheme(palette);
    // showIdentity creates the name and the best score together, so this one test covers both.
    if (m_txtName != nullptr) {
        m_txtName->setTextColor(palette.getColor4B(1));
        m_txtBest->setTextColor(palette.getColor4B(1));
    }
    // The row reuses the colours of the big buttons' backings. The counter runs 3, 4, 5 and the 5
    // is turned into 2, so statistics gets colour 3, the daily deal 4 and settings 2.
    int colour = 3;
    for (engine::Widget* button : {m_btnStats, m_btnDaily, m_btnSettings}) {
        textbutton::setColour(button, palette.getColor(colour == 5 ? 2 : colour));
        ++colour;
    }
    if (m_txtDailyInfo != nullptr) {
        m_txtDailyInfo->setTextColor(palette.getColor4B(1));
    }
}
