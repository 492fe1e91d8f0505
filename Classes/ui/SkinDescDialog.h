#pragma once

#include "ui/DialogFrame.h"

namespace engine {
class Layout;
class LoadingBar;
} // namespace engine

// Tells the player how to earn a locked theme: deck picture, the deck's name as the title, the
// task's sentence under it ("txtTask"), progress as text and bar. Opened by the skins screen over
// its grid.
class SkinDescDialog : public DialogFrame {
public:
    static SkinDescDialog* create();
    bool init() override;
    ~SkinDescDialog() override;

    void setTheme(CardTheme theme) override;
    // Fills the dialog for theme 0 … 9.
    void setSkinId(int theme);

protected:
    bool openedByPlayer() const override { return true; }

    engine::Layout* m_mPanBg = nullptr;
    engine::ImageView* m_imgCard = nullptr;
    engine::ImageView* m_imgBarBg = nullptr;
    engine::LoadingBar* m_lbUnlock = nullptr;
    engine::Text* m_txtTask = nullptr; // made here: the scene file has no line for it
};
