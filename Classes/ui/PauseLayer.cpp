/*
 * Runs one panel as the pause screen and, once gameOver() has been called, as the result screen;
 * m_gameOver picks the texts, the spoken sentence and what Play and the keys do. init() finds or
 * makes the widgets, registers the layer with the profile, subscribes to its signals and then
 * applies theme and sound state. Touches come in through btnTouched, btnSoundTouched and
 * extraTouched. Resuming, restarting and going to the menu end in close(), which unregisters the
 * layer before removing it; the destructor does so for a layer that goes another way.
 */
#include "ui/PauseLayer.h"

#include "ui/ButtonRow.h"

#include "GameUtils.h"
#include "KaCardGame.h"
#include "game/DailyDeal.h"
#include "game/Spoken.h"
#include "ui/ButtonPress.h"
#include "ui/DialogFrame.h"
#include "ui/ScreenOpeners.h"
#include "ui/SkinLayer.h"
#include "ui/TextButton.h"
#include "utils/ScoreText.h"

#include "XSoundEngine.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The new-best celebration: the ribbon and the top score pulse this many times.
constexpr int kCelebrationPulses = 3;
// The time for one direction: up and back takes 0.4 s, so the three pulses last 1.2 s.
constexpr float kPulseSeconds = 0.2f;
// The words under the score and the best, quieter than the numbers.
const engine::Color4B kLabelColour(110, 118, 128, 255);

// The layer that is registered with the profile, so a destroyed layer never stays registered.
PauseLayer* s_registeredLayer = nullptr;

} // namespace

// The daily deal shows today's best daily score where the normal game shows its top score.
int PauseLayer::shownBest() {
    KaCardGame* profile = KaCardGame::getInstance();
    return profile->isDaily() ? daily::bestOn(daily::today()) : profile->getTopScore();
}

PauseLayer* PauseLayer::create() {
    return createDialog<PauseLayer>();
}

PauseLayer::~PauseLayer() {
    // A newer pause layer may have taken over the registration; destroying this one must then
    // leave the profile's pointer alone.
    if (s_registeredLayer == this) {
        registerWithProfile(false);
    }
}

std::string PauseLayer::scoreText(int value) {
    // The leading :: picks the free function. Without it the name would find this member, and the
    // call would recurse without end.
    return ::scoreText(value);
}

bool PauseLayer::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    m_gameOver = false;
    GameUtils* utils = GameUtils::getInstance();
    // Both scene files have to carry the same widget names, because the lookups below are the same
    // for either.
    engine::Node* root = m_finder.load(utils->isIphoneX() ? "csb/pauseX.csb" : "csb/pause.csb");
    utils->turnToCenter(root);
    addChild(root);

    engine::Widget* pan = m_panel.bind(
        m_finder, root, {kPlayTag, kSkinTag, kRestartTag, kSoundTag},
        [this](engine::Ref* sender, engine::TouchEventType type) { btnTouched(sender, type); },
        [this](engine::Ref* sender, engine::TouchEventType type) { btnSoundTouched(sender, type); });

    m_pan = pan;
    m_panel.addLabels("MENU_PLAY", "MENU_DECKS", "MENU_RESTART");
    m_txtTitle = m_finder.find<engine::Text>(pan, "txtTitle");
    m_txtDesc = m_finder.find<engine::Text>(pan, "txtDesc");

    KaCardGame* profile = KaCardGame::getInstance();
    m_imgNewHight = m_finder.find<engine::ImageView>(pan, "imgNewHight");
    m_txtTopScore = m_finder.find<engine::Text>(pan, "txtTopScore");
    m_txtScore = m_finder.find<engine::Text>(pan, "txtScore");
    m_txtTopScore->setString(scoreText(shownBest()));
    m_txtScore->setString(scoreText(profile->getScore()));
    // The score's large digits leave room below them inside their own box.
    constexpr float kBestGap = 12.f;
    constexpr float kScoreGap = -4.f;
    m_txtBestLabel = addNumberLabel(m_txtTopScore, "txtBestLabel", kBestGap);
    m_txtScoreLabel = addNumberLabel(m_txtScore, "txtScoreLabel", kScoreGap);

    m_panLvProgress = m_finder.find<engine::Widget>(pan, "panLvProgress");
    // Hidden on the pause screen; gameOver() shows it when there is a level line to read.
    m_panLvProgress->setVisible(false);
    m_mTxtLv = m_finder.find<engine::Text>(m_panLvProgress, "mTxtLv");
    m_imgLvProgress = m_finder.find<engine::ImageView>(m_panLvProgress, "imgLvProgress");

    const auto onExtra = [this](engine::Ref* sender, engine::TouchEventType type) {
        extraTouched(sender, type);
    };
    const buttonrow::Row row =
        buttonrow::make(pan, {"btnStats", "btnSettings", "btnMenu"}, buttonrow::rowY(pan, 120.f), onExtra);
    m_btnStats = row[0];
    m_btnSettings = row[1];
    m_btnMenu = row[2];
    // Only from here on do the small labels and the row's buttons exist, which refreshTexts() and
    // setTheme() both write to.
    refreshTexts();

    // The handlers connected next act only while the profile points at this layer, which this call
    // arranges.
    registerWithProfile(true);
    listenTo(KaCardGame::getInstance());
    setTheme(profile->getCardTheme());
    updateSoundStatus();
    return true;
}

