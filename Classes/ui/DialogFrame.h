#pragma once

#include "card/CTheme.h"
#include "ui/KeyTarget.h"
#include "ui/WidgetFinder.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

#include <cstddef>
#include <string>

namespace engine {
class ImageView;
class Text;
} // namespace engine

// The frame every dialog shares: its own scene file placed on the screen (raised 100 on tall
// screens), a panel with a board, texts and a close button, colours from the current theme,
// and removal of itself when the close button is released. Widget pointers are non-owning:
// the dialog's node tree owns the widgets.
class DialogFrame : public engine::Layer, public KeyTarget {
public:
    // Tall screens lift every dialog by this much (design units).
    static constexpr float kTallRaise = 100.f;

    ~DialogFrame() override;

    // Handler of "mPanClose" and of every further button a dialog binds.
    virtual void btnTouched(engine::Ref* sender, engine::TouchEventType type);
    // Default colours: palette 0 on the close ring and on the board, where the dialog has one.
    virtual void setTheme(CardTheme theme);

    // One dialog at a time on a screen: shows `dialog` on `parent` at `z` now when no other
    // dialog presented there shows or waits, else keeps it until those before it have closed.
    // A waiting dialog whose parent has left the screen by then is dropped.
    static void present(engine::Node* parent, DialogFrame* dialog, int z);
    // The dialog presented last among those on screen, null when none.
    static DialogFrame* showing();
    // Dialogs waiting for the one on screen.
    static std::size_t waitingCount();

    // Escape and Return both press the close button (the dialogs' continue button).
    bool onBackKey() override;
    bool onReturnKey() override;
    engine::Widget* mainButton() const override { return m_panClose; }

    // Says what the dialog shows as it opens (see spokenOpening).
    void onEnter() override;

    engine::Node* getRoot() const { return m_root; }
    engine::Widget* getCloseButton() const { return m_panClose; }

protected:
    DialogFrame() = default;
    // Base layer, scene file, centring and the tall-screen raise; false only when the base
    // layer fails. A file that cannot be loaded leaves an empty dialog (logged).
    [[nodiscard]] bool initFrame(const std::string& sceneFile);
    // Finds "mPanClose" under `panel`, binds btnTouched to it and finds its three images.
    void bindClose(engine::Node* panel);
    // Binds btnTouched to another button of the dialog.
    void bindButton(engine::Widget* button);
    // A released button other than the close button; nothing by default.
    virtual void onButtonReleased(engine::Widget* sender);
    // The sentence said as the dialog opens: its texts in reading order, buttons left out.
    virtual std::string spokenOpening() const;
    // Whether the player opened the dialog (what is being said is then stale) rather than the
    // game after a move; the game's own by default.
    virtual bool openedByPlayer() const { return false; }
    // Runs right after the close button has removed the dialog.
    virtual void onClosed() {}
    // Removes the dialog from its parent, then runs onClosed, then shows the next waiting dialog.
    void closeDialog();
    // The language table's text for `key` ("" when missing).
    static std::string text(const std::string& key);

    template <class T> T* find(engine::Node* parent, const std::string& name) {
        return m_finder.find<T>(parent, name);
    }

    WidgetFinder m_finder;
    engine::Node* m_root = nullptr;
    engine::Node* m_pan = nullptr;
    engine::ImageView* m_imgDialogBg = nullptr;
    engine::ImageView* m_imgDialogBoard = nullptr;
    engine::Text* m_txtTitle = nullptr;
    engine::Text* m_txtDesc = nullptr;
    engine::Widget* m_panClose = nullptr;
    engine::ImageView* m_imgCloseRing = nullptr;
    engine::ImageView* m_imgCloseBg = nullptr;
    engine::ImageView* m_imgClose = nullptr;
};

// The create() every dialog shares: new, init, autorelease; null (and destroyed) when init fails.
template <class T> T* createDialog() {
    auto* dialog = new T();
    if (!dialog->init()) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}
