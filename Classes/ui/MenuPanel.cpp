/*
 * Wires, labels and colours the widgets that two screens have in common, and leaves the reaction
 * to presses to the handlers the caller passes in. bind has to run first, because setTheme and
 * updateSoundStatus use the pointers it fills without testing them. addLabels keeps the language
 * keys beside the labels it creates, and relabel uses those keys to write the texts again.
 */
#include "ui/MenuPanel.h"

#include "GameUtils.h"
#include "XSoundEngine.h"
#include "ui/ButtonPress.h"

#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

namespace {

// The three buttons share one handler, which gets the touched widget as sender; the tag set here
// is how it tells them apart.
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
    // A button's index also picks its entry in m_labelKeys, and index 0 is what playButton
    // returns, so this order must match the parameters of addLabels.
    m_buttons[0] = bindButton(finder, pan, "mBtnPlay", tags.play, onButton);
    m_buttons[1] = bindButton(finder, pan, "mBtnSkin", tags.skin, onButton);
    m_buttons[2] = bindButton(finder, pan, "mBtnRestart", tags.restart, onButton);
    m_mImgPlayBg = finder.find<engine::ImageView>(m_buttons[0], "mImgPlayBg");
    m_mImgSkinBg = finder.find<engine::ImageView>(m_buttons[1], "mImgSkinBg");
    m_mImgRestartBg = finder.find<engine::ImageView>(m_buttons[2], "mImgRestartBg");
    m_imgSound = finder.find<engine::ImageView>(pan, "imgSound");
    m_imgSound->setTag(tags.sound);
    m_imgSound->setTouchEnabled(true);
    m_imgSound->addTouchEventListener(onSound);
    return pan;
}

void MenuPanel::addLabels(const char* playKey, const char* skinKey, const char* restartKey) {
    constexpr float kIconRaise = 16.f;
    constexpr float kLabelY = 34.f;
    constexpr float kLabelSize = 26.f;
    const char* keys[] = {playKey, skinKey, restartKey};
    for (int i = 0; i < 3; ++i) {
        m_labelKeys[static_cast<std::size_t>(i)] = keys[i];
        engine::Widget* button = m_buttons[i];
        // The key is stored before this test. A second call therefore changes the key of a
        // labelled button without adding another label or raising the icon again, and the new text
        // appears at the next relabel.
        if (button == nullptr || button->getChildByName("txtLabel") != nullptr) {
            continue;
        }
        if (engine::Node* icon = button->getChildByName("imgIcon")) {
            icon->setPositionY(icon->getPositionY() + kIconRaise);
        }
        engine::Text* label = engine::Text::create(GameUtils::getInstance()->i18N(keys[i]),
                                                   "fonts/DejaVuSans-Bold.ttf", kLabelSize);
        label->setName("txtLabel");
        label->setTextColor(engine::Color4B::WHITE);
        // The position is in the button's own coordinates: on a button 200 wide the label stands
        // at x 100.
        label->setPosition(button->getContentSize().width / 2.f, kLabelY);
        button->addChild(label);
    }
}

void MenuPanel::relabel() {
    for (std::size_t i = 0; i < m_labelKeys.size(); ++i) {
        engine::Widget* button = m_buttons[i];
        auto* label =
            button != nullptr ? dynamic_cast<engine::Text*>(button->getChildByName("txtLabel")) : nullptr;
        // Before addLabels has run the keys are empty, so relabel changes nothing then.
        if (label != nullptr && !m_labelKeys[i].empty()) {
            label->setString(GameUtils::getInstance()->i18N(m_labelKeys[i]));
        }
    }
}

void MenuPanel::setTheme(const CTheme& palette) {
    m_mPanBg->setColor(palette.getColor(0));
    m_imgSound->setColor(palette.getColor(1));
    m_mImgPlayBg->setColor(palette.getColor(2));
    m_mImgSkinBg->setColor(palette.getColor(3));
    m_mImgRestartBg->setColor(palette.getColor(4));
}

void MenuPanel::soundTouched(engine::TouchEventType type) {
    // The other touch events are ignored, so one press flips the sound once.
    if (type != engine::TouchEventType::ENDED) {
        return;
    }
    XSoundEngine::getInstance()->switchSoundOn();
    ButtonPress::playClick();
    updateSoundStatus();
}

void MenuPanel::updateSoundStatus() {
    // The icon is chosen from the engine's state and not from a flag kept here, so it also follows
    // a change made elsewhere once this is called.
    static_cast<void>(m_imgSound->loadTexture(
        XSoundEngine::getInstance()->isSounedEnable() ? "icon_sfx_on.png" : "icon_sfx_off.png"));
}
