/*
 * Builds the statistics screen in code during init: a root over a coloured backdrop, then the
 * title, a board of label and value rows, a bar chart of the last scores, and the Back and Review
 * buttons. Figures come from two singletons, Statistics and KaCardGame, and are read once while
 * the screen is built, so a screen already open keeps its numbers. Positions are in 750 by 1334
 * design units, raised by shares of textbutton::extraHeight() on taller displays. A widget that
 * can't be created is left out and the rest is still built.
 */
#include "ui/StatsLayer.h"

#include "GameUtils.h"
#include "KaCardGame.h"
#include "game/Spoken.h"
#include "game/Statistics.h"
#include "ui/ButtonPress.h"
#include "ui/GamesLayer.h"
#include "ui/TextButton.h"
#include "utils/ScoreText.h"

#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>

namespace {

// Row 0 stands at y 1060 and each later row 58 lower, so the ninth, row 8, is at 1060 - 464 = 596,
// clear of the chart caption at 464.
constexpr float kRowsTop = 1060.f;
constexpr float kRowStep = 58.f;
constexpr float kLabelX = 90.f;
constexpr float kValueX = 660.f;
constexpr float kRowFontSize = 30.f;
// The chart spans x 75 to 675 and y 190 to 420 before any lift, which centres it on the 750 wide
// design.
constexpr float kChartLeft = 75.f;
constexpr float kChartBottom = 190.f;
constexpr float kChartWidth = 600.f;
constexpr float kChartHeight = 230.f;
// Half the gap falls on each side of a bar within its slot.
constexpr float kBarGap = 4.f;
// The light boards behind the rows and the chart reach this far past what they hold.
constexpr float kPanelMargin = 14.f;
// Opacities run to 255, so the rows' board is about 7% opaque and the chart's about 16%.
constexpr std::uint8_t kRowsPanelOpacity = 18;
constexpr std::uint8_t kChartPanelOpacity = 40;
// On the tall layout the extra height opens the gaps under the title and over the chart evenly;
// the title keeps its distance from the top and Back its distance from the bottom.
constexpr float kRowsLift = 0.7f;
// With 100 units of extra height the title rises 100, the rows 70 and the chart 40. That opens 30
// between title and rows, 30 between rows and chart, and 40 between chart and buttons.
constexpr float kChartLift = 0.4f;
constexpr float kLeastBar = 3.f;
// A few games take as much room as this many would, centred, so one game is no sliver at the
// edge; the best game's score stands over its bar, in the room kept above the bars.
constexpr int kFewestSlots = 10;
// Taken off the chart's height before the bars are scaled: 230 - 36 leaves 194 for the tallest
// bar.
constexpr float kBestLabelRoom = 36.f;
constexpr float kBestLabelSize = 22.f;
constexpr float kBaselineWidth = 3.f;

// Gives back an unparented text, or null, so callers test it before adding it. The anchor follows
// the alignment, which makes `at` the left end of a left-aligned text, the right end of a
// right-aligned one and the middle of a centred one; values of different lengths therefore line up
// on their right edge.
engine::Text* makeText(const std::string& name, const std::string& text, float size, engine::Color3B colour,
                       engine::TextHAlignment align, const engine::Vec2& at) {
    engine::Text* label = engine::Text::create(text, textbutton::kFont, size);
    if (label == nullptr) {
        return nullptr;
    }
    label->setName(name);
    label->setTextColor(engine::Color4B(colour, 255));
    label->setTextHorizontalAlignment(align);
    label->setAnchorPoint(engine::Vec2(align == engine::TextHAlignment::LEFT    ? 0.f
                                       : align == engine::TextHAlignment::RIGHT ? 1.f
                                                                                : 0.5f,
                                       0.5f));
    label->setPosition(at);
    return label;
}

std::string number(int value) {
    return std::to_string(value);
}

} // namespace

