#pragma once

namespace engine {
class Node;
}

// Where the screens put their roots: the tall layout, chosen at start-up from the frame's shape
// (AppDelegate), and the horizontal centring of a root on the visible width. One for each game
// context (GameContext); the hub's isIphoneX, setIsIphoneX and turnToCenter forward here.
class ScreenGeometry {
public:
    // The root width of every screen's scene file.
    static constexpr float kDesignWidth = 750.f;

    // The current game context's.
    static ScreenGeometry& getInstance();

    void setTall(bool tall) { m_tall = tall; }
    // The frame is narrower than 0.52 of its height: the screens load their "X" scene files.
    bool isTall() const { return m_tall; }
    // Centres a kDesignWidth-wide root horizontally on the visible width; null is ignored.
    static void turnToCenter(engine::Node* root);

private:
    bool m_tall = false;
};
