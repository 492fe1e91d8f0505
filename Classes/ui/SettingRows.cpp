/*
 * Makes two kinds of settings row, an on/off switch and a row of segments with one chosen, and
 * redraws them from a state the caller passes in. The make functions create and name the parts;
 * the set functions find them by name and write words, colours and positions, so a new row is
 * complete only after its first set call. The state lives in the widgets' tags, where switchIsOn()
 * and chosenSegment() read it. A touch goes to the caller's callback and changes nothing here
 * until a set function is called.
 */
#include "ui/SettingRows.h"

#include "ui/ButtonPress.h"
#include "ui/TextButton.h"

#include "engine/actions/Actions.h"
#include "engine/base/Motion.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cstdint>

namespace settingrows {

namespace {

// Shared by the row's own label and each segment's, so a lookup has to start from the right owner.
constexpr const char* kLabelName = "txtLabel";
constexpr const char* kBoardName = "imgRowBg";
constexpr const char* kTrackName = "imgSwitchTrack";
constexpr const char* kKnobName = "imgSwitchKnob";
constexpr const char* kSegmentTrackName = "imgSegmentTrack";
constexpr const char* kFillName = "imgSegmentFill";
constexpr float kFontSize = 28.f;
constexpr float kSegmentFontSize = 26.f;
constexpr float kInset = 28.f; // the label's and the switch's distance from the board's edges
// The rounded picture's corners are 32 px: 64 px tall it is a pill with round ends.
constexpr const char* kRoundFile = "panel_fill_9s.png";
constexpr float kCorner = 32.f;
const engine::Size kTrackSize(112.f, 64.f);
constexpr float kKnobScale = 0.44f; // of the 120 px round button picture: about 53 px
// The knob's radius is about 26.4, so its outer edge comes to 24 + 26.4 = 50.4 from the middle,
// within the track's half width of 56.
constexpr float kKnobTravel = 24.f; // from the track's middle to either end's knob
constexpr float kKnobSlide = 0.12f;
// Lets setSwitch() stop a running slide without disturbing other actions on the knob.
constexpr int kKnobSlideTag = 71;
constexpr float kSegmentTrackHeight = 72.f;
constexpr float kSegmentFillHeight = 64.f;
constexpr float kSegmentGap = 4.f;      // between the chosen fill and the track's edge
constexpr float kSegmentPadding = 22.f; // the room a segment keeps round its words
constexpr std::uint8_t kBoardOpacity = 18;
constexpr std::uint8_t kOffTrackOpacity = 70;
constexpr std::uint8_t kSegmentTrackOpacity = 28;
constexpr float kPressedScale = 0.97f;
// The tag of a switch that is on and of the chosen segment; any other tag reads as off.
constexpr int kOn = 1;

engine::ImageView* makeRound(const char* name, const engine::Size& size) {
    engine::ImageView* picture = engine::ImageView::create(kRoundFile);
    if (picture != nullptr) {
        picture->setName(name);
        picture->setCapInsets(engine::Rect(kCorner, kCorner, kCorner, kCorner));
        // Without this the widget would keep to the picture's own size and the size set next would
        // not count.
        picture->ignoreContentAdaptWithSize(false);
        picture->setContentSize(size);
    }
    return picture;
}

engine::Text* makeLabel(float size, engine::TextHAlignment align) {
    engine::Text* text = engine::Text::create("", textbutton::kFont, size);
    if (text != nullptr) {
        text->setName(kLabelName);
        text->setTextHorizontalAlignment(align);
        // Scaling works about the anchor, so a label shrunk by setFitted() keeps its left edge at
        // the inset, or its middle in the segment.
        text->setAnchorPoint(engine::Vec2(align == engine::TextHAlignment::LEFT ? 0.f : 0.5f, 0.5f));
    }
    return text;
}

// The label at its size, or smaller until it fits `room`.
void setFitted(engine::Node* owner, const std::string& words, float room, engine::Color4B colour) {
    auto* text = owner != nullptr ? dynamic_cast<engine::Text*>(owner->getChildByName(kLabelName)) : nullptr;
    if (text == nullptr) {
        return;
    }
    text->setString(words);
    text->setTextColor(colour);
    // The content size leaves the scale out, so a label shrunk earlier is measured afresh and can
    // grow back. Words 300 wide in a room of 240 get 0.8; words 200 wide get 1.
    const float width = text->getContentSize().width;
    text->setScale(width > room ? room / width : 1.f);
}

void addBoard(engine::Node* row, const engine::Size& size) {
    if (engine::ImageView* board = textbutton::makePanel(size, engine::Color3B::WHITE, kBoardOpacity,
                                                         engine::Vec2(size.width / 2.f, size.height / 2.f))) {
        board->setName(kBoardName);
        // Depth -1 keeps the board behind the label and the track.
        row->addChild(board, -1);
    }
}

void tintBoard(engine::Node* row, const CTheme& palette) {
    if (engine::Node* board = row->getChildByName(kBoardName)) {
        board->setColor(palette.getColor(1));
    }
}

} // namespace

engine::Layout* makeSwitch(const std::string& name, float width,
                           const engine::Widget::TouchCallback& onTouch) {
    engine::Layout* row = engine::Layout::create();
    if (row == nullptr) {
        return nullptr;
    }
    const engine::Size size(width, kSwitchRowHeight);
    row->setName(name);
    row->setContentSize(size);
    row->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // The whole row takes the touch, so a press on the words works as well as one on the track.
    row->setTouchEnabled(true);
    row->addTouchEventListener(onTouch);
    addBoard(row, size);
    if (engine::Text* label = makeLabel(kFontSize, engine::TextHAlignment::LEFT)) {
        label->setPosition(engine::Vec2(kInset, size.height / 2.f));
        row->addChild(label);
    }
    // Leaves one inset between the track and the board's right edge: in a row 600 wide the centre
    // is at 600 - 28 - 56 = 516.
    const engine::Vec2 trackCentre(width - kInset - kTrackSize.width / 2.f, size.height / 2.f);
    if (engine::ImageView* track = makeRound(kTrackName, kTrackSize)) {
        track->setPosition(trackCentre);
        row->addChild(track);
    }
    if (engine::ImageView* knob = engine::ImageView::create("btn_round_bg.png")) {
        knob->setName(kKnobName);
        knob->setScale(kKnobScale);
        knob->setPosition(trackCentre - engine::Vec2(kKnobTravel, 0.f));
        row->addChild(knob, 1);
    }
    return row;
}

void setSwitch(engine::Node* row, const std::string& label, bool on, const CTheme& palette) {
    if (row == nullptr) {
        return;
    }
    // Has to be read before the next line overwrites the tag, or no change would ever be seen and
    // the knob would not slide.
    const bool changed = switchIsOn(row) != on;
    row->setTag(on ? kOn : 0);
    tintBoard(row, palette);
    const float width = row->getContentSize().width;
    // The three insets lie before the words, between words and track, and after the track. A row
    // 600 wide leaves 600 - 84 - 112 = 404 for the words.
    setFitted(row, label, width - 3.f * kInset - kTrackSize.width, palette.getColor4B(1));
    // Must stay the same sum as in makeSwitch(), which placed the track; otherwise the knob would
    // sit off it.
    const engine::Vec2 trackCentre(width - kInset - kTrackSize.width / 2.f,
                                   row->getContentSize().height / 2.f);
    if (engine::Node* track = row->getChildByName(kTrackName)) {
        track->setColor(on ? palette.getColor(2) : palette.getColor(1));
        track->setOpacity(on ? 255 : kOffTrackOpacity);
    }
    if (engine::Node* knob = row->getChildByName(kKnobName)) {
        const engine::Vec2 at = trackCentre + engine::Vec2(on ? kKnobTravel : -kKnobTravel, 0.f);
        // Needed even when the knob is placed directly below, since a slide still running would
        // carry it on to its old target.
        knob->stopActionByTag(kKnobSlideTag);
        // Only a real change on a row in a running scene slides. A redraw for a new theme or
        // language, the first set before the row is shown, and reduced motion put the knob in
        // place at once.
        if (changed && row->isRunning() && !engine::reducedMotion()) {
            engine::FiniteTimeAction* slide =
                engine::EaseSineOut::create(engine::MoveTo::create(kKnobSlide, at));
            slide->setTag(kKnobSlideTag);
            knob->runAction(slide);
        } else {
            knob->setPosition(at);
        }
    }
}

bool switchIsOn(const engine::Node* row) {
    return row != nullptr && row->getTag() == kOn;
}

engine::Node* makeSegmented(const std::string& name, const std::vector<std::string>& segmentNames,
                            float width, const engine::Widget::TouchCallback& onTouch) {
    engine::Node* row = engine::Node::create();
    if (row == nullptr) {
        return nullptr;
    }
    const engine::Size size(width, kSegmentedRowHeight);
    row->setName(name);
    row->setContentSize(size);
    row->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    addBoard(row, size);
    if (engine::Text* label = makeLabel(kFontSize, engine::TextHAlignment::LEFT)) {
        // Measured from the top, as y grows upwards: the label's middle lies 28 + 14 = 42 below
        // the upper edge, with the track at the bottom.
        label->setPosition(engine::Vec2(kInset, size.height - kInset - kFontSize / 2.f));
        row->addChild(label);
    }
    // Half an inset stays free on each side, so a row 600 wide has a track of 572 that starts at x
    // = 14.
    const float trackWidth = width - 2.f * (kInset / 2.f);
    const engine::Vec2 trackCentre(width / 2.f, kInset / 2.f + kSegmentTrackHeight / 2.f);
    if (engine::ImageView* track =
            makeRound(kSegmentTrackName, engine::Size(trackWidth, kSegmentTrackHeight))) {
        track->setPosition(trackCentre);
        track->setOpacity(kSegmentTrackOpacity);
        row->addChild(track);
    }
    // The max() avoids dividing by zero for an empty list, which then gets a track without
    // segments. Three segments on a track of 572 are about 190.7 wide each, the first centred
    // about 95.3 from the track's left end.
    const float segmentWidth = trackWidth / static_cast<float>(std::max<std::size_t>(segmentNames.size(), 1));
    float x = trackCentre.x - trackWidth / 2.f + segmentWidth / 2.f;
    for (const std::string& segmentName : segmentNames) {
        engine::Layout* segment = engine::Layout::create();
        if (segment == nullptr) {
            continue;
        }
        const engine::Size cell(segmentWidth, kSegmentTrackHeight);
        segment->setName(segmentName);
        segment->setContentSize(cell);
        segment->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        segment->setPosition(engine::Vec2(x, trackCentre.y));
        segment->setTouchEnabled(true);
        segment->addTouchEventListener(onTouch);
        // Less wide by two gaps and 64 high in a cell of 72, the fill keeps 4 from the cell's edge
        // on all sides.
        if (engine::ImageView* fill =
                makeRound(kFillName, engine::Size(segmentWidth - 2.f * kSegmentGap, kSegmentFillHeight))) {
            fill->setPosition(engine::Vec2(cell.width / 2.f, cell.height / 2.f));
            fill->setVisible(false);
            segment->addChild(fill, -1);
        }
        if (engine::Text* label = makeLabel(kSegmentFontSize, engine::TextHAlignment::CENTER)) {
            label->setPosition(engine::Vec2(cell.width / 2.f, cell.height / 2.f));
            segment->addChild(label);
        }
        // segments() returns the cells in child order, so adding them in the order of the names is
        // what lets an index stand for a name.
        row->addChild(segment, 1);
        x += segmentWidth;
    }
    return row;
}

void setSegmented(engine::Node* row, const std::string& label, const std::vector<std::string>& words,
                  std::size_t chosen, const CTheme& palette) {
    if (row == nullptr) {
        return;
    }
    tintBoard(row, palette);
    setFitted(row, label, row->getContentSize().width - 2.f * kInset, palette.getColor4B(1));
    if (engine::Node* track = row->getChildByName(kSegmentTrackName)) {
        track->setColor(palette.getColor(1));
    }
    // One size for all the segments' words: the largest at which the longest fits.
    const std::vector<engine::Widget*> cells = segments(row);
    // The first pass fits each label on its own and keeps the smallest factor, the second gives
    // that to all: 1, 0.8 and 0.9 become 0.8 everywhere.
    float scale = 1.f;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        engine::Widget* cell = cells[i];
        // An index past the last segment leaves none chosen.
        const bool isChosen = i == chosen;
        cell->setTag(isChosen ? kOn : 0);
        if (engine::Node* fill = cell->getChildByName(kFillName)) {
            fill->setVisible(isChosen);
            fill->setColor(palette.getColor(2));
        }
        // A segment beyond the end of `words` is emptied, so it does not keep an earlier word.
        setFitted(cell, i < words.size() ? words[i] : "", cell->getContentSize().width - kSegmentPadding,
                  isChosen ? engine::Color4B(255, 255, 255, 255) : palette.getColor4B(1));
        if (engine::Node* shown = cell->getChildByName(kLabelName)) {
            scale = std::min(scale, shown->getScaleX());
        }
    }
    for (engine::Widget* cell : cells) {
        if (engine::Node* shown = cell->getChildByName(kLabelName)) {
            shown->setScale(scale);
        }
    }
}

