/*
 * Shows one deck's unlock task by filling widgets from a scene file. init looks the widgets up and
 * colours them in the current theme, so setSkinId, which writes the task's text, picture and
 * progress into them, needs an init that succeeded.
 */
#include "ui/SkinDescDialog.h"

#include "KaCardGame.h"
#include "card/CSkinTask.h"

#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

SkinDescDialog* SkinDescDialog::create() {
    return createDialog<SkinDescDialog>();
}

SkinDescDialog::~SkinDescDialog() = default;

bool SkinDescDialog::init() {
    // Without the frame there is no m_root to search, so a failure ends init before the first
    // lookup.
    if (!initFrame("csb/cardDesc.csb")) {
        return false;
    }
    m_mPanBg = find<engine::Layout>(m_root, "mPanBg");
    m_pan = find<engine::Widget>(m_root, "mPan");
    m_imgDialogBg = find<engine::ImageView>(m_pan, "imgDialogBg");
    m_imgCard = find<engine::ImageView>(m_pan, "imgCard");
    m_imgBarBg = find<engine::ImageView>(m_pan, "imgBarBg");
    m_lbUnlock = find<engine::LoadingBar>(m_pan, "lbUnlock");
    m_txtTitle = find<engine::Text>(m_pan, "txtTitle");
    m_txtDesc = find<engine::Text>(m_pan, "txtDesc");
    bindClose(m_pan);
    setTheme(KaCardGame::getInstance()->getCardTheme());
    return true;
}

void SkinDescDialog::setTheme(CardTheme theme) {
    const CTheme& palette = CTheme::get(theme);
    m_mPanBg->setColor(palette.getColor(0));
    m_imgDialogBg->setColor(palette.getColor(1));
    m_lbUnlock->setColor(palette.getColor(1));
    m_txtTitle->setTextColor(palette.getColor4B(1));
    m_txtDesc->setTextColor(palette.getColor4B(1));
    m_imgCloseRing->setColor(palette.getColor(0));
}

// The counter text and the bar both come from the same progress and threshold, so they agree; the
// id chooses the task described, while the dialog's colours stay those of the theme in use.
void SkinDescDialog::setSkinId(int theme) {
    const CSkinTask task = CSkinTask::get(theme);
    m_txtTitle->setString(task.getDesc());
    const int progress = KaCardGame::getInstance()->getTaskCompleteCount(theme);
    m_txtDesc->setString(CSkinTask::progressText(progress, task.threshold));
    m_imgCard->loadTexture(task.picture);
    m_lbUnlock->setPercent(static_cast<float>(CSkinTask::progressPercent(progress, task.threshold)));
}
