#pragma once

namespace engine {

// Services that only some platforms offer: advertisements, rewarded videos and the app store
// (rating and store pages). Screens ask before they show anything that would use one, so that
// nothing that looks pressable does nothing.
enum class PlatformService { ADS, VIDEO, STORE };

// Whether the platform offers `service`. They all come from the app's Java side: present where
// a Java VM runs the game (the phone), absent on the desktop and in the browser, unless set.
bool hasPlatformService(PlatformService service);
// Overrides the answer for one service (tests; a platform that knows better).
void setPlatformService(PlatformService service, bool available);
// Back to the platform's own answers (the keyboard's included).
void resetPlatformServices();

// Whether the player has a keyboard to play with: the desktop and the browser (no Java side),
// not the phone, unless set.
bool hasKeyboard();
void setHasKeyboard(bool available);

} // namespace engine
