#include "ui/PauseLayer.h"

#include "GameUtils.h"
#include "KaCardGame.h"
#include "XSoundEngine.h"
#include "ui/ButtonPress.h"
#include "ui/DialogFrame.h"
#include "ui/SkinLayer.h"

#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

#include <cstdio>

namespace {

// Above this top score both numbers are shown in thousands.
constexpr int kThousandsFrom = 1000;

// The layer that is registered with the profile, so a destroyed layer never stays registered.
PauseLayer* s_registeredLayer = nullptr;

} // namespace

PauseLayer* PauseLayer::create() {
    return createDialog<PauseLayer>();
}

PauseLayer::~PauseLayer() {
    if (s_registeredLayer == this) {
        registerWithProfile(false);
    }
}

std::string PauseLayer::scoreText(int value, int topScore) {
    char buffer[32];
    if (topScore > kThousandsFrom) {
        std::snprintf(buffer, sizeof buffer, "%.2fk", value / 1000.0);
    } else {
        std::snprintf(buffer, sizeof buffer, "%d", value);
    }
    return buffer;
}

bool PauseLayer::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    m_gameOver = false;
    GameUtils* utils = GameUtils::getInstance();
    engine::Node* root = m_finder.load(utils->isIphoneX() ? "csb/pauseX.csb" : "csb/pause.csb");
    utils->turnToCenter(root);
    addChild(root);

    m_mPanBg = m_finder.find<engine::Layout>(root, "mPanBg");
    auto* pan = m_finder.find<engine::Widget>(root, "mPan");
    m_mImgPlayBg = m_finder.find<engine::ImageView>(bindButton(pan, "mBtnPlay", kPlayTag), "mImgPlayBg");
    m_mImgSkinBg = m_finder.find<engine::ImageView>(bindButton(pan, "mBtnSkin", kSkinTag), "mImgSkinBg");
    m_mImgRestartBg =
        m_finder.find<engine::ImageView>(bindButton(pan, "mBtnRestart", kRestartTag), "mImgRestartBg");
    m_imgSound = m_finder.find<engine::ImageView>(pan, "imgSound");
    m_imgSound->setTag(kSoundTag);
    m_imgSound->setTouchEnabled(true);
    m_imgSound->addTouchEventListener(
        [this](engine::Ref* sender, engine::TouchEventType type) { btnSoundTouched(sender, type); });

    m_txtDesc = m_finder.find<engine::Text>(pan, "txtDesc");
    m_txtDesc->setString(utils->i18N("COME BABY"));

    KaCardGame* profile = KaCardGame::getInstance();
    m_imgNewHight = m_finder.find<engine::ImageView>(pan, "imgNewHight");
    m_txtTopScore = m_finder.find<engine::Text>(pan, "txtTopScore");
    m_txtScore = m_finder.find<engine::Text>(pan, "txtScore");
    m_txtTopScore->setString(scoreText(profile->getTopScore(), profile->getTopScore()));
    m_txtScore->setString(scoreText(profile->getScore(), profile->getTopScore()));

    m_panLvProgress = m_finder.find<engine::Widget>(pan, "panLvProgress");
    m_panLvProgress->setVisible(false);
    m_mTxtLv = m_finder.find<engine::Text>(m_panLvProgress, "mTxtLv");
    m_imgLvProgress = m_finder.find<engine::ImageView>(m_panLvProgress, "imgLvProgress");

    registerWithProfile(true);
    setTheme(profile->getCardTheme());
    updateSoundStatus();
    return true;
}

engine::Widget* PauseLayer::bindButton(engine::Node* parent, const char* name, int tag) {
    auto* button = m_finder.find<engine::Widget>(parent, name);
    button->setTag(tag);
    button->setTouchEnabled(true);
    button->addTouchEventListener(
        [this](engine::Ref* sender, engine::TouchEventType type) { btnTouched(sender, type); });
    return button;
}

void PauseLayer::registerWithProfile(bool registered) {
    s_registeredLayer = registered ? this : nullptr;
    KaCardGame::getInstance()->setPauseLayer(s_registeredLayer);
}

void PauseLayer::gameOver() {
    m_gameOver = true;
    m_panLvProgress->setVisible(true);
    char line[128];
    std::snprintf(line, sizeof line, "%s %d", GameUtils::getInstance()->i18N("Level").c_str(),
                  KaCardGame::getInstance()->getLevel());
    m_mTxtLv->setString(line);
}

void PauseLayer::btnTouched(engine::Ref* sender, engine::TouchEventType type) {
    if (!ButtonPress::feedback(sender, type)) {
        return;
    }
    auto* widget = dynamic_cast<engine::Widget*>(sender);
    KaCardGame* profile = KaCardGame::getInstance();
    switch (widget != nullptr ? widget->getTag() : 0) {
    case kPlayTag:
        if (m_gameOver) {
            profile->setAdAfterRestart(false);
            profile->restart();
        }
        close();
        break;
    case kSkinTag:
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

void PauseLayer::close() {
    registerWithProfile(false);
    removeFromParent();
}

void PauseLayer::btnSoundTouched(engine::Ref* /*sender*/, engine::TouchEventType type) {
    if (type != engine::TouchEventType::ENDED) {
        return;
    }
    XSoundEngine::getInstance()->switchSoundOn();
    ButtonPress::playClick();
    updateSoundStatus();
}

void PauseLayer::updateSoundStatus() {
    m_imgSound->loadTexture(XSoundEngine::getInstance()->isSounedEnable() ? "icon_sfx_on.png"
                                                                          : "icon_sfx_off.png");
}

void PauseLayer::setTheme(CardTheme theme) {
    const CTheme& palette = CTheme::get(theme);
    m_mPanBg->setColor(palette.getColor(0));
    m_imgSound->setColor(palette.getColor(1));
    m_imgNewHight->setColor(palette.getColor(1));
    m_mImgPlayBg->setColor(palette.getColor(2));
    m_mImgSkinBg->setColor(palette.getColor(3));
    m_mImgRestartBg->setColor(palette.getColor(4));
    m_txtTopScore->setTextColor(palette.getColor4B(1));
    m_txtScore->setTextColor(palette.getColor4B(1));
}
