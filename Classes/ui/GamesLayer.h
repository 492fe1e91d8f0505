#pragma once

#include "ui/KeyTarget.h"
#include "ui/ScreenOpeners.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

#include <string>
#include <vector>

namespace engine {
class ScrollView;
}

// The finished games the store keeps (the last 30, normal and daily alike), newest first, over
// the statistics screen: one row a game with its number in the order the games ended, whether it
// was the daily deal (and its day) and its final score; a row opens the review of that game.
// The rows scroll when they do not fit; the keys, a pad and the focus reach each one. A record
// that does not replay is left out (logged by the records); with none, a line says so. Built in
// code; "btnBack" closes it. A row opens its review from here at the list's place (scrolled as
// it is, that row), and leaving the review builds the list again there, the focus on that row.
class GamesLayer : public engine::Layer, public KeyTarget {
public:
    // At `place` when given (the rows scrolled as far down, the focus on its row), else at the top.
    static GamesLayer* create(const screenopeners::GamesPlace* place = nullptr);
    bool init() override;
    void onEnter() override;
    bool onBackKey() override;
    // Return opens the focused row (the latest game until the focus moves).
    bool onReturnKey() override;
    std::string spokenFocus(const engine::Widget& widget) const override;
    engine::Widget* mainButton() const override;

    // One row as shown and said.
    struct Row {
        int number = 0; // the game's place in the order the games ended
        int score = 0;
        bool daily = false;
        int date = 0; // the daily deal's day, YYYYMMDD
    };
    const std::vector<Row>& rows() const { return m_rows; }
    // "Game 3: 412,860 points, daily of 2027-01-04".
    static std::string rowSentence(const Row& row);
    // "2027-01-04".
    static std::string dateText(int date);
    // Where the list stands with row `row` chosen.
    screenopeners::GamesPlace placeOf(int row) const;

private:
    void addRows(engine::Node* root);
    void standAt(const screenopeners::GamesPlace& place);

    std::vector<Row> m_rows;
    std::vector<engine::Widget*> m_rowButtons; // owned by the scroll view
    engine::ScrollView* m_list = nullptr;
};
