#pragma once

// The play screen's pointer gestures: the drag of the card in hand (following the pointer,
// lighting the target it would land on, dropping it on a column or the discard area) and a tap
// on the board that places the card on the column under it. Where a point aims is the screen's
// (columnAt); what a drop does is the screen's too (chooseColumn, dropCard).
#include "engine/base/Geometry.h"
#include "engine/ui/Widget.h"

// What the gestures ask of the screen they run on (the play screen, GameScene). Points are in
// play-area units.
class CardDragHost {
public:
    // A drag of the card in hand may start: the game is not decided, no card flies into the
    // discard area and there is a card in hand.
    virtual bool canDragCurrent() const = 0;
    // A drag starts at `point`: the hint goes out, a refused card stops on its way home, the
    // pick-up sound plays and the card in hand goes under the pointer.
    virtual void currentDragStarted(const engine::Vec2& point) = 0;
    // True from the end of a game until the next one starts.
    virtual bool isGameEnded() const = 0;
    // A drag that ends now is a drop: the game is not over and the screen is on the running scene.
    virtual bool takesDrops() const = 0;
    virtual void moveCurrentTo(const engine::Vec2& point) = 0;
    // The card in hand back in its panel at once; returnCurrentHome flies it there.
    virtual void putCurrentHome() = 0;
    virtual void returnCurrentHome() = 0;
    // The column a drop at `point` aims at, or -1.
    virtual int columnAt(const engine::Vec2& point, engine::TouchKind kind) const = 0;
    // Lights the top card of `column` when it would take the card in hand; the others go out.
    virtual void lightDropTarget(int column) = 0;
    virtual bool isMoveInDrop(const engine::Vec2& point) const = 0;
    virtual void moveInDrop() = 0;
    virtual void moveOutDrop() = 0;
    virtual void cardMoveOutAll() = 0;
    virtual void dropCard() = 0;
    virtual const engine::Rect& getDropArea() const = 0;
    // The card in hand was dropped on the full discard area: the refusal naming it.
    virtual void refuseDiscard() = 0;
    virtual bool chooseColumn(int column) = 0;
    virtual engine::Widget* getPanGame() const = 0;
    // A dialog, tutorial, pause or result screen covers the board.
    virtual bool isCovered() const = 0;

protected:
    ~CardDragHost() = default;
};

class CardDrag {
public:
    explicit CardDrag(CardDragHost& screen) : m_screen(screen) {}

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

    CardDragHost& m_screen;
    engine::Vec2 m_offset;
    bool m_dragging = false;
    int m_selectedColumn = -1;
    // The kind of the drag under way, and whether a touch on the board moved too far to be a tap.
    engine::TouchKind m_dragKind = engine::TouchKind::FINGER;
    bool m_boardTouchMoved = false;
};
