#include "ui/MenuScene.h"

#include "GameUtils.h"
#include "KaCardGame.h"
#include "XSoundEngine.h"
#include "game/GameScene.h"
#include "ui/ButtonPress.h"
#include "ui/DialogFrame.h"
#include "ui/SkinLayer.h"

#include "engine/scene/Director.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"

namespace {

// The menu that is registered with the profile, so a destroyed menu never stays registered.
MenuScene* s_registeredMenu = nullptr;

} // namespace

engine::Scene* MenuScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene != nullptr) {
        if (MenuScene* layer = MenuScene::create()) {
            scene->addChild(layer);
        }
    }
    return scene;
}

MenuScene* MenuScene::create() {
    return createDialog<MenuScene>();
}

MenuScene::~MenuScene() {
    if (s_registeredMenu == this) {
        registerWithProfile(false);
    }
}

bool MenuScene::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    GameUtils* utils = GameUtils::getInstance();
    engine::Node* root = m_finder.load(utils->isIphoneX() ? "csb/menuX.csb" : "csb/menu.csb");
    addChild(root);
    utils->turnToCenter(root);

    m_mPanBg = m_finder.find<engine::Layout>(root, "mPanBg");
    auto* pan = m_finder.find<engine::Widget>(root, "mPan");
    m_mImgPlayBg = m_finder.find<engine::ImageView>(bindButton(pan, "mBtnPlay", kPlayTag), "mImgPlayBg");
    m_mImgSkinBg = m_finder.find<engine::ImageView>(bindButton(pan, "mBtnSkin", kSkinTag), "mImgSkinBg");
    m_mImgRestartBg =
        m_finder.find<engine::ImageView>(bindButton(pan, "mBtnRestart", kRateTag), "mImgRestartBg");
    m_imgSound = m_finder.find<engine::ImageView>(pan, "imgSound");
    m_imgSound->setTag(kSoundTag);
    m_imgSound->setTouchEnabled(true);
    m_imgSound->addTouchEventListener(
        [this](engine::Ref* sender, engine::TouchEventType type) { btnSoundTouched(sender, type); });

    setTheme(KaCardGame::getInstance()->getCardTheme());
    updateSoundStatus();
    registerWithProfile(true);
    utils->hidenBanner();
    return true;
}

engine::Widget* MenuScene::bindButton(engine::Node* parent, const char* name, int tag) {
    auto* button = m_finder.find<engine::Widget>(parent, name);
    button->setTag(tag);
    button->setTouchEnabled(true);
    button->addTouchEventListener(
        [this](engine::Ref* sender, engine::TouchEventType type) { btnTouched(sender, type); });
    return button;
}

void MenuScene::registerWithProfile(bool registered) {
    s_registeredMenu = registered ? this : nullptr;
    KaCardGame::getInstance()->setMenuScene(s_registeredMenu);
}

void MenuScene::btnTouched(engine::Ref* sender, engine::TouchEventType type) {
    if (!ButtonPress::feedback(sender, type)) {
        return;
    }
    auto* widget = dynamic_cast<engine::Widget*>(sender);
    switch (widget != nullptr ? widget->getTag() : 0) {
    case kPlayTag:
        // A second press during the cross-fade would build a second play screen.
        if (engine::Director::getInstance()->isInTransition()) {
            break;
        }
        registerWithProfile(false);
        engine::Director::getInstance()->replaceSceneWithFade(GameScene::createScene(), kFadeSeconds);
        break;
    case kSkinTag:
        if (SkinLayer* skins = SkinLayer::create()) {
            addChild(skins);
        }
        break;
    case kRateTag:
        GameUtils::getInstance()->praise();
        break;
    default:
        break;
    }
}

void MenuScene::btnSoundTouched(engine::Ref* /*sender*/, engine::TouchEventType type) {
    if (type != engine::TouchEventType::ENDED) {
        return;
    }
    XSoundEngine::getInstance()->switchSoundOn();
    ButtonPress::playClick();
    updateSoundStatus();
}

void MenuScene::updateSoundStatus() {
    m_imgSound->loadTexture(XSoundEngine::getInstance()->isSounedEnable() ? "icon_sfx_on.png"
                                                                          : "icon_sfx_off.png");
}

void MenuScene::setTheme(CardTheme theme) {
    const CTheme& palette = CTheme::get(theme);
    m_mPanBg->setColor(palette.getColor(0));
    m_imgSound->setColor(palette.getColor(1));
    m_mImgPlayBg->setColor(palette.getColor(2));
    m_mImgSkinBg->setColor(palette.getColor(3));
    m_mImgRestartBg->setColor(palette.getColor(4));
}
