#pragma once

// The play screen's heads-up display: the title bar (pause button, score and top score with
// their rolling counter, level and experience, the 2048 counter), the danger line, the marks
// of the discard area and the undo button. It finds its widgets in the screen's scene file and
// shows the profile's counters on them; the screen says when.
#include "card/CTheme.h"
#include "ui/WidgetFinder.h"

#include "engine/base/Geometry.h"
#include "engine/ui/Widget.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class ImageView;
class LoadingBar;
class Node;
class Text;
} // namespace engine

class KaCardGame;

class GameHud {
public:
    using TouchHandler = std::function<void(engine::Ref*, engine::TouchEventType)>;
    // What the HUD's buttons do: the pause button, the discard area, the undo and help buttons.
    struct Handlers {
        TouchHandler pause;
        TouchHandler discard;
        TouchHandler undo;
        TouchHandler help;
    };

    // Finds the widgets under `panGame` and wires the buttons to `handlers`.
    void build(WidgetFinder& finder, engine::Node* panGame, KaCardGame* game, const Handlers& handlers);
    void setTheme(const CTheme& palette);

    // One frame of the rolling counter: the shown score climbs towards the profile's, the top
    // score follows it.
    void tick();
    // The profile's score and top score at once, without rolling.
    void showScores();
    void updateLevel();
    void update2048Count();
    // The used and video marks of the discard area, from the discards left.
    void updateDiscards();
    // The undo count, or the video offer while no undo is left and `hasLastPlacedCard`.
    void updateUndo(bool hasLastPlacedCard);
    // The discard area lit while the card in hand is over it.
    void lightDiscard(bool on);
    // The 2048 counter shows itself in the middle, counts (`onCounted`, then the new count) and
    // goes home.
    void play2048Counter(std::function<void()> onCounted);
    // The counter back home at once, its count left as it is (nothing more is counted).
    void stop2048Counter();

    // In play-area units.
    const engine::Rect& dropArea() const { return m_dropArea; }
    engine::Widget* dropPanel() const { return m_panDrop; }
    // The undo button's panel and the help button in it (the hint goes above the help button).
    engine::Node* undoPanel() const { return m_panUndo; }
    engine::ImageView* helpButtonBg() const { return m_imgLogoBg; }
    // The first piece of the danger line, or null.
    const engine::ImageView* dangerLine() const { return m_dangerLines.empty() ? nullptr : m_dangerLines[0]; }
    int shownScore() const { return m_shownScore; }
    int shownTopScore() const { return m_shownTopScore; }

    // "%d" up to 10000, "%.2fk" of value / 1000 above.
    static std::string scoreText(int value);
    // The level colours, indexed by level mod 10.
    static engine::Color3B levelColor(int level);

private:
    void findTitleWidgets(engine::Node* panGame, const TouchHandler& pause);
    void findDropWidgets(engine::Node* panGame, const TouchHandler& discard);
    void findUndoWidgets(engine::Node* panGame, const TouchHandler& undo, const TouchHandler& help);
    void fitTitleTexts();
    template <class T> T* bind(engine::Node* parent, const std::string& name, const TouchHandler& handler);

    // Widgets (owned by the node tree)
    WidgetFinder* m_finder = nullptr;
    KaCardGame* m_game = nullptr;
    engine::Node* m_mPanTitle = nullptr;
    engine::Widget* m_panBtnPause = nullptr;
    engine::ImageView* m_mImgPause = nullptr;
    engine::ImageView* m_imgHightScore = nullptr;
    engine::Text* m_txtTopScore = nullptr;
    engine::Text* m_txtScore = nullptr;
    engine::ImageView* m_mImgBarBg = nullptr;
    engine::LoadingBar* m_lbExp = nullptr;
    engine::ImageView* m_imgLvNowBg = nullptr;
    engine::Text* m_txtLvNow = nullptr;
    engine::ImageView* m_imgLvNextBg = nullptr;
    engine::Text* m_txtLvNext = nullptr;
    engine::Widget* m_panKa2048 = nullptr;
    engine::ImageView* m_imgMergedNumBg = nullptr;
    engine::Text* m_txtMergedNum = nullptr;
    std::vector<engine::ImageView*> m_dangerLines;
    engine::Widget* m_panDrop = nullptr;
    engine::ImageView* m_imgHalfUsed0 = nullptr;
    engine::ImageView* m_imgHalfUsed1 = nullptr;
    engine::ImageView* m_imgDropBoard = nullptr;
    engine::ImageView* m_dropVideo1 = nullptr;
    engine::ImageView* m_dropVideo2 = nullptr;
    engine::ImageView* m_imgBgBoard = nullptr;
    engine::ImageView* m_imgX0 = nullptr;
    engine::ImageView* m_imgX1 = nullptr;
    engine::Text* m_txtDrop = nullptr;
    engine::Rect m_dropArea;
    engine::Node* m_panUndo = nullptr;
    engine::ImageView* m_imgUndoBg = nullptr;
    engine::ImageView* m_imgFree = nullptr;
    engine::ImageView* m_imgUndo = nullptr;
    engine::Text* m_txtUndoNum = nullptr;
    engine::ImageView* m_imgLogoBg = nullptr;
    engine::ImageView* m_imgLogo = nullptr;

    engine::Vec2 m_counterPanelHome;
    int m_shownScore = 0;
    int m_shownTopScore = 0;
};
