#include "ui/MenuPanel.h"

#include "XSoundEngine.h"
#include "ui/ButtonPress.h"

#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"

namespace {

engine::Widget* bindButton(WidgetFinder& finder, engine::Node* parent, const char* name, int tag,
                           const MenuPanel::TouchHandler& onTouch) {
    auto* button = finder.find<engine::Widget>(parent, name);
    button->setTag(tag);
    button->setTouchEnabled(true);
    button->addTouchEventListener(onTouch);
    return button;
}

} // namespace

engine::Widget* MenuPanel::bind(WidgetFinder& finder, engine::Node* root, const Tags& tags,
                                const TouchHandler& onButton, const TouchHandler& onSound) {
    m_mPanBg = finder.find<engine::Layout>(root, "mPanBg");
    auto* pan = finder.find<engine::Widget>(root, "mPan");
    m_mImgPlayBg = finder.find<engine::ImageView>(bindButton(finder, pan, "mBtnPlay", tags.play, onButton),
                                                  "mImgPlayBg");
    m_mImgSkinBg = finder.find<engine::ImageView>(bindButton(finder, pan, "mBtnSkin", tags.skin, onButton),
                                                  "mImgSkinBg");
    m_mImgRestartBg = finder.find<engine::ImageView>(
        bindButton(finder, pan, "mBtnRestart", tags.restart, onButton), "mImgRestartBg");
    m_imgSound = finder.find<engine::ImageView>(pan, "imgSound");
    m_imgSound->setTag(tags.sound);
    m_imgSound->setTouchEnabled(true);
    m_imgSound->addTouchEventListener(onSound);
    return pan;
}

void MenuPanel::setTheme(const CTheme& palette) {
    m_mPanBg->setColor(palette.getColor(0));
    m_imgSound->setColor(palette.getColor(1));
    m_mImgPlayBg->setColor(palette.getColor(2));
    m_mImgSkinBg->setColor(palette.getColor(3));
    m_mImgRestartBg->setColor(palette.getColor(4));
}

void MenuPanel::soundTouched(engine::TouchEventType type) {
    if (type != engine::TouchEventType::ENDED) {
        return;
    }
    XSoundEngine::getInstance()->switchSoundOn();
    ButtonPress::playClick();
    updateSoundStatus();
}

void MenuPanel::updateSoundStatus() {
    m_imgSound->loadTexture(XSoundEngine::getInstance()->isSounedEnable() ? "icon_sfx_on.png"
                                                                          : "icon_sfx_off.png");
}
