/*
 * Announces an unlocked theme and lets the player switch to it. init() finds the widgets and tags
 * the buttons; setUnlockId() then fills in the picture and texts and schedules update(). That
 * fills the bar frame by frame, unschedules itself and calls shakeLock(), whose last action swaps
 * the closed lock for the open one. Both buttons remove the dialog, and the play button first
 * applies m_unlockTheme, which setUnlockId() must have set by then.
 */
#include "ui/UnlockThemeDialog.h"

#include "KaCardGame.h"
#include "card/CSkinTask.h"
#include "ui/ButtonPress.h"

#include "engine/actions/Actions.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

namespace {

// A line at its size, or smaller until it fits `room`.
void fitWidth(engine::Text* text, float room) {
    const float width = text->getContentSize().width;
    text->setScale(width > room ? room / width : 1.f);
}

} // namespace

UnlockThemeDialog* UnlockThemeDialog::create() {
    return createDialog<UnlockThemeDialog>();
}

UnlockThemeDialog::~UnlockThemeDialog() = default;

bool UnlockThemeDialog::init() {
    if (!initFrame("csb/unlockTheme.csb")) {
        return false;
    }
    m_pan = find<engine::Widget>(m_root, "mPan");
    m_imgDialogBg = find<engine::ImageView>(m_pan, "imgDialogBg");
    m_imgDialogBoard = find<engine::ImageView>(m_pan, "imgDialogBoard");
    m_imgTheme = find<engine::ImageView>(m_pan, "imgTheme");
    m_mBtnPlay = find<engine::Widget>(m_pan, "mBtnPlay");
    m_mImgPlayBg = find<engine::ImageView>(m_mBtnPlay, "mImgPlayBg");
    m_imgBarBg = find<engine::ImageView>(m_pan, "imgBarBg");
    m_imgLock = find<engine::ImageView>(m_pan, "imgLock");
    m_imgUnLock = find<engine::ImageView>(m_pan, "imgUnLock");
    m_lbUnlock = find<engine::LoadingBar>(m_pan, "lbUnlock");
    m_txtTitle = find<engine::Text>(m_pan, "txtTitle");
    m_txtDesc = find<engine::Text>(m_pan, "txtDesc");
    labelPlayButton();
    // btnTouched() tells the two buttons apart by tag alone, so kPlayTag and kCloseTag must stay
    // different.
    m_mBtnPlay->setTag(kPlayTag);
    bindButton(m_mBtnPlay);
    bindClose(m_pan);
    m_panClose->setTag(kCloseTag);
    // The dialog wears the theme in use, not the one it announces. The call follows the lookups
    // because setTheme() dereferences the pointers they store.
    setTheme(KaCardGame::getInstance()->getCardTheme());
    return true;
}

void UnlockThemeDialog::setTheme(CardTheme theme) {
    const CTheme& palette = CTheme::get(theme);
    m_imgDialogBg->setColor(palette.getColor(0));
    m_imgCloseRing->setColor(palette.getColor(0));
    m_imgDialogBoard->setColor(palette.getColor(1));
    m_lbUnlock->setColor(palette.getColor(2)); // the filled part in the play button's colour
    m_imgLock->setColor(palette.getColor(1));
    m_imgUnLock->setColor(palette.getColor(1));
    m_txtTitle->setTextColor(palette.getColor4B(1));
    m_txtDesc->setTextColor(palette.getColor4B(1));
    m_mImgPlayBg->setColor(palette.getColor(2));
}

void UnlockThemeDialog::btnTouched(engine::Ref* sender, engine::TouchEventType type) {
    if (!ButtonPress::feedback(sender, type)) {
        return;
    }
    auto* widget = dynamic_cast<engine::Widget*>(sender);
    if (widget == nullptr) {
        return;
    }
    if (widget->getTag() == kPlayTag) {
        // Applied before removeFromParent(), which can drop the last reference to this dialog; no
        // member is read after that call.
        KaCardGame::getInstance()->setCardTheme(m_unlockTheme);
        removeFromParent();
    } else if (widget->getTag() == kCloseTag) {
        removeFromParent();
    }
}

