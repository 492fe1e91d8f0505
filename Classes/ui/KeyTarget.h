#pragma once

#include "ui/FocusList.h"

#include <string>

namespace engine {
class Node;
class Widget;
} // namespace engine

// A screen, dialog or layer that takes the keyboard while it is the topmost one on screen.
// Escape closes the topmost (a question answers no) and, when none takes it, raises the exit
// request; Return presses the topmost's default button; other keys go to it as well.
// Each target owns the focus that Tab and the arrows walk over its buttons (FocusList); once
// its ring shows, Return and Space press the focused button instead of the default one.
class KeyTarget : public FocusOwner {
public:
    KeyTarget() : m_focus(*this) {}
    KeyTarget(const KeyTarget&) = delete;
    KeyTarget& operator=(const KeyTarget&) = delete;
    virtual ~KeyTarget() = default;
    // Escape: closes this (answers no); false to raise the exit request instead.
    virtual bool onBackKey() = 0;
    // Return: presses the default button; false when there is none.
    virtual bool onReturnKey() = 0;
    // Any other key, by its name with modifiers ("d", "ctrl+z"); false when not taken.
    virtual bool onOtherKey(const std::string& /*key*/) { return false; }

    // The focus's questions (FocusOwner): mainButton, the button the focus starts on and the one
    // Return presses (null: the first in reading order); focusRoot, where the focus walks (null
    // for this target's own node; a question shown inside the screen keeps the focus inside it);
    // isFocusable, whether a button below the focus root takes the focus.
    // Whether a walking or pressing key goes to the focus (Tab, Shift+Tab, the arrows, Return,
    // Space): the play screen keeps its arrows and Space.
    virtual bool takesFocusKey(const std::string& /*key*/) const { return true; }
    // What is said when `widget` gets the focus: "Play, button"; a switch says its state.
    std::string spokenFocus(const engine::Widget& widget) const override;

    FocusList& focus() override { return m_focus; }
    const FocusList& focus() const override { return m_focus; }

    // The topmost visible key target of the running scene (drawing order reversed), or null.
    static KeyTarget* topmost();
    // Gives `key` to the topmost target as above; true when something took it. Set as the
    // platform's key handler by the game context (GameContext).
    // A pad's button ("pad-a") arrives as the key that does the same ("return").
    static bool route(const std::string& key);
    // The key a pad button stands for; any other name comes back as it is.
    static std::string keyOfPadButton(const std::string& button);

private:
    FocusList m_focus;
};
