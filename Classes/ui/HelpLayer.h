#pragma once

#include "ui/DialogFrame.h"

// The help page opened from the play screen's logo: all its content is the scene file's.
class HelpLayer : public DialogFrame {
public:
    static HelpLayer* create();
    bool init() override;
    ~HelpLayer() override;
};