// A small word under a number, saying which number it is.
engine::Text* PauseLayer::addNumberLabel(engine::Text* number, const char* name, float gap) {
    constexpr float kLabelSize = 26.f;
    // Created empty: refreshTexts() supplies the word in the current language and setTheme() the
    // colour.
    engine::Text* label = engine::Text::create("", "fonts/DejaVuSans-Bold.ttf", kLabelSize);
    label->setName(name);
    // Half the scaled height leads from the centre of the number to its lower edge. A box 100 high
    // at scale 1 puts the label 50 + 12 = 62 below the centre with the best's gap, and 50 - 4 = 46
    // below it, still inside the box, with the score's.
    const float below = number->getContentSize().height * number->getScaleY() / 2.f;
    label->setPosition(number->getPosition() - engine::Vec2(0.f, below + gap));
    if (number->getParent() != nullptr) {
        number->getParent()->addChild(label);
    }
    return label;
}

void PauseLayer::listenTo(KaCardGame* profile) {
    // Dropping the earlier connections first lets this be called again without each handler
    // running twice.
    m_profileEvents.clear();
    m_profileEvents.push_back(profile->events().themeChanged.connect(
        [this, profile](CardTheme theme) {
            // The connection lasts as long as the layer, the registration only until close(). The
            // check keeps a closed or replaced layer from acting on the signal.
            if (profile->getPauseLayer() == this) {
                setTheme(theme);
            }
        },
        ProfileEvents::kPause));
    m_profileEvents.push_back(profile->events().settingsChanged.connect(
        [this, profile] {
            if (profile->getPauseLayer() == this) {
                refreshTexts();
                updateSoundStatus();
            }
        },
        ProfileEvents::kPause));
}

void PauseLayer::registerWithProfile(bool registered) {
    // Both pointers are written here and nowhere else in this class, so they agree. Unregistering
    // clears them whichever layer they name, which is why the destructor compares first.
    s_registeredLayer = registered ? this : nullptr;
    // A layer freed after its game context has no profile left to tell.
    KaCardGame* profile = registered ? KaCardGame::getInstance() : KaCardGame::peekInstance();
    if (profile != nullptr) {
        profile->setPauseLayer(s_registeredLayer);
    }
}

void PauseLayer::gameOver() {
    // Set before the rest, because refreshTexts() and spokenOpening() choose their words by it.
    m_gameOver = true;
    // A score of 900 that has carried the top score along to 900 passes as a new best; a game that
    // ends on 0 does not, even if the best is 0 too.
    KaCardGame* profile = KaCardGame::getInstance();
    // The top score follows the score as it grows, so a game that set it ends on it.
    m_newBest = profile->getScore() > 0 && profile->getScore() >= shownBest();
    m_txtTopScore->setString(scoreText(shownBest()));
    if (m_newBest) {
        celebrateNewBest();
    }
    m_panLvProgress->setVisible(true);
    addReviewButton();
    refreshTexts();
    // A layer that is not running yet still has its onEnter() to come, which speaks the result
    // itself; speaking here as well would say it twice.
    if (isRunning()) {
        spoken::opened(spokenOpening(), false);
    }
}

