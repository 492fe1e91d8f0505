#pragma once

#include "ui/DialogFrame.h"

// The help page opened from the play screen's logo: the scene file's pictures and, where there
// is a keyboard, the keys to play with.
class HelpLayer : public DialogFrame {
public:
    static HelpLayer* create();
    bool init() override;
    ~HelpLayer() override;

private:
    void addKeyList();
};
