#pragma once

#include "ui/KeyTarget.h"
#include "ui/WidgetFinder.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

// The confirmation the app side's exit request opens on the running scene: yes ends the
// engine, no and close remove the layer. Its scene file is 640 wide; its texts come from the
// language files and its board, texts and close ring take the current deck's palette.
class ExitLayer : public engine::Layer, public KeyTarget {
public:
    // Width of the message folder's layouts (the game's own are 750).
    static constexpr float kLayoutWidth = 640.f;
    // Above every screen, dialog and notice.
    static constexpr int kZOrder = 9999;

    // Null when init fails.
    static ExitLayer* create();
    // Adds a new one to the running scene at z-order 9999, unless one is there already (one
    // question at a time, however often the request comes).
    static void open();
    bool init() override;
    // Says the screen's name and what it shows as it opens.
    void onEnter() override;
    ~ExitLayer() override;

    // Escape and Return both answer no.
    bool onBackKey() override;
    bool onReturnKey() override;
    engine::Widget* mainButton() const override { return m_btnNo; }

private:
    WidgetFinder m_finder;
    engine::Widget* m_btnNo = nullptr;
};