// Opposite the sound switch, at the top: the game just finished, move by move.
void PauseLayer::addReviewButton() {
    constexpr float kWidth = 200.f;
    constexpr float kHeight = 80.f;
    engine::Node* sound = m_pan != nullptr ? m_pan->getChildByName("imgSound") : nullptr;
    // The first test keeps a repeated gameOver() from adding a second button. Without the sound
    // switch there is no place to mirror, and without a finished game to review there is nothing
    // to offer.
    if (m_btnReview != nullptr || sound == nullptr || sound->getParent() == nullptr ||
        !screenopeners::canReview()) {
        return;
    }
    const CTheme& palette = CTheme::get(KaCardGame::getInstance()->getCardTheme());
    m_btnReview = textbutton::make("btnReview", GameUtils::getInstance()->i18N("BTN_REVIEW"),
                                   engine::Size(kWidth, kHeight), palette.getColor(3),
                                   [](engine::Ref* sender, engine::TouchEventType type) {
                                       if (ButtonPress::feedback(sender, type)) {
                                           screenopeners::openReview();
                                       }
                                   });
    if (m_btnReview != nullptr) {
        const engine::Node* parent = sound->getParent();
        constexpr float kMargin = 24.f;
        // The switch's place reflected about the parent's middle. In a parent 750 wide with the
        // switch at 650 this gives 100, which max() raises to 200 / 2 + 24 = 124, so the button
        // centred there stays 24 clear of the left edge.
        const float mirrored = parent->getContentSize().width - sound->getPositionX();
        m_btnReview->setPosition(
            engine::Vec2(std::max(mirrored, kWidth / 2.f + kMargin), sound->getPositionY()));
        sound->getParent()->addChild(m_btnReview);
    }
}

void PauseLayer::onEnter() {
    engine::Layer::onEnter();
    // The result screen comes by itself after the game's end; the pause screen by the player.
    spoken::opened(spokenOpening(), !m_gameOver);
}

std::string PauseLayer::spokenOpening() const {
    KaCardGame* profile = KaCardGame::getInstance();
    const std::string score = spoken::number(profile->getScore());
    const std::string best = spoken::number(shownBest());
    if (!m_gameOver) {
        return spoken::fill(GameUtils::getInstance()->i18N("SAY_PAUSED"), {score, best});
    }
    const std::string result = spoken::fill(GameUtils::getInstance()->i18N("SAY_RESULT"),
                                            {score, best, std::to_string(profile->getLevel())});
    return m_newBest ? result + ". " + GameUtils::getInstance()->i18N("NEW_BEST") : result;
}

// Chooses every text anew from m_gameOver and m_newBest, so a change of language on the result
// screen rewrites the result's words and not the pause's.
void PauseLayer::refreshTexts() {
    GameUtils* utils = GameUtils::getInstance();
    textbutton::setLabel(m_btnStats, utils->i18N("BTN_STATS"));
    textbutton::setLabel(m_btnSettings, utils->i18N("BTN_SETTINGS"));
    textbutton::setLabel(m_btnMenu, utils->i18N("BTN_MENU"));
    m_panel.relabel();
    m_txtScoreLabel->setString(utils->i18N("SCORE_LABEL"));
    m_txtBestLabel->setString(utils->i18N("BEST_LABEL"));
    // The pause screen is done here; the level line further down belongs to the panel that
    // gameOver() makes visible.
    if (!m_gameOver) {
        m_txtTitle->setString(utils->i18N("PAUSED_TITLE"));
        m_txtDesc->setString(utils->i18N("PAUSED_SAVED"));
        return;
    }
    m_txtTitle->setString(utils->i18N("GAME_OVER_TITLE"));
    m_txtDesc->setString(utils->i18N(m_newBest ? "NEW_BEST" : "GAME_OVER_DESC"));
    char line[128];
    // A translation too long for the array is cut at 127 bytes and still terminated, not written
    // past its end.
    std::snprintf(line, sizeof line, "%s %d", GameUtils::getInstance()->i18N("Level").c_str(),
                  KaCardGame::getInstance()->getLevel());
    m_mTxtLv->setString(line);
}

// "New best!" becomes a banner: larger, in the deck's strong colour, pulsing with the crown.
void PauseLayer::celebrateNewBest() {
    constexpr float kBannerScale = 1.4f;
    XSoundEngine::getInstance()->playEffect("Celebration 2.wav");
    m_txtDesc->setTextColor(CTheme::get(KaCardGame::getInstance()->getCardTheme()).getColor4B(2));
    m_txtDesc->setScale(kBannerScale);
    for (engine::Node* node :
         {static_cast<engine::Node*>(m_imgNewHight), static_cast<engine::Node*>(m_txtTopScore),
          static_cast<engine::Node*>(m_txtDesc)}) {
        // Each node pulses about its own scale, so the banner has to be enlarged before this loop:
        // from 1.4 it swells to 1.4 * 1.18 = 1.652 and returns to 1.4.
        const float base = node->getScale();
        std::vector<engine::FiniteTimeAction*> pulses;
        for (int i = 0; i < kCelebrationPulses; ++i) {
            pulses.push_back(
                engine::EaseSineOut::create(engine::ScaleTo::create(kPulseSeconds, base * 1.18f)));
            pulses.push_back(engine::EaseSineIn::create(engine::ScaleTo::create(kPulseSeconds, base)));
        }
        node->runAction(engine::Sequence::create(pulses));
    }
}

