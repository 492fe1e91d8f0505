#pragma once

#include "ui/KeyTarget.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

#include <string>

namespace engine {
class Layout;
class Text;
} // namespace engine

// The settings screen over the menu or the pause screen, built in code: the sound switch
// ("btnSound"), the animation speed ("btnSpeed", 1x / 1.5x / 2x), high-contrast numbers
// ("btnContrast"), the language ("btnLanguage": automatic, English, Portuguese, Spanish),
// speech ("btnSpeech"), reduced motion ("btnMotion") and "btnReset", which asks first
// ("panConfirm" with "btnResetYes" and "btnResetNo"). Each choice is stored at once and applied
// to the screens on show.
class SettingsLayer : public engine::Layer, public KeyTarget {
public:
    static SettingsLayer* create();
    bool init() override;
    // Says the screen's name and what it shows as it opens.
    void onEnter() override;
    // Escape and Return: back (from the reset question: keep the progress).
    bool onBackKey() override;
    bool onReturnKey() override { return onBackKey(); }
    engine::Widget* mainButton() const override;
    // The reset question keeps the focus while it is open.
    engine::Node* focusRoot() const override;
    // The rows that turn something on or off say so: "Sound: on, switch".
    std::string spokenFocus(const engine::Widget& widget) const override;

    // The labels in the current language with the current choices.
    void refreshTexts();
    bool isConfirming() const { return m_confirm != nullptr; }

    // Applies the settings to the live screens: the play screen's action speed, its cards'
    // numbers, and every text of the menu, the pause screen and the play screen.
    static void applyToScreens();
    // "1x", "1.5x", "2x".
    static std::string speedText(int percent);

private:
    void buttonTouched(engine::Ref* sender, engine::TouchEventType type);
    void askReset();
    void closeConfirm();
    void reset();

    engine::Node* m_root = nullptr;
    engine::Text* m_txtTitle = nullptr;
    engine::Layout* m_btnSound = nullptr;
    engine::Layout* m_btnSpeed = nullptr;
    engine::Layout* m_btnContrast = nullptr;
    engine::Layout* m_btnLanguage = nullptr;
    engine::Layout* m_btnSpeech = nullptr;
    engine::Layout* m_btnMotion = nullptr;
    engine::Layout* m_btnReset = nullptr;
    engine::Layout* m_btnBack = nullptr;
    engine::Layout* m_confirm = nullptr;
};
