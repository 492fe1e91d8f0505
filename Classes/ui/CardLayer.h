#pragma once

#include "ui/DialogFrame.h"

// The special-card tutorial: picture, title and description of the undo, wild or bomb card,
// shown the first time one turns up in the deal.
class CardLayer : public DialogFrame {
public:
    static CardLayer* create();
    bool init() override;
    ~CardLayer() override;

    void setTheme(CardTheme theme) override;
    // Kinds 14 (undo), 15 (wild) and 16 (bomb); any other kind keeps the scene file's page.
    void setCard(int kind);

protected:
    engine::ImageView* m_imgTitileBg = nullptr;
    engine::ImageView* m_imgTitleBoard = nullptr;
    engine::ImageView* m_imgCard = nullptr;
};
