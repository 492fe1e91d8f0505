#pragma once

#include "ui/DialogFrame.h"

// Announces that a special card kind (undo at level 2, wild at 3, bomb at 4) joins the deal.
class UnlockCardDialog : public DialogFrame {
public:
    static UnlockCardDialog* create();
    bool init() override;
    ~UnlockCardDialog() override;

    // Kinds 14, 15 and 16 get their description and picture; every kind gets the title.
    void setCard(int kind);

protected:
    engine::ImageView* m_imgCard = nullptr;
};
