#pragma once

#include <string>

// The player's settings beyond the sound switch, each under its own key and stored the moment it
// changes: the play screen's animation speed, high-contrast card numbers, the language, the
// window's fullscreen and speech.
namespace gamesettings {

// The speeds offered, in percent of the written timings.
inline constexpr int kSpeeds[] = {100, 150, 200};

// 100, 150 or 200; anything else stored reads 100.
int speedPercent();
void setSpeedPercent(int percent);
// The next speed after the current one, round the list.
int nextSpeed(int percent);

bool highContrast();
void setHighContrast(bool on);

// "" (the device's language), "en", "pt" or "es"; anything else stored reads "".
std::string language();
void setLanguage(const std::string& code);
// The next choice after `code`, round the list "", en, pt, es.
std::string nextLanguage(const std::string& code);

// The desktop window fills the screen (F11 and Alt+Return toggle it).
bool fullscreen();
void setFullscreen(bool on);

// No shakes, flips, particles, pops or rolling numbers (off by default).
bool reducedMotion();
void setReducedMotion(bool on);
// Hands the stored setting, or the platform's own preference, to the engine.
void applyReducedMotion();

// The game says what happens and what has the focus (off by default).
bool speech();
void setSpeech(bool on);

} // namespace gamesettings
