/*
 * Shows one deck's picture, its name, the task that earns it and the progress made. init binds the
 * scene file's widgets, adds the task line and applies the colours of the deck in use, but the
 * contents come only with setSkinId, so whoever opens the dialog has to call that as well.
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
    // The name takes the title's place a little higher, the task's sentence comes under it.
    constexpr float kNameRaise = 28.f;
    constexpr float kNameSize = 44.f;
    constexpr float kTaskBelowName = 62.f;
    constexpr float kTaskSize = 28.f;
    m_txtTitle->setFontSize(kNameSize);
    // The raise is added to the height from the scene file, so it must happen once, and before the
    // task line is placed from it: that line ends up 62 below the raised name, 34 below the
    // title's first place.
    m_txtTitle->setPositionY(m_txtTitle->getPositionY() + kNameRaise);
    m_txtTask = engine::Text::create("", "fonts/DejaVuSans.ttf", kTaskSize);
    if (m_txtTask != nullptr) {
        m_txtTask->setName("txtTask");
        m_txtTask->setPosition(m_txtTitle->getPosition() - engine::Vec2(0.f, kTaskBelowName));
        m_pan->addChild(m_txtTask);
    }
    bindClose(m_pan);
    // Comes after the task line is made, or that line would miss its colour.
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
    if (m_txtTask != nullptr) {
        m_txtTask->setTextColor(palette.getColor4B(1));
    }
    m_imgCloseRing->setColor(palette.getColor(0));
}

// The number picks the deck described; the dialog's colours stay those of the deck in use.
void SkinDescDialog::setSkinId(int theme) {
    const CSkinTask task = CSkinTask::get(theme);
    m_txtTitle->setString(task.getName());
    if (m_txtTask != nullptr) {
        m_txtTask->setString(task.getDesc());
    }
    // Text and bar are worked out from the same count and threshold, so they agree.
    const int progress = KaCardGame::getInstance()->getTaskCompleteCount(theme);
    m_txtDesc->setString(CSkinTask::progressText(progress, task.threshold));
    static_cast<void>(m_imgCard->loadTexture(task.picture));
    m_lbUnlock->setPercent(static_cast<float>(CSkinTask::progressPercent(progress, task.threshold)));
}
