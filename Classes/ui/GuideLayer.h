#pragma once

#include "ui/DialogFrame.h"

#include <array>

// The first-play guide: one page of three texts, shown at every game start until the player
// has scored once.
class GuideLayer : public DialogFrame {
public:
    static GuideLayer* create();
    bool init() override;
    ~GuideLayer() override;

protected:
    std::array<engine::Text*, 3> m_txtDialog{};
};
