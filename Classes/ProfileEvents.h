#pragma once

#include "card/CTheme.h"
#include "card/CardNum.h"

#include "engine/base/Signal.h"

// What the profile (KaCardGame) tells the screens: it raises these and knows no screen; a
// screen connects while it lives and keeps the connections as members, so none is called after
// it goes. Each is raised at the moment the profile called the registered screen before, and a
// screen acts only while it is the one registered with the profile, so the same screen sees the
// same calls in the same order.
struct ProfileEvents {
    // The listeners' orders: an event that several screens hear reaches them in this order.
    enum Order : int { kPlayScreen = 0, kMenu = 1, kPause = 2 };

    engine::Signal<> restarted;             // restart(): the play screen starts a new game
    engine::Signal<CardNum> cardUnlocked;   // levels 2, 3 and 4 bring the undo, wild and bomb cards
    engine::Signal<int> levelUp;            // any other new level (the level reached)
    engine::Signal<int> themeUnlocked;      // a deck whose task was met while scoring
    engine::Signal<int> undoCountChanged;   // addUndo (the new count)
    engine::Signal<CardTheme> themeChanged; // setCardTheme, once the theme is stored
    engine::Signal<> videoRewardGranted;    // notifyVideoAdSucc: an undo added, a notice to show
    engine::Signal<> ratePromptDue;         // newGame: time to ask for a rating (GameUtils::popRate)

    // Raised by a screen for the ones above it, which it does not include (the profile knows
    // which screens are registered, so its events reach them):
    engine::Signal<> settingsChanged; // the settings screen changed a setting: the screens apply it
    engine::Signal<> leavingGame;     // the pause layer goes home: the play screen stores the game
};
