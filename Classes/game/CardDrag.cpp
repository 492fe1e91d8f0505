#include "game/CardDrag.h"

#include "engine/scene/Director.h"

#include <cmath>

using namespace engine;

namespace {

constexpr float kDesignWidth = 750.f;
// A press and release that moved less than this (design units) is a tap.
constexpr float kTapSlop = 24.f;

} // namespace

// Maps a touch (world) onto the centred 750-unit play area: the area's centring shift. With the
// exact fit of the tall layout the play area is not shifted, so the offset is 0 there and the
// dragged card stays under the finger.
void CardDrag::computeOffset() {
    const Size visible = Director::getInstance()->getVisibleSize();
    m_offset = Vec2(kDesignWidth / 2.f - visible.width / 2.f, 0.f);
}

void CardDrag::panCurrentTouched(Ref* sender, TouchEventType type) {
    auto* panel = dynamic_cast<Widget*>(sender);
    if (panel == nullptr) {
        return;
    }
    CardDragHost& s = m_screen;
    switch (type) {
    case TouchEventType::BEGAN:
        // No drag once the game is over, nor of a card that is flying into the discard area.
        m_dragging = s.canDragCurrent();
        if (m_dragging) {
            m_selectedColumn = -1;
            m_dragKind = panel->getTouchKind();
            s.currentDragStarted(panel->getTouchBeganPosition() + m_offset);
        }
        break;
    case TouchEventType::MOVED:
        if (m_dragging && s.isGameEnded()) {
            m_dragging = false;
            s.returnCurrentHome();
        } else if (m_dragging) {
            dragMoved(panel->getTouchMovePosition() + m_offset);
        }
        break;
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED:
        if (m_dragging) {
            m_dragging = false;
            // A CANCELED while the screen leaves the running scene (its touch taken away on the
            // way out) is no drop: the card goes home and no move is made.
            if (!s.takesDrops()) {
                s.returnCurrentHome();
            } else {
                dragEnded(panel->getTouchEndPosition() + m_offset);
            }
        }
        break;
    }
}

// Only a target that would take the card lights up.
void CardDrag::dragMoved(const Vec2& point) {
    CardDragHost& s = m_screen;
    s.moveCurrentTo(point);
    const int target = s.columnAt(point, m_dragKind);
    s.lightDropTarget(target);
    if (target < 0 && s.isMoveInDrop(point)) {
        s.moveInDrop();
    } else {
        s.moveOutDrop();
    }
}

void CardDrag::dragEnded(const Vec2& point) {
    CardDragHost& s = m_screen;
    m_selectedColumn = s.columnAt(point, m_dragKind);
    s.cardMoveOutAll();
    if (m_selectedColumn < 0) {
        s.moveOutDrop();
        if (s.isMoveInDrop(point)) {
            s.dropCard();
        } else if (s.getDropArea().containsPoint(point)) {
            s.refuseDiscard();
        } else {
            s.putCurrentHome();
        }
        return;
    }
    s.chooseColumn(m_selectedColumn);
}

// A tap on a column places the card there; a drag that started on the board is nothing.
void CardDrag::boardTouched(Ref* /*sender*/, TouchEventType type) {
    Widget* board = m_screen.getPanGame();
    switch (type) {
    case TouchEventType::BEGAN:
        m_boardTouchMoved = false;
        break;
    case TouchEventType::MOVED: {
        const Vec2 moved = board->getTouchMovePosition() - board->getTouchBeganPosition();
        m_boardTouchMoved = m_boardTouchMoved || std::hypot(moved.x, moved.y) > kTapSlop;
        break;
    }
    case TouchEventType::ENDED: {
        const Vec2 moved = board->getTouchEndPosition() - board->getTouchBeganPosition();
        if (m_boardTouchMoved || std::hypot(moved.x, moved.y) > kTapSlop || m_dragging ||
            m_screen.isCovered()) {
            break;
        }
        // Every column's whole strip takes a tap, from a finger too: nothing hides the target.
        const int column = m_screen.columnAt(board->getTouchEndPosition() + m_offset, TouchKind::MOUSE);
        if (column >= 0) {
            m_screen.chooseColumn(column);
        }
        break;
    }
    case TouchEventType::CANCELED:
        break;
    }
}
