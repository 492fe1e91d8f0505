#include "ui/DialogFrame.h"

#include "GameUtils.h"
#include "KaCardGame.h"
#include "ui/ButtonPress.h"

#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

DialogFrame::~DialogFrame() = default;

bool DialogFrame::initFrame(const std::string& sceneFile) {
    if (!engine::Layer::init()) {
        return false;
    }
    m_root = m_finder.load(sceneFile);
    GameUtils* utils = GameUtils::getInstance();
    utils->turnToCenter(m_root);
    addChild(m_root);
    if (utils->isIphoneX()) {
        m_root->setPositionY(m_root->getPositionY() + kTallRaise);
    }
    return true;
}

void DialogFrame::bindClose(engine::Node* panel) {
    m_panClose = find<engine::Widget>(panel, "mPanClose");
    bindButton(m_panClose);
    m_imgCloseRing = find<engine::ImageView>(m_panClose, "imgCloseRing");
    m_imgCloseBg = find<engine::ImageView>(m_panClose, "imgCloseBg");
    m_imgClose = find<engine::ImageView>(m_panClose, "imgClose");
}

void DialogFrame::bindButton(engine::Widget* button) {
    button->setTouchEnabled(true);
    button->addTouchEventListener(
        [this](engine::Ref* sender, engine::TouchEventType type) { btnTouched(sender, type); });
}

void DialogFrame::btnTouched(engine::Ref* sender, engine::TouchEventType type) {
    if (!ButtonPress::feedback(sender, type)) {
        return;
    }
    auto* widget = dynamic_cast<engine::Widget*>(sender);
    if (widget != nullptr && widget == m_panClose) {
        closeDialog();
    } else {
        onButtonReleased(widget);
    }
}

void DialogFrame::onButtonReleased(engine::Widget* /*sender*/) {}

void DialogFrame::closeDialog() {
    // The layer stays alive until the end of the frame, so the follow-up may still read it.
    removeFromParent();
    onClosed();
}

void DialogFrame::setTheme(CardTheme theme) {
    const CTheme& palette = CTheme::get(theme);
    if (m_imgCloseRing != nullptr) {
        m_imgCloseRing->setColor(palette.getColor(0));
    }
    if (m_imgDialogBoard != nullptr) {
        m_imgDialogBoard->setColor(palette.getColor(0));
    }
}

std::string DialogFrame::text(const std::string& key) {
    return GameUtils::getInstance()->i18N(key);
}
