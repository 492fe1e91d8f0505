#pragma once

#include "ui/DialogFrame.h"

// Tells the player that an undo card has been earned (a video reward outside play).
class NotifyDialog : public DialogFrame {
public:
    // Autoreleased; the caller adds it to a parent. Null when init fails.
    static NotifyDialog* create();
    // Presents a new one on `screen` above everything there (the video reward's notice).
    static void presentOn(engine::Node* screen);
    bool init() override;
    ~NotifyDialog() override;

protected:
    engine::ImageView* m_imgCard = nullptr;
};
