#pragma once

#include "card/CTheme.h"
#include "ui/WidgetFinder.h"

#include "engine/ui/Widget.h"

#include <array>
#include <string>

namespace engine {
class ImageView;
class Layout;
} // namespace engine

// The widgets the title screen and the pause screen share: the backdrop "mPanBg" and, in
// "mPan", the buttons "mBtnPlay", "mBtnSkin" and "mBtnRestart" with their coloured backings
// and the sound switch "imgSound". The owning layer keeps what its buttons do.
class MenuPanel {
public:
    using TouchHandler = engine::Widget::TouchCallback;

    struct Tags {
        int play;
        int skin;
        int restart;
        int sound;
    };

    // Finds and wires the widgets below `root`: the three buttons report to `onButton`, the
    // sound switch to `onSound`. Returns "mPan" for the layer's own widgets.
    engine::Widget* bind(WidgetFinder& finder, engine::Node* root, const Tags& tags,
                         const TouchHandler& onButton, const TouchHandler& onSound);

    // A short label under each button's icon (the icon moves up to make room), "txtLabel" in
    // each button, from the language keys given.
    void addLabels(const char* playKey, const char* skinKey, const char* restartKey);
    // The labels of addLabels again, in the current language.
    void relabel();

    // Colours the shared widgets: backdrop 0, sound switch 1, the backings 2, 3 and 4.
    void setTheme(const CTheme& palette);
    // The sound switch touched: on ended it flips the sound, clicks and shows the new state.
    void soundTouched(engine::TouchEventType type);
    // Shows the sound switch's icon for the current sound state.
    void updateSoundStatus();
    // "mBtnPlay", where the keys' focus starts.
    engine::Widget* playButton() const { return m_buttons[0]; }

private:
    std::array<std::string, 3> m_labelKeys;
    engine::Layout* m_mPanBg = nullptr;
    engine::ImageView* m_mImgPlayBg = nullptr;
    engine::ImageView* m_mImgSkinBg = nullptr;
    engine::ImageView* m_mImgRestartBg = nullptr;
    engine::ImageView* m_imgSound = nullptr;
    engine::Widget* m_buttons[3] = {nullptr, nullptr, nullptr};
};
