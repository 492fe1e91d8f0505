#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// The game controllers SDL's controller layer knows (its built-in mappings and
// SDL_GAMECONTROLLERCONFIG), opened as they are plugged in and closed as they go, while the
// game runs. Their buttons, the D-pad and the left stick come out as button names: "a", "b",
// "x", "y", "start", "back", "up", "down", "left", "right". Also a virtual pad that scripts
// press (connected on first use), so a script and a recording cover pads as a real one.
class Gamepads {
public:
    static constexpr std::array<std::string_view, 10> kButtonNames = {"a",    "b",  "x",    "y",    "start",
                                                                      "back", "up", "down", "left", "right"};
    static bool isButtonName(std::string_view name);

    Gamepads();
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Starts SDL's controller layer once SDL's video is up; false (logged) when it cannot start,
    // then the game plays on without pads.
    [[nodiscard]] bool start();
    // An SDL event: opens or closes a pad, or reads a press. The name of the button just pressed
    // (a stick pushed past half way counts as its direction's press), else empty.
    std::string handleEvent(const void* sdlEvent);
    // Pads open now, the virtual one included once connected.
    int count() const;
    // The virtual pad: attached and opened on first use; SDL reports it as plugged in with the
    // next events, so a press should wait a frame after connecting.
    [[nodiscard]] bool connectVirtual();
    bool isVirtualConnected() const;
    // Unplugs the virtual pad (SDL reports it gone with the next events).
    void disconnectVirtual();
    // Holds or lets go a button of the virtual pad; seen with the next events. False for a name
    // that is not a button or when no virtual pad is connected.
    [[nodiscard]] bool setVirtualButton(std::string_view name, bool pressed);
    // Closes every pad and detaches the virtual one (before SDL quits).
    void closeAll();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
