/*
 * Builds the undo-card notice from its scene file and puts it on a screen at a fixed depth,
 * leaving the loading and closing to the dialog frame it derives from.
 */
#include "ui/NotifyDialog.h"

#include "KaCardGame.h"

#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

void NotifyDialog::presentOn(engine::Node* screen) {
    constexpr int kNotifyZOrder = 2000;
    if (NotifyDialog* dialog = create()) {
        DialogFrame::present(screen, dialog, kNotifyZOrder);
    }
}

NotifyDialog* NotifyDialog::create() {
    return createDialog<NotifyDialog>();
}

NotifyDialog::~NotifyDialog() = default;

bool NotifyDialog::init() {
    // The lookups below start from m_root, so a frame that cannot be set up ends init here, before
    // any of them runs.
    if (!initFrame("csb/notifyDialog.csb")) {
        return false;
    }
    m_pan = find<engine::Widget>(m_root, "mPan");
    m_imgDialogBg = find<engine::ImageView>(m_pan, "imgDialogBg");
    m_imgDialogBoard = find<engine::ImageView>(m_pan, "imgDialogBoard");
    m_imgCard = find<engine::ImageView>(m_pan, "imgCard");
    m_txtTitle = find<engine::Text>(m_pan, "txtTitle");
    m_txtTitle->setString(text("AWESOME!"));
    m_txtDesc = find<engine::Text>(m_pan, "txtDesc");
    m_txtDesc->setString(text("Undo Card"));
    bindClose(m_pan);
    setTheme(KaCardGame::getInstance()->getCardTheme());
    return true;
}
