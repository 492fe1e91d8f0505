#pragma once

// The play screen's hint control: a small round button with a light bulb just above the help
// button, and the light it puts on the best move's target for 1.5 s.
#include "engine/base/Color.h"

#include <functional>

namespace engine {
class ImageView;
class Node;
} // namespace engine

class HintButton {
public:
    static constexpr float kSeconds = 1.5f;

    // Makes the button ("btnHint") and its bulb in `panel`, just above `help`; `onTap` runs when
    // a touch ends on the button.
    void build(engine::Node* panel, const engine::Node* help, std::function<void()> onTap);
    void setColor(const engine::Color3B& colour);

    // Turns `light` on for `move` and off again after kSeconds, timed on `host`; a light still on
    // is put out first.
    void show(int move, std::function<void(bool on)> light, engine::Node* host);
    void putOut();
    // The move now lit, −1 for none.
    int move() const { return m_move; }

private:
    static constexpr int kTimerTag = 7003;

    engine::ImageView* m_button = nullptr; // owned by the panel
    engine::Node* m_host = nullptr;
    std::function<void(bool)> m_light;
    int m_move = -1;
};
