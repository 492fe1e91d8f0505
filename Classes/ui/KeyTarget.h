#pragma once

#include <string>

// A screen, dialog or layer that takes the keyboard while it is the topmost one on screen.
// Escape closes the topmost (a question answers no) and, when none takes it, raises the exit
// request; Return presses the topmost's default button; other keys go to it as well.
class KeyTarget {
public:
    virtual ~KeyTarget() = default;
    // Escape: closes this (answers no); false to raise the exit request instead.
    virtual bool onBackKey() = 0;
    // Return: presses the default button; false when there is none.
    virtual bool onReturnKey() = 0;
    // Any other key, by its name with modifiers ("d", "ctrl+z"); false when not taken.
    virtual bool onOtherKey(const std::string& /*key*/) { return false; }

    // The topmost visible key target of the running scene (drawing order reversed), or null.
    static KeyTarget* topmost();
    // Gives `key` to the topmost target as above; true when something took it. Set as the
    // platform's key handler by the game's hub.
    // A pad's button ("pad-a") arrives as the key that does the same ("return").
    static bool route(const std::string& key);
    // The key a pad button stands for; any other name comes back as it is.
    static std::string keyOfPadButton(const std::string& button);
};