StatsLayer* StatsLayer::create() {
    auto* layer = new StatsLayer();
    // A layer whose init failed has not been handed to autorelease yet, so it is deleted directly.
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

std::vector<float> StatsLayer::barHeights(const std::vector<int>& scores, float height) {
    // max_element on an empty list would give an end iterator that must not be dereferenced, hence
    // the separate case.
    const int highest = scores.empty() ? 0 : *std::max_element(scores.begin(), scores.end());
    std::vector<float> heights;
    heights.reserve(scores.size());
    for (const int score : scores) {
        // The test on `highest` avoids dividing by zero when every score is 0; all bars then get
        // the least height. For scores 0, 500 and 1000 with height 194 the results are 3, 97 and
        // 194.
        const float share = highest > 0 ? static_cast<float>(score) / static_cast<float>(highest) : 0.f;
        heights.push_back(std::max(kLeastBar, share * height));
    }
    return heights;
}

std::string StatsLayer::timeText(int seconds) {
    // A negative time counts as zero. 3725 seconds gives "1:02:05"; hours are not padded and don't
    // roll over into days.
    const int s = std::max(0, seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
    return text;
}

bool StatsLayer::onBackKey() {
    // The click is played here because a key press doesn't pass through ButtonPress::feedback as
    // the Back button does.
    ButtonPress::playClick();
    // Removal may release the last reference to this layer, so no member may be touched after it.
    removeFromParent();
    return true;
}

bool StatsLayer::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    GameUtils* utils = GameUtils::getInstance();
    // Colours are picked by index: 0 for the backdrop, 1 for plain text and the baseline, 2 for
    // values, bars and Back, 3 for the newest bar and Review. Nothing in this class recolours
    // widgets later.
    const CTheme& palette = CTheme::get(KaCardGame::getInstance()->getCardTheme());

    engine::Node* root = textbutton::makeScreenRoot(this, "stats", "panStatsBg", palette.getColor(0));
    if (engine::Text* title = makeText("txtTitle", utils->i18N("STATS_TITLE"), 60.f, palette.getColor(1),
                                       engine::TextHAlignment::CENTER,
                                       engine::Vec2(375.f, 1178.f + textbutton::extraHeight()))) {
        title->setFontName(textbutton::kTitleFont);
        root->addChild(title);
    }

    addRows(root);
    addChart(root, palette);

    // Both button callbacks hold a plain `this`, which works because the buttons hang under this
    // layer's own root. They act only when ButtonPress::feedback returns true for the touch event.
    engine::Layout* back =
        textbutton::make("btnBack", utils->i18N("BTN_BACK"), engine::Size(300.f, 90.f), palette.getColor(2),
                         [this](engine::Ref* sender, engine::TouchEventType type) {
                             if (ButtonPress::feedback(sender, type)) {
                                 removeFromParent();
                             }
                         });
    // Review beside Back opens the list of the finished games kept, each one reviewable.
    engine::Layout* review =
        textbutton::make("btnReview", utils->i18N("BTN_REVIEW"), engine::Size(300.f, 90.f),
                         palette.getColor(3), [this](engine::Ref* sender, engine::TouchEventType type) {
                             if (ButtonPress::feedback(sender, type)) {
                                 openGames();
                             }
                         });
    if (back != nullptr) {
        back->setPosition(engine::Vec2(review != nullptr ? 205.f : 375.f, 90.f));
        root->addChild(back);
    }
    if (review != nullptr) {
        review->setPosition(engine::Vec2(545.f, 90.f));
        root->addChild(review);
    }
    return true;
}

// The table of statistics, one row each, labels from the text table.
void StatsLayer::addRows(engine::Node* root) {
    GameUtils* utils = GameUtils::getInstance();
    const KaCardGame* profile = KaCardGame::getInstance();
    const Statistics* stats = Statistics::getInstance();
    const CTheme& palette = CTheme::get(profile->getCardTheme());
    const int card = stats->bestCard();
    // The table's order is the order on screen. Each key serves twice, in the widget names and, in
    // capitals, in the text table, so renaming one affects both. The best card is kept as a power
    // of two: 11 shows as 2048, and 0 means none yet and shows "-".
    const struct {
        const char* key;
        std::string value;
    } rows[] = {
        {"Games", number(stats->games())},
        {"Best", number(profile->getTopScore())},
        {"Average", number(stats->average())},
        {"Chain", number(stats->bestChain())},
        {"Card", card > 0 ? number(1 << card) : "-"},
        {"2048", number(profile->getKa2048Count())},
        {"Bombs", number(stats->bombs())},
        {"Wilds", number(stats->wilds())},
        {"Time", timeText(stats->seconds())},
    };
    const float top = kRowsTop + kRowsLift * textbutton::extraHeight();
    // Distance from the first row to the last, 8 steps or 464 for nine rows. It follows the
    // table's size, so an added row enlarges the board, but the chart below does not move to make
    // room.
    const float span = kRowStep * static_cast<float>(std::size(rows) - 1);
    if (engine::ImageView* panel = textbutton::makePanel(
            engine::Size(kValueX - kLabelX + 4.f * kPanelMargin, span + kRowStep + kPanelMargin),
            palette.getColor(1), kRowsPanelOpacity, engine::Vec2(375.f, top - span / 2.f))) {
        root->addChild(panel);
    }
    int row = 0;
    for (const auto& entry : rows) {
        // "Games" becomes "STATS_GAMES"; characters outside a to z, such as the digits of "2048",
        // pass through unchanged.
        std::string key = "STATS_";
        for (const char* c = entry.key; *c != '\0'; ++c) {
            key += static_cast<char>(*c >= 'a' && *c <= 'z' ? *c - 'a' + 'A' : *c);
        }
        addRow(root, row++, entry.key, utils->i18N(key), entry.value);
    }
}

void StatsLayer::addRow(engine::Node* root, int row, const std::string& key, const std::string& label,
                        const std::string& value) {
    const CTheme& palette = CTheme::get(KaCardGame::getInstance()->getCardTheme());
    // Must stay the same formula as `top` in addRows, or the rows slip off their board.
    const float y = kRowsTop + kRowsLift * textbutton::extraHeight() - kRowStep * static_cast<float>(row);
    if (engine::Text* text = makeText("txtStat" + key, label, kRowFontSize, palette.getColor(1),
                                      engine::TextHAlignment::LEFT, engine::Vec2(kLabelX, y))) {
        root->addChild(text);
    }
    if (engine::Text* text = makeText("txtValue" + key, value, kRowFontSize, palette.getColor(2),
                                      engine::TextHAlignment::RIGHT, engine::Vec2(kValueX, y))) {
        root->addChild(text);
    }
}

void StatsLayer::addChart(engine::Node* root, const CTheme& palette) {
    GameUtils* utils = GameUtils::getInstance();
    const float bottom = kChartBottom + kChartLift * textbutton::extraHeight();
    if (engine::Text* caption =
            makeText("txtChart", utils->i18N("STATS_CHART"), kRowFontSize, palette.getColor(1),
                     engine::TextHAlignment::LEFT, engine::Vec2(kLabelX, bottom + kChartHeight + 44.f))) {
        root->addChild(caption);
    }
    // The board is a light shade of the bars' colour, so the bars read on it in every deck.
    if (engine::ImageView* board = textbutton::makePanel(
            engine::Size(kChartWidth + 2.f * kPanelMargin, kChartHeight + 2.f * kPanelMargin),
            palette.getColor(2), kChartPanelOpacity,
            engine::Vec2(kChartLeft + kChartWidth / 2.f, bottom + kChartHeight / 2.f))) {
        root->addChild(board);
    }
    // Bars, baseline and the empty message are children of this panel, so their coordinates start
    // at its lower left corner and the lift is applied once, here.
    engine::Layout* chart = engine::Layout::create();
    if (chart == nullptr) {
        return;
    }
    chart->setName("panChart");
    chart->setContentSize(engine::Size(kChartWidth, kChartHeight));
    chart->setPosition(engine::Vec2(kChartLeft, bottom));
    root->addChild(chart);

    const std::vector<int>& scores = Statistics::getInstance()->lastScores();
    // With no scores a message takes the chart's place; bars and baseline are both skipped.
    if (scores.empty()) {
        if (engine::Text* empty = makeText("txtChartEmpty", utils->i18N("STATS_EMPTY"), 26.f,
                                           palette.getColor(1), engine::TextHAlignment::CENTER,
                                           engine::Vec2(kChartWidth / 2.f, kChartHeight / 2.f))) {
            chart->addChild(empty);
        }
        return;
    }
    addBars(chart, scores, palette);
    addBaseline(chart, palette);
}

void StatsLayer::addBars(engine::Node* chart, const std::vector<int>& scores, const CTheme& palette) {
    // One score gives 10 slots of 60, and its bar's slot starts at (600 - 60) / 2 = 270. Thirty
    // scores give slots of 20 starting at 0, each bar 16 wide.
    const int slots = std::max(kFewestSlots, static_cast<int>(scores.size()));
    const float slot = kChartWidth / static_cast<float>(slots);
    const float left = (kChartWidth - slot * static_cast<float>(scores.size())) / 2.f;
    const std::vector<float> heights = barHeights(scores, kChartHeight - kBestLabelRoom);
    // Among equal best scores max_element finds the first, so the label goes over the oldest of
    // them.
    const auto best = static_cast<std::size_t>(
        std::distance(scores.begin(), std::max_element(scores.begin(), scores.end())));
    for (std::size_t i = 0; i < heights.size(); ++i) {
        engine::Layout* bar = engine::Layout::create();
        if (bar == nullptr) {
            continue;
        }
        bar->setName("bar" + std::to_string(i));
        bar->setContentSize(engine::Size(slot - kBarGap, heights[i]));
        bar->setPosition(engine::Vec2(left + slot * static_cast<float>(i) + kBarGap / 2.f, 0.f));
        bar->setBackGroundColorEnabled(true);
        // The newest game stands out in the deck's second colour.
        bar->setBackGroundColor(palette.getColor(i + 1 == heights.size() ? 3 : 2));
        chart->addChild(bar);
        if (i == best) {
            const float middle = left + slot * (static_cast<float>(i) + 0.5f);
            if (engine::Text* label = makeText("txtChartBest", scoreText(scores[i]), kBestLabelSize,
                                               palette.getColor(1), engine::TextHAlignment::CENTER,
                                               engine::Vec2(middle, heights[i] + kBestLabelRoom / 2.f))) {
                chart->addChild(label);
            }
        }
    }
}

// The line the bars stand on, across the whole chart.
void StatsLayer::addBaseline(engine::Node* chart, const CTheme& palette) {
    engine::Layout* line = engine::Layout::create();
    if (line == nullptr) {
        return;
    }
    line->setName("chartBaseline");
    line->setContentSize(engine::Size(kChartWidth, kBaselineWidth));
    // Placed below zero so that its upper edge meets the feet of the bars; it still lies within
    // the board's margin.
    line->setPosition(engine::Vec2(0.f, -kBaselineWidth));
    line->setBackGroundColorEnabled(true);
    line->setBackGroundColor(palette.getColor(1));
    chart->addChild(line);
}

void StatsLayer::openGames(const screenopeners::GamesPlace* place) {
    // Z-order 1 puts the list above the statistics root, which is added without a z-order of its
    // own. If the list can't be created, this screen simply stays as it is.
    if (GamesLayer* games = GamesLayer::create(place)) {
        addChild(games, 1);
    }
}

void StatsLayer::onEnter() {
    // The base class enters first; the widgets to be spoken already exist, since init built them.
    engine::Layer::onEnter();
    spoken::opened(spoken::shown(this), true);
}
