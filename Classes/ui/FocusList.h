#pragma once

#include "engine/base/Geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Node;
class Widget;
} // namespace engine

class FocusList;

// What a focus asks of the screen or dialog that owns it: a KeyTarget (ui/KeyTarget.h), the only
// kind of owner, which says more about each of these.
class FocusOwner {
public:
    // The button the focus starts on; null: the first in reading order.
    virtual engine::Widget* mainButton() const { return nullptr; }
    // Where the focus walks: null for the owner's own node.
    virtual engine::Node* focusRoot() const { return nullptr; }
    // Whether a button below the focus root takes the focus.
    virtual bool isFocusable(const engine::Widget& /*widget*/) const { return true; }
    // What is said when `widget` gets the focus.
    virtual std::string spokenFocus(const engine::Widget& widget) const = 0;
    virtual FocusList& focus() = 0;
    virtual const FocusList& focus() const = 0;

protected:
    // Not deleted through this interface.
    ~FocusOwner() = default;
};

// The keyboard's and a pad's focus on one screen or dialog, owned by its KeyTarget: the buttons
// the keys reach (every visible, touch-enabled widget with a handler below the target's focus
// root, other key targets' subtrees left out) in reading order, the one that has the focus, the
// keys that walk round them and press them, and the ring that shows it.
//
// The ring is one node of the running scene, over everything, that follows the focus of the
// topmost target each frame. It appears with the first walking key in a scene and from then on
// shows on every target that opens there, so a dialog shows its focus at once and, once it
// closes, the ring goes back to the button the screen under it had.
class FocusList {
public:
    explicit FocusList(FocusOwner& owner) : m_owner(owner) {}

    // The reachable buttons in reading order: top row first, each row left to right.
    std::vector<engine::Widget*> widgets() const;
    // The focused button: the one walked to last while it is still reachable, else the
    // target's main button, else the first; null when there is none.
    engine::Widget* current() const;
    // Whether the ring shows on this target while it is topmost: after a walking key on it,
    // or, unless it was hidden, while the scene has a ring.
    bool isShown() const;
    // Hides the ring on this target until the next walking key (the play screen's arrows give
    // the keys back to the column cursor).
    void hide() { m_shown = false; }
    // Moves the focus `step` buttons on, round the ends; the first walking key only shows
    // where the focus is. Says the button reached.
    void walk(int step);
    // Puts the focus on `widget` (one of widgets()) without showing or saying it, as if it had
    // been walked to: a screen built again where its player left it.
    void focusOn(const engine::Widget& widget);
    // Presses the focused button as a finger does (began, then ended); false when none.
    [[nodiscard]] bool press();
    // Tab, Down and Right walk on, Shift+Tab, Up and Left back; Return and Space press while
    // the ring shows. True when the key was taken.
    bool handleKey(const std::string& key);

    // The focus ring of the running scene, null when no walking key made one yet.
    static engine::Node* sceneRing();
    // Whether the keys or a pad were used after the pointer last pressed.
    static bool keysLead();
    // For a screen that replaces the scene (the menu, the play screen): while the keys lead,
    // the new scene has its ring at once, so its targets show their focus without a first
    // walking key. True when it made or found one.
    static bool carryRing();
    // A button's rectangle in world design units.
    static engine::Rect worldRect(const engine::Node& node);
    // What a button is called when it has no words of its own on it: its label's text, or the
    // text table's word for an icon button ("Close", "Next page"); "" when nothing is known.
    static std::string labelOf(const engine::Widget& widget);
    // The topmost visible owner of a focus in the running scene (drawing order reversed), or
    // null: the topmost key target (KeyTarget::topmost).
    static FocusOwner* topmostOwner();

private:
    engine::Node* ownerNode() const;
    void sayCurrent(bool interrupt) const;

    FocusOwner& m_owner;
    engine::Node* root() const;
    struct Remembered {
        const engine::Node* root;
        const engine::Widget* widget;
    };
    // The button walked to last under each focus root the target had (a question shown inside
    // a screen has its own, and the screen's is still there when the question closes). Only ever
    // compared with live nodes, never followed.
    std::vector<Remembered> m_walked;
    std::optional<bool> m_shown; // unset: as the scene's ring
};