void UnlockThemeDialog::setUnlockId(int theme) {
    m_unlockTheme = theme;
    const CSkinTask task = CSkinTask::get(theme);
    static_cast<void>(m_imgTheme->loadTexture(task.picture));
    // The headline names the deck, in the panel's title, larger than the task's line under the
    // bar; a long name makes it smaller until it fits the panel.
    constexpr float kHeadlineSize = 46.f;
    constexpr float kHeadlineRoom = 540.f;
    constexpr float kTaskSize = 28.f;
    constexpr float kTaskRoom = 580.f;
    std::string headline = text("UNLOCK_DECK_TITLE");
    // Only the first '#' gives way to the deck's name; a text without one is shown as it stands.
    if (const std::size_t mark = headline.find('#'); mark != std::string::npos) {
        headline.replace(mark, 1, task.getName());
    }
    m_txtTitle->setString(headline);
    m_txtTitle->setFontSize(kHeadlineSize);
    m_txtTitle->setTextAreaSize(engine::Size(0.f, 0.f)); // one line, not wrapped
    // Measured only now, because the string, font size and text area can each change the width.
    // The task line below keeps the same order.
    fitWidth(m_txtTitle, kHeadlineRoom);
    m_txtDesc->setFontSize(kTaskSize);
    const int progress = KaCardGame::getInstance()->getTaskCompleteCount(theme);
    m_txtDesc->setString(task.getDesc() + ": " + CSkinTask::progressText(progress, task.threshold));
    fitWidth(m_txtDesc, kTaskRoom);
    // The animation's starting state: closed lock, empty bar. update() carries on from here.
    m_imgUnLock->setVisible(false);
    m_imgLock->setVisible(true);
    m_progress = 0;
    m_lbUnlock->setPercent(0.f);
    scheduleUpdate();
}

void UnlockThemeDialog::update(double /*dt*/) {
    // With 2 percent a frame, the 50th call sets 100 and returns; the 51st finds 100 and goes on
    // to the lock, so the shake starts one frame after the bar is full.
    if (m_progress < 100) {
        m_progress += kFillPerFrame;
        m_lbUnlock->setPercent(static_cast<float>(m_progress));
        return;
    }
    // Without this, each later frame would start another shake.
    unscheduleUpdate();
    shakeLock();
}

void UnlockThemeDialog::shakeLock() {
    // The shaking lock is the action's target; the open one, a sibling, is held.
    engine::ImageView* lock = m_imgLock;
    const engine::RefPtr<engine::ImageView> openLock(m_imgUnLock);
    // 0.6 s in all, then the lock opens.
    m_imgLock->runAction(engine::Sequence::create({
        engine::RotateTo::create(0.1f, 15.f),
        engine::RotateTo::create(0.14f, -15.f),
        engine::RotateTo::create(0.14f, 10.f),
        engine::RotateTo::create(0.14f, -10.f),
        engine::RotateTo::create(0.08f, 0.f),
        engine::CallFunc::create([lock, openLock] {
            // Reached after 0.1 + 3 × 0.14 + 0.08 = 0.6 s, with the lock turned back to 0 degrees.
            lock->setVisible(false);
            openLock->setVisible(true);
        }),
    }));
}

// "Use this deck" under the play icon, which moves up to make room.
void UnlockThemeDialog::labelPlayButton() {
    constexpr float kIconRaise = 14.f;
    constexpr float kLabelY = 30.f;
    constexpr float kLabelSize = 26.f;
    // The icon is optional: if the button has no such child, the label is still added.
    if (engine::Node* icon = m_mBtnPlay->getChildByName("imgIcon")) {
        icon->setPositionY(icon->getPositionY() + kIconRaise);
        icon->setScale(icon->getScale() * 0.8f);
    }
    engine::Text* label =
        engine::Text::create(text("UNLOCK_DECK_USE"), "fonts/DejaVuSans-Bold.ttf", kLabelSize);
    label->setName("txtPlayLabel");
    label->setTextColor(engine::Color4B::WHITE);
    // In the button's own coordinates, since the label becomes its child.
    label->setPosition(m_mBtnPlay->getContentSize().width / 2.f, kLabelY);
    m_mBtnPlay->addChild(label);
}
