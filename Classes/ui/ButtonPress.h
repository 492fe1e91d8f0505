#pragma once

#include "engine/ui/Widget.h"

// The press feedback every button of the game shares: on touch began the click
// ("button.mp3") and a shrink to 0.85, back to 1.0 on ended or cancelled.
class ButtonPress {
public:
    static constexpr float kPressedScale = 0.85f;

    // Applies the feedback for `type` to `sender`; true when the touch ended on it (act now).
    static bool feedback(engine::Ref* sender, engine::TouchEventType type);
    // The click alone, through the sound switch.
    static void playClick();
};
