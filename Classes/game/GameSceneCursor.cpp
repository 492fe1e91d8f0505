// The play screen without a pointer: the column cursor that the arrow keys and a pad's D-pad
// move over the four columns and the discard area, and what the screen says about the board.
#include "game/GameScene.h"

#include "GameUtils.h"
#include "KaCardGame.h"
#include "game/Spoken.h"

#include "engine/ui/FocusRing.h"

#include <algorithm>

using engine::Rect;
using engine::Vec2;

namespace {

// Over the cards and the refusal notice's band, under nothing else of the board.
constexpr int kCursorZOrder = 1999;

} // namespace

void GameScene::onEnter() {
    Layer::onEnter();
    // Only the cursor: a dialog over the board still shows its ring with the first walking key,
    // so that an arrow pressed there shows where the focus is before it moves it.
    if (FocusList::keysLead() && m_mode == Mode::Play && m_cursor < 0) {
        m_cursor = 0; // where the first arrow would have put it; said when it moves
        showCursor();
    }
}

void GameScene::moveCursor(int step) {
    constexpr int stops = kColumns + 1; // the discard area is the fifth stop
    m_cursor = m_cursor < 0 ? (step > 0 ? 0 : kColumns - 1) : (m_cursor + step + stops) % stops;
    showCursor();
    spoken::say(m_cursor == kColumns ? spoken::fill(GameUtils::getInstance()->i18N("SAY_DISCARD_AREA"),
                                                    {std::to_string(m_game->getDropCapacity())})
                                     : spoken::column(m_model.board(), m_cursor));
}

void GameScene::placeAtCursor() {
    if (m_cursor < 0) {
        moveCursor(1); // the first press shows where the card would go
        return;
    }
    if (m_cursor == kColumns) {
        chooseDiscard();
    } else {
        chooseColumn(m_cursor);
    }
}

void GameScene::showCursor() {
    if (m_cursorRing == nullptr) {
        m_cursorRing = engine::FocusRing::create();
        m_cursorRing->setName("columnCursor");
        m_mPanGame->addChild(m_cursorRing, kCursorZOrder);
    }
    Rect area;
    if (m_cursor == kColumns) {
        const Rect& drop = m_hud.dropArea();
        // A scene file without the discard area leaves a detached stand-in: its rectangle is
        // then taken as the board's own.
        const engine::Node* parent = m_hud.dropPanel()->getParent();
        const engine::Node* space = parent != nullptr ? parent : m_mPanGame;
        const Vec2 low = m_mPanGame->convertToNodeSpace(space->convertToWorldSpace(drop.origin));
        const Vec2 high = m_mPanGame->convertToNodeSpace(
            space->convertToWorldSpace(drop.origin + Vec2(drop.size.width, drop.size.height)));
        area = Rect(low.x, low.y, high.x - low.x, high.y - low.y);
    } else {
        area = columnStrip(m_cursor);
    }
    m_cursorRing->setRect(area);
    m_cursorRing->setVisible(true);
}

void GameScene::sayColumn(int column) const {
    spoken::say(spoken::column(m_model.board(), column));
}

void GameScene::sayBoard() const {
    spoken::say(spoken::board(m_model.board()));
}

void GameScene::sayStatus() const {
    rules::Counters counters = m_model.counters();
    counters.discards = m_game->getDropCapacity();
    counters.undos = m_game->getUndoNum();
    spoken::say(spoken::status(counters));
}

bool GameScene::isFocusable(const engine::Widget& widget) const {
    // The board, the card in hand and the cards take the pointer; the keys reach them through
    // the cursor and the number keys.
    // In a review only its own buttons: nothing of the game is played there.
    if (m_mode == Mode::Review) {
        return std::find(m_reviewButtons.begin(), m_reviewButtons.end(), &widget) != m_reviewButtons.end();
    }
    static constexpr const char* kButtons[] = {"panBtnPause", "panDrop", "imgUndoBg", "imgLogo", "btnHint"};
    for (const char* name : kButtons) {
        if (widget.getName() == name) {
            return true;
        }
    }
    return false;
}
