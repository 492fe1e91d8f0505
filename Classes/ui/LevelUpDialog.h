#pragma once

#include "ui/DialogFrame.h"

// Congratulates the player on a new level; closing it from level 5 on asks for an interstitial.
class LevelUpDialog : public DialogFrame {
public:
    // From this level on, closing the dialog asks for an interstitial advertisement.
    static constexpr int kAdvertLevel = 5;

    static LevelUpDialog* create();
    bool init() override;
    ~LevelUpDialog() override;

protected:
    void onClosed() override;
    // "Level up: level 5. You reached a new level…"
    std::string spokenOpening() const override;

    engine::Text* m_txtDesc2 = nullptr;
    int m_level = 0; // the level reached, as shown
};
