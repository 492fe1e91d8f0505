#include "engine/app/Gamepads.h"

#include "engine/base/Log.h"

#include <SDL.h>

#include <algorithm>
#include <map>

namespace engine {

namespace {

// A stick counts as pushed past half way and as back in the middle below a quarter, so a
// thumb resting near the threshold does not repeat the press.
constexpr int kStickPressed = 16384;
constexpr int kStickReleased = 8192;

struct ButtonName {
    SDL_GameControllerButton button;
    std::string_view name;
};
constexpr ButtonName kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, "a"},
    {SDL_CONTROLLER_BUTTON_B, "b"},
    {SDL_CONTROLLER_BUTTON_X, "x"},
    {SDL_CONTROLLER_BUTTON_Y, "y"},
    {SDL_CONTROLLER_BUTTON_START, "start"},
    {SDL_CONTROLLER_BUTTON_BACK, "back"},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, "up"},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "down"},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "left"},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "right"},
};

std::string_view nameOf(Uint8 button) {
    for (const ButtonName& entry : kButtons) {
        if (entry.button == button) {
            return entry.name;
        }
    }
    return {};
}

// -1, 0 or +1 for an axis value, keeping the last side until the stick is back in the middle.
int stickSide(int value, int last) {
    if (value >= kStickPressed) {
        return 1;
    }
    if (value <= -kStickPressed) {
        return -1;
    }
    return std::abs(value) < kStickReleased ? 0 : last;
}

} // namespace

struct Gamepads::Impl {
    bool started = false;
    // Open pads by joystick instance id; the x and y sides of each one's left stick.
    struct Pad {
        SDL_GameController* controller = nullptr;
        int stickX = 0;
        int stickY = 0;
    };
    std::map<SDL_JoystickID, Pad> pads;
    SDL_Joystick* virtualJoystick = nullptr;

    void open(int deviceIndex) {
        SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
        if (controller == nullptr) {
            logWarning("Gamepads: cannot open pad %d: %s", deviceIndex, SDL_GetError());
            return;
        }
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        if (pads.count(id) != 0) {
            SDL_GameControllerClose(controller); // already open: SDL counts the second open
            return;
        }
        pads[id].controller = controller;
        const char* name = SDL_GameControllerName(controller);
        log("Gamepads: %s connected", name != nullptr ? name : "a pad");
    }
    void close(SDL_JoystickID id) {
        const auto found = pads.find(id);
        if (found == pads.end()) {
            return;
        }
        SDL_GameControllerClose(found->second.controller);
        pads.erase(found);
        log("Gamepads: a pad went away");
    }
    std::string stick(const SDL_ControllerAxisEvent& event) {
        const auto found = pads.find(event.which);
        if (found == pads.end()) {
            return {};
        }
        Pad& pad = found->second;
        const bool horizontal = event.axis == SDL_CONTROLLER_AXIS_LEFTX;
        if (!horizontal && event.axis != SDL_CONTROLLER_AXIS_LEFTY) {
            return {};
        }
        int& side = horizontal ? pad.stickX : pad.stickY;
        const int now = stickSide(event.value, side);
        const bool pressed = now != 0 && now != side;
        side = now;
        if (!pressed) {
            return {};
        }
        // SDL's y axis points down.
        if (horizontal) {
            return now > 0 ? "right" : "left";
        }
        return now > 0 ? "down" : "up";
    }
};

bool Gamepads::isButtonName(std::string_view name) {
    return std::find(kButtonNames.begin(), kButtonNames.end(), name) != kButtonNames.end();
}

Gamepads::Gamepads() : m_impl(std::make_unique<Impl>()) {}

Gamepads::~Gamepads() = default;

bool Gamepads::start() {
    if (m_impl->started) {
        return true;
    }
    // A pad is heard while the window has no focus too: a player on a TV box, a test's window.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        logWarning("Gamepads: no game controller support (%s); the game plays without pads", SDL_GetError());
        return false;
    }
    m_impl->started = true;
    return true;
}

std::string Gamepads::handleEvent(const void* sdlEvent) {
    const SDL_Event& event = *static_cast<const SDL_Event*>(sdlEvent);
    Impl& m = *m_impl;
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        m.open(event.cdevice.which);
        return {};
    case SDL_CONTROLLERDEVICEREMOVED:
        m.close(event.cdevice.which);
        return {};
    case SDL_CONTROLLERBUTTONDOWN:
        if (m.pads.count(event.cbutton.which) != 0) {
            return std::string(nameOf(event.cbutton.button));
        }
        return {};
    case SDL_CONTROLLERAXISMOTION:
        return m.stick(event.caxis);
    default:
        return {};
    }
}

int Gamepads::count() const {
    return static_cast<int>(m_impl->pads.size());
}

bool Gamepads::connectVirtual() {
    Impl& m = *m_impl;
    if (m.virtualJoystick != nullptr) {
        return true;
    }
    if (!start()) {
        return false;
    }
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "ka2048 virtual pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
        logWarning("Gamepads: cannot attach the virtual pad: %s", SDL_GetError());
        return false;
    }
    // The joystick is held open here to set its buttons; the pad the game reads is opened by
    // the plug-in event like any other.
    m.virtualJoystick = SDL_JoystickOpen(index);
    if (m.virtualJoystick == nullptr) {
        logWarning("Gamepads: cannot open the virtual pad: %s", SDL_GetError());
        SDL_JoystickDetachVirtual(index);
        return false;
    }
    return true;
}

void Gamepads::disconnectVirtual() {
    Impl& m = *m_impl;
    if (m.virtualJoystick == nullptr) {
        return;
    }
    // Detached by its device index now: pads plugged in since may have moved it.
    const SDL_JoystickID id = SDL_JoystickInstanceID(m.virtualJoystick);
    SDL_JoystickClose(m.virtualJoystick);
    m.virtualJoystick = nullptr;
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (SDL_JoystickGetDeviceInstanceID(index) == id) {
            SDL_JoystickDetachVirtual(index);
            break;
        }
    }
}

bool Gamepads::isVirtualConnected() const {
    return m_impl->virtualJoystick != nullptr;
}

bool Gamepads::setVirtualButton(std::string_view name, bool pressed) {
    Impl& m = *m_impl;
    if (m.virtualJoystick == nullptr) {
        return false;
    }
    for (const ButtonName& entry : kButtons) {
        if (entry.name == name) {
            return SDL_JoystickSetVirtualButton(m.virtualJoystick, entry.button, pressed ? 1 : 0) == 0;
        }
    }
    return false;
}

void Gamepads::closeAll() {
    Impl& m = *m_impl;
    for (auto& [id, pad] : m.pads) {
        SDL_GameControllerClose(pad.controller);
    }
    m.pads.clear();
    disconnectVirtual();
    if (m.started) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        m.started = false;
    }
}

} // namespace engine
