#pragma once

#include "card/CTheme.h"

#include "ui/KeyTarget.h"
#include "ui/ScreenOpeners.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

#include <string>
#include <vector>

namespace engine {
class Layout;
class Text;
} // namespace engine

// The statistics screen over the menu or the pause screen: the figures in rows and a bar chart of
// the last 30 final scores (oldest left), drawn as coloured panels in the deck's palette. Built
// in code; "btnBack" closes it. The rows are Texts named "txtStat<Key>" with their values in
// "txtValue<Key>", the bars "bar0" … in "panChart"; "btnReview" opens the list of the finished
// games (GamesLayer).
class StatsLayer : public engine::Layer, public KeyTarget {
public:
    static StatsLayer* create();
    bool init() override;
    // Says the screen's name and what it shows as it opens.
    void onEnter() override;
    // Escape and Return: back (from the reset question: keep the progress).
    bool onBackKey() override;
    bool onReturnKey() override { return onBackKey(); }

    // The chart's bar heights in design units for these scores: proportional to the highest,
    // which reaches `height`; a score of 0 still shows a sliver.
    static std::vector<float> barHeights(const std::vector<int>& scores, float height);
    // "H:MM:SS" for a play time.
    static std::string timeText(int seconds);
    // The list of the finished games over this screen (GamesLayer), standing at `place` when
    // given (a review opened from it is left).
    void openGames(const screenopeners::GamesPlace* place = nullptr);

private:
    void addRows(engine::Node* root);
    void addRow(engine::Node* root, int row, const std::string& key, const std::string& label,
                const std::string& value);
    void addChart(engine::Node* root, const CTheme& palette);
    // One bar a score, oldest left, the best one's score over its bar.
    static void addBars(engine::Node* chart, const std::vector<int>& scores, const CTheme& palette);
    static void addBaseline(engine::Node* chart, const CTheme& palette);
};
