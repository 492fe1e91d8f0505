#pragma once

#include "ui/KeyTarget.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

#include <string>

namespace engine {
class Layout;
class Text;
} // namespace engine

// The settings screen over the menu or the pause screen, built in code (SettingRows): switch
// rows for the sound ("btnSound"), high-contrast numbers ("btnContrast"), speech ("btnSpeech")
// and reduced motion ("btnMotion"); segmented rows for the animation speed ("panSpeed" with
// "btnSpeed100", "btnSpeed150", "btnSpeed200") and the language ("panLanguage" with
// "btnLanguageAuto", "btnLanguageEn", "btnLanguagePt", "btnLanguageEs"); and "btnReset", which
// asks first ("panConfirm" with "btnResetYes" and "btnResetNo"). Every row and segment is a
// widget of its own, so keys and a pad reach each. Each choice is stored at once and applied to
// the screens on show.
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
    engine::Node* m_panSpeed = nullptr;
    engine::Layout* m_btnContrast = nullptr;
    engine::Node* m_panLanguage = nullptr;
    engine::Layout* m_btnSpeech = nullptr;
    engine::Layout* m_btnMotion = nullptr;
    engine::Layout* m_btnReset = nullptr;
    engine::Layout* m_btnBack = nullptr;
    engine::Layout* m_confirm = nullptr;
};