void PauseLayer::btnTouched(engine::Ref* sender, engine::TouchEventType type) {
    if (!ButtonPress::feedback(sender, type)) {
        return;
    }
    auto* widget = dynamic_cast<engine::Widget*>(sender);
    KaCardGame* profile = KaCardGame::getInstance();
    // A sender that is no widget counts as tag 0, which no button here uses, and ends in the
    // default case.
    switch (widget != nullptr ? widget->getTag() : 0) {
    case kPlayTag:
        play();
        break;
    case kSkinTag:
        // Added as a child, so this layer stays registered beneath it and a theme chosen there
        // comes back through the themeChanged handler.
        if (SkinLayer* skins = SkinLayer::create()) {
            addChild(skins);
        }
        break;
    case kRestartTag:
        // Starting over from the pause screen earns an interstitial; from the result screen not.
        profile->setAdAfterRestart(!m_gameOver);
        profile->restart();
        close();
        break;
    default:
        break;
    }
}

void PauseLayer::play() {
    // Resuming takes no more than removing the layer. Only the result screen has to start a game,
    // and it does so with the interstitial switched off.
    if (m_gameOver) {
        KaCardGame* profile = KaCardGame::getInstance();
        profile->setAdAfterRestart(false);
        profile->restart();
    }
    close();
}

bool PauseLayer::onBackKey() {
    if (m_gameOver) {
        return false;
    }
    ButtonPress::playClick();
    close();
    return true;
}

bool PauseLayer::onReturnKey() {
    // Goes through play() where the other keys use close(), so that Return also starts the next
    // game from the result screen.
    ButtonPress::playClick();
    play();
    return true;
}

bool PauseLayer::onOtherKey(const std::string& key) {
    // After the game's end there is nothing to resume, and closing alone would uncover the
    // finished game, so these keys are left unhandled there.
    if (m_gameOver || (key != "p" && key != "space")) {
        return false;
    }
    ButtonPress::playClick();
    close();
    return true;
}

void PauseLayer::extraTouched(engine::Ref* sender, engine::TouchEventType type) {
    if (!ButtonPress::feedback(sender, type)) {
        return;
    }
    // Statistics and settings are dealt with by the row itself, which leaves the menu button for
    // the code below.
    if (buttonrow::openScreen(this, sender, m_btnStats, m_btnSettings)) {
        return;
    }
    if (sender == m_btnMenu) {
        // The running game is stored as at any pause; Play on the menu resumes it.
        if (engine::Director::getInstance()->isInTransition()) {
            // A second touch during the fade must neither store the game nor replace the scene
            // again.
            return;
        }
        // Emitted before the layer closes and the menu scene is made, so the game is already
        // stored when the menu is built.
        KaCardGame::getInstance()->events().leavingGame.emit(); // GameScene::saveGame
        // Removing the layer may free it, so nothing after this call touches a member.
        close();
        if (engine::Scene* menu = screenopeners::menuScene()) {
            engine::Director::getInstance()->replaceSceneWithFade(menu, screenopeners::kFadeSeconds);
        }
    }
}

void PauseLayer::close() {
    // Comes first, while the layer is sure to exist: removeFromParent() may drop the last
    // reference. The destructor then finds another pointer or null and leaves the profile alone.
    registerWithProfile(false);
    removeFromParent();
}

void PauseLayer::btnSoundTouched(engine::Ref* /*sender*/, engine::TouchEventType type) {
    m_panel.soundTouched(type);
}

void PauseLayer::updateSoundStatus() {
    m_panel.updateSoundStatus();
}

void PauseLayer::setTheme(CardTheme theme) {
    const CTheme& palette = CTheme::get(theme);
    m_panel.setTheme(palette);
    m_imgNewHight->setColor(palette.getColor(1));
    m_txtTopScore->setTextColor(palette.getColor4B(1));
    m_txtTitle->setTextColor(palette.getColor4B(1));
    m_txtScore->setTextColor(palette.getColor4B(1));
    for (engine::Text* label : {m_txtScoreLabel, m_txtBestLabel}) {
        // The two small words keep the same grey in every theme. They get it here because init()
        // ends by calling setTheme().
        label->setTextColor(kLabelColour);
    }
    // Statistics, settings and menu take the palette's colours 2, 3 and 4, in that order.
    int colour = 2;
    for (engine::Widget* button : {m_btnStats, m_btnSettings, m_btnMenu}) {
        textbutton::setColour(button, palette.getColor(colour));
        ++colour;
    }
}
