/*
 * Shows the profile's counters on widgets looked up by name under the game panel. build has to
 * come first, since it fills the widget pointers that the other non-static methods use without
 * checking. After that the screen drives it: tick rolls the shown scores frame by frame, while the
 * update methods read the game anew and set texts, colours and marks at once. The shown scores are
 * kept apart from the game's own, which lets them lag behind and catch up. The 2048 counter runs
 * as an action sequence that can be cut short by stop2048Counter.
 */
#include "game/GameHud.h"

#include "GameSettings.h"
#include "GameUtils.h"
#include "KaCardGame.h"
#include "game/DailyDeal.h"

#include "engine/actions/Actions.h"
#include "engine/base/Motion.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <utility>

using namespace engine;

namespace {

constexpr int kTitleZOrder = 1001;
constexpr int kDangerLinePieces = 20;
constexpr int kPlainScoreLimit = 10000; // scores above it are written in thousands
constexpr int kVideoMarkZOrder = 100;
constexpr std::uint8_t kGreyedOpacity = 110;
// Room kept between a title text and the bar's edge or the crown, in design units.
constexpr float kTitleEdgeGap = 20.f;
constexpr float kTitleTextGap = 12.f;
// The 2048 count's white keeps an edge on every deck's pill: a dark outline, thicker with the
// high-contrast numbers.
constexpr int kCountOutline = 2;
constexpr int kHighContrastCountOutline = 4;
const Color4B kCountOutlineColour(40, 24, 0, 255);
// The count's place on the counter's pill, right of the gold tile ("x1234" shrinks into it).
constexpr float kCountRoom = 60.f;

// The 2048 counter: shows itself in the middle, counts, then goes home.
const Vec2 kCounterShowAt(375.f, -440.f);
// The count changes after 1.3 + 0.5 + 0.1 = 1.9 s; with the second pause and the way back the
// panel is home at 2.5 s.
constexpr float kCounterDelay = 1.3f;
constexpr float kCounterGrow = 0.5f;
constexpr float kCounterPause = 0.1f;
constexpr float kCounterBack = 0.5f;

constexpr std::array<Color3B, 10> kLevelColors = {{
    {11, 163, 207},
    {32, 85, 183},
    {242, 152, 47},
    {230, 102, 63},
    {38, 210, 115},
    {59, 142, 53},
    {203, 131, 236},
    {232, 76, 208},
    {150, 125, 92},
    {146, 84, 247},
}};

// The rolling counter's step for a gap of `gap` points.
int rollingStep(int gap) {
    // The step grows with the gap so that a big gain does not roll for long: a gap of 3200 first
    // loses 1010, then goes on by 110. Above 300 the step is smaller than the gap, so the last
    // stretch runs by tens and lands exactly when the gap is a multiple of 10.
    if (gap <= 300) {
        return 10;
    }
    if (gap <= 3000) {
        return 110;
    }
    if (gap <= 30000) {
        return 1010;
    }
    return 10010;
}

// Widening to 64 bits before multiplying keeps exp * 100 from overflowing an int. 37 of 40 gives
// 3700 / 40 = 92. A maximum of 0 or less reads as an empty bar instead of a division by zero.
float expPercent(const KaCardGame& game) {
    const int maxExp = game.getMaxExp();
    if (maxExp <= 0) {
        return 0.f;
    }
    // Whole percent, rounded down.
    const std::int64_t percent = static_cast<std::int64_t>(game.getExp()) * 100 / maxExp;
    return static_cast<float>(percent);
}

// The text at its size, or smaller until it is `room` wide.
void fitWidth(Text& text, float room) {
    // The content size does not include the scale, so repeated calls do not shrink the text
    // further, and a shorter text returns to full size. A text 90 wide in a room of 60 gets scale
    // 2/3.
    const float width = text.getContentSize().width;
    text.setScale(width > room && width > 0.f ? room / width : 1.f);
}

// The left and right edges of a node in its parent's space.
std::pair<float, float> edges(const Node& node) {
    // A node 100 wide at scale 0.5, anchored in its middle at x 200, spans 175 to 225.
    const float width = node.getContentSize().width * node.getScaleX();
    const float left = node.getPositionX() - node.getAnchorPoint().x * width;
    return {left, left + width};
}

// The format must take exactly one int; a result longer than 31 characters is cut.
std::string formatInt(const char* format, int value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

void GameHud::build(WidgetFinder& finder, Node* panGame, KaCardGame* game, const Handlers& handlers) {
    // The finder is stored first because bind and the three find methods read it from the member.
    // The counter's home is read last, once its panel is found and before play2048Counter can move
    // it.
    m_finder = &finder;
    m_game = game;
    findTitleWidgets(panGame, handlers.pause);
    findDropWidgets(panGame, handlers.discard);
    findUndoWidgets(panGame, handlers.undo, handlers.help);
    m_counterPanelHome = m_panKa2048->getPosition();
}

template <class T> T* GameHud::bind(Node* parent, const std::string& name, const TouchHandler& handler) {
    // The widget is used straight away, so the name has to exist under the parent.
    T* widget = m_finder->find<T>(parent, name);
    widget->setTouchEnabled(true);
    widget->addTouchEventListener(handler);
    return widget;
}

void GameHud::findTitleWidgets(Node* panGame, const TouchHandler& pause) {
    WidgetFinder& finder = *m_finder;
    m_mPanTitle = finder.find<Node>(panGame, "mPanTitle");
    m_mPanTitle->setLocalZOrder(kTitleZOrder);
    auto* pauseButton = bind<Widget>(m_mPanTitle, "panBtnPause", pause);
    m_mImgPause = finder.find<ImageView>(pauseButton, "mImgPause");
    m_imgHightScore = finder.find<ImageView>(m_mPanTitle, "imgHightScore");
    m_txtTopScore = finder.find<Text>(m_mPanTitle, "txtTopScore");
    m_txtTopScore->setString("0");
    m_txtScore = finder.find<Text>(m_mPanTitle, "txtScore");
    m_txtScore->setString("0");
    m_mImgBarBg = finder.find<ImageView>(m_mPanTitle, "mImgBarBg");
    m_lbExp = finder.find<LoadingBar>(m_mPanTitle, "lbExp");
    auto* lvNow = finder.find<Node>(m_mPanTitle, "panLvNow");
    m_imgLvNowBg = finder.find<ImageView>(lvNow, "imgLvNowBg");
    m_txtLvNow = finder.find<Text>(lvNow, "txtLvNow");
    auto* lvNext = finder.find<Node>(m_mPanTitle, "panLvNext");
    m_imgLvNextBg = finder.find<ImageView>(lvNext, "imgLvNextBg");
    m_txtLvNext = finder.find<Text>(lvNext, "txtLvNext");
    m_panBtnPause = pauseButton;
    m_panKa2048 = finder.find<Widget>(m_mPanTitle, "panKa2048");
    m_panKa2048->setLocalZOrder(kTitleZOrder);
    m_imgMergedNumBg = finder.find<ImageView>(m_panKa2048, "imgMergedNumBg");
    m_txtMergedNum = finder.find<Text>(m_panKa2048, "txtMergedNum");

    auto* dangerLine = finder.find<Node>(panGame, "panDangerLine");
    // Pieces are named imgDangerLine_0 to imgDangerLine_19 and kept in that order, as dangerLine()
    // hands out the first one.
    for (int i = 0; i < kDangerLinePieces; ++i) {
        m_dangerLines.push_back(finder.find<ImageView>(dangerLine, formatInt("imgDangerLine_%d", i)));
    }
}

void GameHud::findDropWidgets(Node* panGame, const TouchHandler& discard) {
    WidgetFinder& finder = *m_finder;
    m_panDrop = bind<Widget>(panGame, "panDrop", discard);
    m_imgHalfUsed0 = finder.find<ImageView>(m_panDrop, "imgHalfUsed0");
    m_imgHalfUsed1 = finder.find<ImageView>(m_panDrop, "imgHalfUsed1");
    m_imgDropBoard = finder.find<ImageView>(m_panDrop, "imgDropBoard");
    m_imgDropBoard->setVisible(false);
    m_dropVideo1 = finder.find<ImageView>(m_panDrop, "dropVideo1");
    m_dropVideo2 = finder.find<ImageView>(m_panDrop, "dropVideo2");
    m_txtDrop = finder.find<Text>(m_panDrop, "txtDrop");
    m_imgBgBoard = finder.find<ImageView>(m_panDrop, "imgBgBoard");
    m_imgX0 = finder.find<ImageView>(m_panDrop, "imgX0");
    m_imgX1 = finder.find<ImageView>(m_panDrop, "imgX1");
    // The panel's position is taken as its centre: 200 by 100 at (600, 300) gives a corner at
    // (500, 250). The rectangle is computed once, so moving the panel later would not move the
    // drop area.
    const Size size = m_panDrop->getContentSize();
    const Vec2 corner = m_panDrop->getPosition() - Vec2(size.width / 2.f, size.height / 2.f);
    m_dropArea = Rect(corner.x, corner.y, size.width, size.height);
}

void GameHud::findUndoWidgets(Node* panGame, const TouchHandler& undo, const TouchHandler& help) {
    WidgetFinder& finder = *m_finder;
    m_panUndo = finder.find<Widget>(panGame, "panUnDo");
    m_imgUndoBg = bind<ImageView>(m_panUndo, "imgUndoBg", undo);
    m_imgFree = finder.find<ImageView>(m_panUndo, "imgFree");
    m_imgUndo = finder.find<ImageView>(m_panUndo, "imgUndo");
    m_imgLogoBg = finder.find<ImageView>(m_panUndo, "imgLogoBg");
    m_imgLogo = bind<ImageView>(m_panUndo, "imgLogo", help);
    m_txtUndoNum = finder.find<Text>(m_panUndo, "txtUndoNum");
}

void GameHud::setTheme(const CTheme& palette) {
    for (ImageView* image : {m_mImgPause, m_imgHightScore, m_imgBgBoard, m_imgX0, m_imgX1}) {
        image->setColor(palette.getColor(1));
    }
    for (Text* text : {m_txtTopScore, m_txtScore, m_txtDrop}) {
        text->setTextColor(palette.getColor4B(1));
    }
    m_mImgBarBg->setColor(palette.getColor(5));
    for (ImageView* piece : m_dangerLines) {
        piece->setColor(palette.getColor(6));
    }
    for (ImageView* image : {m_imgHalfUsed0, m_imgHalfUsed1, m_imgDropBoard}) {
        image->setColor(palette.getColor(9));
    }
    m_imgUndoBg->setColor(palette.getColor(7));
    m_imgLogoBg->setColor(palette.getColor(8));
    // The caption and the outline are set along with the colours, so a change of language or of
    // the high-contrast setting shows on them at the next setTheme.
    m_txtDrop->setString(GameUtils::getInstance()->i18N("DISCARD"));
    m_txtMergedNum->setOutline(gamesettings::highContrast() ? kHighContrastCountOutline : kCountOutline,
                               kCountOutlineColour);
}

std::string GameHud::scoreText(int value) {
    // 10000 stays "10000", 10001 becomes "10.00k" and 12345678 becomes "12345.68k".
    if (value <= kPlainScoreLimit) {
        return formatInt("%d", value);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.2fk", static_cast<double>(value) / 1000.0);
    return text;
}

Color3B GameHud::levelColor(int level) {
    // The remainder of a negative level is negative in C++, so 10 is added before the second
    // modulo: -3 gives 7. Level 10 shares colour 0 with level 20.
    const int index = ((level % 10) + 10) % 10;
    return kLevelColors[static_cast<std::size_t>(index)];
}

void GameHud::tick() {
    const int score = m_game->getScore();
    // The roll only goes upwards. When the game's score drops below the shown one, the label stays
    // until showScores sets it.
    if (m_shownScore < score) {
        // Reduced motion: the final value at once.
        m_shownScore = engine::reducedMotion() ? score : m_shownScore + rollingStep(score - m_shownScore);
        m_lbExp->setPercent(expPercent(*m_game));
    }
    m_txtScore->setString(scoreText(m_shownScore));
    // The top score is compared with the shown score, not the game's, so both labels climb
    // together once the record is passed.
    if (m_shownTopScore < m_shownScore) {
        m_shownTopScore = m_shownScore;
        m_txtTopScore->setString(scoreText(m_shownTopScore));
    }
    fitTitleTexts();
}

void GameHud::showScores() {
    // On a day without a finished daily game the top score starts at 0, and tick then lifts it
    // along with the score.
    m_shownScore = m_game->getScore();
    // The daily deal's crown shows today's best daily score.
    m_shownTopScore = m_game->isDaily() ? daily::bestOn(daily::today()) : m_game->getTopScore();
    m_txtScore->setString(scoreText(m_shownScore));
    m_txtTopScore->setString(scoreText(m_shownTopScore));
    fitTitleTexts();
}

// A large number ("12345.68k") is wider than its place: the top score keeps between the crown
// and the bar's right edge, the score (centred) between the pause button and the crown.
void GameHud::fitTitleTexts() {
    const float barRight = m_mPanTitle->getContentSize().width;
    fitWidth(*m_txtTopScore, barRight - kTitleEdgeGap - edges(*m_txtTopScore).first);
    const float centre = m_txtScore->getPositionX();
    // A centred text grows equally to both sides, so the narrower side decides. With the centre at
    // 375, the pause button ending at 120 and the crown starting at 560, the sides are 255 and 185
    // and the room is 2 * (185 - 12) = 346.
    const float halfRoom =
        std::min(centre - edges(*m_panBtnPause).second, edges(*m_imgHightScore).first - centre);
    fitWidth(*m_txtScore, 2.f * (halfRoom - kTitleTextGap));
}

void GameHud::updateLevel() {
    const int level = m_game->getLevel();
    m_txtLvNow->setString(formatInt("%d", level));
    m_txtLvNext->setString(formatInt("%d", level + 1));
    m_imgLvNowBg->setColor(levelColor(level));
    m_imgLvNextBg->setColor(levelColor(level + 1));
    m_lbExp->setColor(levelColor(level));
    m_lbExp->setPercent(expPercent(*m_game));
}

void GameHud::update2048Count() {
    const int count = m_game->getKa2048Count();
    m_txtMergedNum->setString(formatInt("x%d", count));
    // Fitting follows the new string because the width depends on it.
    fitWidth(*m_txtMergedNum, kCountRoom);
    m_panKa2048->setVisible(count >= 1);
}

void GameHud::updateDiscards() {
    const int capacity = m_game->getDropCapacity();
    const bool video = GameUtils::getInstance()->isVideoAdEnable();
    // A full capacity clears all the marks, 1 marks the first half as used, and any other value
    // below full marks both.
    if (capacity >= KaCardGame::kDropsPerGame) {
        for (ImageView* mark : {m_imgHalfUsed0, m_imgHalfUsed1, m_dropVideo1, m_dropVideo2}) {
            mark->setVisible(false);
        }
    } else if (capacity == 1) {
        m_imgHalfUsed0->setVisible(true);
        m_imgHalfUsed1->setVisible(false);
        if (video) {
            m_dropVideo1->setVisible(true);
            m_dropVideo1->setLocalZOrder(kVideoMarkZOrder);
            m_dropVideo2->setVisible(false);
        }
    } else {
        m_imgHalfUsed0->setVisible(true);
        m_imgHalfUsed1->setVisible(true);
        if (video) {
            for (ImageView* mark : {m_dropVideo1, m_dropVideo2}) {
                mark->setVisible(true);
                mark->setLocalZOrder(kVideoMarkZOrder);
            }
        }
    }
    // Without a video service an offer could never be taken: the used marks show as used.
    if (!GameUtils::getInstance()->hasVideoService()) {
        // This has to follow the branches above, which may just have made these marks visible.
        m_dropVideo1->setVisible(false);
        m_dropVideo2->setVisible(false);
    }
}

void GameHud::updateUndo(bool hasLastPlacedCard) {
    const int undos = m_game->getUndoNum();
    // The offer replaces the icon and the number, so the two are not shown together. With no undo
    // left but no card placed yet, the number 0 is shown instead.
    const bool offerVideo = undos < 1 && GameUtils::getInstance()->isVideoAdEnable() && hasLastPlacedCard;
    m_imgFree->setVisible(offerVideo);
    m_imgUndo->setVisible(!offerVideo);
    m_txtUndoNum->setVisible(!offerVideo);
    if (!offerVideo) {
        m_txtUndoNum->setString(std::to_string(undos));
    }
    // Greyed while pressing it could do nothing: no undo left and no video to stand in for one.
    const bool greyed = undos < 1 && !GameUtils::getInstance()->hasVideoService();
    // Opacity is set in both cases, so the button brightens again as soon as an undo is gained.
    // The list's type is spelled out because the pointers differ in type and could not be deduced.
    for (Node* part : std::initializer_list<Node*>{m_imgUndoBg, m_imgUndo, m_txtUndoNum}) {
        part->setOpacity(greyed ? kGreyedOpacity : 255);
    }
}

void GameHud::lightDiscard(bool on) {
    m_imgDropBoard->setVisible(on);
}

// The counter counts the new 2048 at 1.9 s.
void GameHud::play2048Counter(std::function<void()> onCounted) {
    // The panel is hidden while the count is 0, so it is made visible here for the first 2048 too;
    // opacity 0 keeps it unseen during the delay.
    m_panKa2048->setVisible(true);
    m_panKa2048->setPosition(kCounterShowAt);
    m_panKa2048->setOpacity(0);
    m_panKa2048->runAction(Sequence::create({
        DelayTime::create(kCounterDelay),
        Spawn::create({FadeIn::create(kCounterGrow), ScaleTo::create(kCounterGrow, 2.f)}),
        DelayTime::create(kCounterPause),
        CallFunc::create([this, onCounted = std::move(onCounted)] {
            // The callback runs before the count is read, so a change it makes to the game shows
            // at once. It must not be empty, since calling an empty std::function throws.
            onCounted();
            update2048Count();
            m_panKa2048->setOpacity(255);
        }),
        DelayTime::create(kCounterPause),
        Spawn::create({MoveTo::create(kCounterBack, m_counterPanelHome), ScaleTo::create(kCounterBack, 1.f)}),
    }));
}

void GameHud::stop2048Counter() {
    // Stopping the sequence before its callback means onCounted is not called. The lines below
    // undo what the sequence may have left half done: position, scale and opacity. The refresh
    // then hides the panel again if the count is still 0.
    m_panKa2048->stopAllActions();
    m_panKa2048->setPosition(m_counterPanelHome);
    m_panKa2048->setScale(1.f);
    m_panKa2048->setOpacity(255);
    update2048Count();
}