std::vector<engine::Widget*> segments(const engine::Node* row) {
    std::vector<engine::Widget*> found;
    if (row != nullptr) {
        for (engine::Node* child : row->getChildren()) {
            // The board, the track and the label are widgets too, but take no touches.
            auto* cell = dynamic_cast<engine::Layout*>(child);
            // The touch flag is what marks a segment, so switching it off on one would drop that
            // cell and move the indices after it.
            if (cell != nullptr && cell->isTouchEnabled()) {
                found.push_back(cell);
            }
        }
    }
    return found;
}

std::size_t chosenSegment(const engine::Node* row) {
    const std::vector<engine::Widget*> cells = segments(row);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i]->getTag() == kOn) {
            return i;
        }
    }
    // One past the last index means that none is chosen, and a null row gives 0, so compare with
    // the number of segments before using the result as an index.
    return cells.size();
}

// True only when a touch ends on the widget, so a callback can return on false and act once for
// each press.
bool feedback(engine::Ref* sender, engine::TouchEventType type) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    switch (type) {
    case engine::TouchEventType::BEGAN:
        ButtonPress::playClick();
        if (node != nullptr) {
            node->setScale(kPressedScale);
        }
        return false;
    case engine::TouchEventType::ENDED:
    case engine::TouchEventType::CANCELED:
        if (node != nullptr) {
            // Goes back to 1, not to a remembered scale, so it suits rows and segments that rest
            // at full size. A cancelled touch needs it too, or the widget would stay shrunk.
            node->setScale(1.f);
        }
        return type == engine::TouchEventType::ENDED;
    case engine::TouchEventType::MOVED:
        return false;
    }
    return false;
}

} // namespace settingrows
