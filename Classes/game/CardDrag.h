#pragma once

// The play screen's pointer gestures: the drag of the card in hand (following the pointer,
// lighting the target it would land on, dropping it on a column or the discard area) and a tap
// on the board that places the card on the column under it. Where a point aims is the screen's
// (GameScene::columnAt); what a drop does is the screen's too (chooseColumn, dropCard).
#include "engine/base/Geometry.h"
#include "engine/ui/Widget.h"

class GameScene;

class CardDrag {
public:
    explicit CardDrag(GameScene& screen) : m_screen(screen) {}

    // Reads the play area's centring shift from the visible size.
    void computeOffset();
    // Touches on the card in hand and on the board.
    void panCurrentTouched(engine::Ref* sender, engine::TouchEventType type);
    void boardTouched(engine::Ref* sender, engine::TouchEventType type);
    // Forgets a drag under way (a new game starts).
    void cancel() { m_dragging = false; }

    // What is added to a touch (world) to map it onto the play area.
    const engine::Vec2& offset() const { return m_offset; }

private:
    void dragMoved(const engine::Vec2& point);
    void dragEnded(const engine::Vec2& point);

    GameScene& m_screen;
    engine::Vec2 m_offset;
    bool m_dragging = false;
    int m_selectedColumn = -1;
    // The kind of the drag under way, and whether a touch on the board moved too far to be a tap.
    engine::TouchKind m_dragKind = engine::TouchKind::FINGER;
    bool m_boardTouchMoved = false;
};
