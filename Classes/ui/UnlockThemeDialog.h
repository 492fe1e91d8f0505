#pragma once

#include "ui/DialogFrame.h"

namespace engine {
class LoadingBar;
}

// Tells the player that a theme's task has just been met: a headline, the task with its count,
// a bar that fills, the lock shaken open, and a labelled button that switches to the new theme
// at once.
class UnlockThemeDialog : public DialogFrame {
public:
    static constexpr int kPlayTag = 1000;
    static constexpr int kCloseTag = 1001;
    // The bar fills by this many percent per frame, so it is full on the 50th frame.
    static constexpr int kFillPerFrame = 2;

    static UnlockThemeDialog* create();
    bool init() override;
    ~UnlockThemeDialog() override;

    void setTheme(CardTheme theme) override;
    void btnTouched(engine::Ref* sender, engine::TouchEventType type) override;
    // Fills the dialog for `theme` and starts the bar.
    void setUnlockId(int theme);
    // One frame of the bar; dt is not used (the bar moves per frame).
    void update(double dt) override;

    int getProgress() const { return m_progress; }
    CardTheme getUnlockId() const { return m_unlockTheme; }

protected:
    // The lock's shake (0.6 s), after which the open lock shows.
    void shakeLock();
    void labelPlayButton();

    engine::ImageView* m_imgTheme = nullptr;
    engine::ImageView* m_mImgPlayBg = nullptr;
    engine::ImageView* m_imgBarBg = nullptr;
    engine::ImageView* m_imgLock = nullptr;
    engine::ImageView* m_imgUnLock = nullptr;
    engine::LoadingBar* m_lbUnlock = nullptr;
    engine::Widget* m_mBtnPlay = nullptr;
    int m_progress = 0;
    CardTheme m_unlockTheme = 0;
};
