#include "ui/KeyTarget.h"

#include "GameUtils.h"
#include "XSoundEngine.h"
#include "game/Spoken.h"
#include "ui/ScreenOpeners.h"

#include "engine/app/Engine.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TouchDispatcher.h"
#include "engine/ui/Widget.h"

#include <vector>

namespace {

// A pad's buttons are the keys that do the same on every screen: A presses or places, B goes
// back, X discards, Y undoes, Start pauses, Back shows the hint, the D-pad and stick move.
struct PadKey {
    const char* button;
    const char* key;
};
constexpr PadKey kPadKeys[] = {
    {"pad-a", "return"},  {"pad-b", "escape"},    {"pad-x", "d"},   {"pad-y", "u"},
    {"pad-start", "p"},   {"pad-back", "h"},      {"pad-up", "up"}, {"pad-down", "down"},
    {"pad-left", "left"}, {"pad-right", "right"},
};

} // namespace

std::string KeyTarget::keyOfPadButton(const std::string& button) {
    for (const PadKey& entry : kPadKeys) {
        if (button == entry.button) {
            return entry.key;
        }
    }
    return button;
}

// Every owner of a focus is a key target.
KeyTarget* KeyTarget::topmost() {
    return dynamic_cast<KeyTarget*>(FocusList::topmostOwner());
}

bool KeyTarget::route(const std::string& pressed) {
    const std::string key = keyOfPadButton(pressed);
    if (engine::Engine* context = engine::Engine::current()) {
        context->touches().keysUsed(); // the next screen shows its focus at once
    }
    KeyTarget* top = topmost();
    if (key == "escape") {
        if (top == nullptr || !top->onBackKey()) {
            screenopeners::requestExit(); // GameUtils::exitGame
        }
        return true;
    }
    if (top != nullptr && top->takesFocusKey(key) && top->focus().handleKey(key)) {
        return true;
    }
    if (key == "return") {
        return top != nullptr && top->onReturnKey();
    }
    return top != nullptr && top->onOtherKey(key);
}

std::string KeyTarget::spokenFocus(const engine::Widget& widget) const {
    // The sound switch of the menu and the pause screen is a picture.
    if (widget.getName() == "imgSound") {
        return spoken::toggle(GameUtils::getInstance()->i18N("SET_SOUND"),
                              XSoundEngine::getInstance()->isSounedEnable());
    }
    const std::string label = FocusList::labelOf(widget);
    return spoken::button(label.empty() ? widget.getName() : label);
}
