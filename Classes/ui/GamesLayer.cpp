/*
 * Builds the scrolling list of finished games from the settings store and keeps each row's data
 * beside its button, so that what is painted and what is spoken come from the same values. init
 * lays down the title, the rows and Back; create then puts the scroll and the focus back when it
 * was given a place. Pressing a row hands the review opener the row's position and a snapshot of
 * the list from placeOf, and standAt does the reverse on a list built again. The records are read
 * once, while init runs, so a layer that is already open does not follow later changes in the
 * store.
 */
#include "ui/GamesLayer.h"

#include "GameUtils.h"
#include "KaCardGame.h"
#include "card/CTheme.h"
#include "game/GameRecords.h"
#include "game/Spoken.h"
#include "ui/ButtonPress.h"
#include "ui/ScreenOpeners.h"
#include "ui/TextButton.h"

#include "engine/io/SettingsStore.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr float kTitleY = 1178.f;
// The list between the title and Back; the tall layout gives it all of its extra height.
constexpr float kListLeft = 55.f;
// Centred on the title and Back: 55 + 640 / 2 = 375.
constexpr float kListWidth = 640.f;
constexpr float kListBottom = 175.f;
constexpr float kListTop = 1085.f;
constexpr float kRowHeight = 92.f;
// Also the space above the first row and below the last. Without extra height the list is 1085 -
// 175 = 910 high: eight rows need 14 + 8 * 106 = 862 and fit, nine need 968 and scroll.
constexpr float kRowGap = 14.f;
constexpr float kRowWidth = 620.f;
constexpr float kRowFontSize = 28.f;
constexpr float kNumberFontSize = 26.f;
constexpr float kKindFontSize = 22.f;
constexpr float kTextInset = 28.f;
// Leaves 205 - 28 = 177 units for the number before the kind begins.
constexpr float kKindX = 205.f;
// The label sits on the button's face, above the picture's lower lip.
constexpr float kFaceLift = 5.f;
constexpr float kEmptyFontSize = 28.f;

// Makes a white, vertically centred label and adds it to `parent`. The anchor follows the
// alignment, so `at` is the left end, the middle or the right end of the text, and a long score
// grows leftwards from its inset. Null when the text could not be made; nothing is added then.
engine::Text* addText(engine::Node* parent, const std::string& name, const std::string& text, float size,
                      engine::TextHAlignment align, const engine::Vec2& at) {
    engine::Text* label = engine::Text::create(text, textbutton::kFont, size);
    if (label == nullptr) {
        return nullptr;
    }
    label->setName(name);
    label->setTextColor(engine::Color4B(255, 255, 255, 255));
    label->setTextHorizontalAlignment(align);
    label->setAnchorPoint(engine::Vec2(align == engine::TextHAlignment::LEFT    ? 0.f
                                       : align == engine::TextHAlignment::RIGHT ? 1.f
                                                                                : 0.5f,
                                       0.5f));
    label->setPosition(at);
    parent->addChild(label);
    return label;
}

} // namespace

GamesLayer* GamesLayer::create(const screenopeners::GamesPlace* place) {
    auto* layer = new GamesLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    // Only after init, because standAt needs the list and its row buttons.
    if (place != nullptr) {
        layer->standAt(*place);
    }
    layer->autorelease();
    return layer;
}

std::string GamesLayer::dateText(int date) {
    char text[16];
    // Splits the digits of YYYYMMDD: 20270104 gives 20270104 / 10000 = 2027, 202701 % 100 = 1 and
    // 20270104 % 100 = 4, padded to "2027-01-04". snprintf cuts anything longer to the buffer.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date / 10000, date / 100 % 100, date % 100);
    return text;
}

std::string GamesLayer::rowSentence(const Row& row) {
    GameUtils* utils = GameUtils::getInstance();
    // The spoken kind of a daily game has a text key of its own, apart from the GAMES_DAILY
    // painted on the row.
    const std::string kind = row.daily ? spoken::fill(utils->i18N("GAMES_DAILY_SAY"), {dateText(row.date)})
                                       : utils->i18N("GAMES_NORMAL");
    return spoken::fill(utils->i18N("GAMES_ROW_SAY"),
                        {std::to_string(row.number), spoken::number(row.score), kind});
}

bool GamesLayer::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    GameUtils* utils = GameUtils::getInstance();
    const CTheme& palette = CTheme::get(KaCardGame::getInstance()->getCardTheme());

    engine::Node* root = textbutton::makeScreenRoot(this, "games", "panGamesBg", palette.getColor(0));
    if (engine::Text* title =
            engine::Text::create(utils->i18N("GAMES_TITLE"), textbutton::kTitleFont, 60.f)) {
        title->setName("txtTitle");
        title->setTextColor(engine::Color4B(palette.getColor(1), 255));
        title->setPosition(engine::Vec2(375.f, kTitleY + textbutton::extraHeight()));
        root->addChild(title);
    }
    addRows(root);
    if (engine::Layout* back =
            textbutton::make("btnBack", utils->i18N("BTN_BACK"), engine::Size(300.f, 90.f),
                             palette.getColor(2), [this](engine::Ref* sender, engine::TouchEventType type) {
                                 if (ButtonPress::feedback(sender, type)) {
                                     removeFromParent();
                                 }
                             })) {
        back->setPosition(engine::Vec2(375.f, 90.f));
        root->addChild(back);
    }
    return true;
}

void GamesLayer::addRows(engine::Node* root) {
    GameUtils* utils = GameUtils::getInstance();
    const CTheme& palette = CTheme::get(KaCardGame::getInstance()->getCardTheme());
    const std::vector<records::FinishedGame> games =
        records::finishedGames(*engine::SettingsStore::getInstance());
    // Only the top edge moves up on a tall screen; the bottom stays at kListBottom, so the list
    // gains the whole extra height.
    const float top = kListTop + textbutton::extraHeight();
    if (games.empty()) {
        if (engine::Text* empty =
                addText(root, "txtGamesEmpty", utils->i18N("GAMES_EMPTY"), kEmptyFontSize,
                        engine::TextHAlignment::CENTER, engine::Vec2(375.f, (top + kListBottom) / 2.f))) {
            empty->setTextColor(engine::Color4B(palette.getColor(1), 255));
            empty->setTextAreaSize(engine::Size(kListWidth, 0.f));
        }
        // m_list stays null and m_rowButtons empty here. placeOf, standAt, mainButton and
        // onReturnKey each check for that.
        return;
    }
    m_list = engine::ScrollView::create();
    if (m_list == nullptr) {
        return;
    }
    m_list->setName("scGames");
    m_list->setContentSize(engine::Size(kListWidth, top - kListBottom));
    m_list->setPosition(engine::Vec2(kListLeft, kListBottom));
    root->addChild(m_list);
    const float step = kRowHeight + kRowGap;
    // Never lower than the visible part. A single row needs only 120 units, and in a container of
    // that height it would be placed from the wrong edge; with 910 it stands at the top.
    const float inner = std::max(top - kListBottom, kRowGap + step * static_cast<float>(games.size()));
    m_list->setInnerContainerSize(engine::Size(kListWidth, inner));
    // After the inner size is set, since where the top lies depends on it.
    m_list->jumpToTop();
    for (std::size_t i = 0; i < games.size(); ++i) {
        const rules::GameRecord& record = games[i].record;
        const Row row{games[i].number, record.score, record.daily, record.date};
        // Row n opens finished game n, the latest being 1 (as --export-game counts them).
        const int n = static_cast<int>(i) + 1;
        engine::Layout* button =
            textbutton::make("rowGame" + std::to_string(n), "", engine::Size(kRowWidth, kRowHeight),
                             palette.getColor(record.daily ? 3 : 2),
                             [this, n](engine::Ref* sender, engine::TouchEventType type) {
                                 // n is captured by value because the loop's variable is gone by
                                 // the time of the press, while placeOf runs at the press and so
                                 // records the scroll of that moment.
                                 if (ButtonPress::feedback(sender, type)) {
                                     screenopeners::openReviewOf(n, placeOf(n));
                                 }
                             });
        if (button == nullptr) {
            continue;
        }
        // The container's y grows upwards, so rows are placed down from its upper edge. With inner
        // = 910, row 0 is centred at 910 - 14 - 46 = 850 and row 1 at 744.
        button->setPosition(engine::Vec2(kListWidth / 2.f,
                                         inner - kRowGap - kRowHeight / 2.f - step * static_cast<float>(i)));
        const float y = kRowHeight / 2.f + kFaceLift;
        addText(button, "txtGameNumber",
                spoken::fill(utils->i18N("GAMES_NUMBER"), {std::to_string(row.number)}), kNumberFontSize,
                engine::TextHAlignment::LEFT, engine::Vec2(kTextInset, y));
        addText(button, "txtGameKind",
                row.daily ? spoken::fill(utils->i18N("GAMES_DAILY"), {dateText(row.date)})
                          : utils->i18N("GAMES_NORMAL"),
                kKindFontSize, engine::TextHAlignment::LEFT, engine::Vec2(kKindX, y));
        addText(button, "txtGameScore", spoken::number(row.score), kRowFontSize,
                engine::TextHAlignment::RIGHT, engine::Vec2(kRowWidth - kTextInset, y));
        m_list->addChild(button);
        // Pushed together with the button, so one index serves both vectors; spokenFocus relies on
        // it.
        m_rows.push_back(row);
        m_rowButtons.push_back(button);
    }
}

screenopeners::GamesPlace GamesLayer::placeOf(int row) const {
    screenopeners::GamesPlace place{row, 0.f};
    if (m_list != nullptr) {
        // The container's y when the list stands at its top. With a view of 910 and an inner
        // height of 968 that is -58, so a container at -20 is scrolled 38 units down, and one at 0
        // shows the end. Measured from the top, the offset is 0 for a list that has not moved.
        const float top = m_list->getContentSize().height - m_list->getInnerContainerSize().height;
        place.scrolled = m_list->getInnerContainer()->getPositionY() - top;
    }
    return place;
}

void GamesLayer::standAt(const screenopeners::GamesPlace& place) {
    if (m_list == nullptr) {
        return;
    }
    // place.scrolled counts from the top, so the list has to be there before it is moved on.
    m_list->jumpToTop();
    m_list->scrollBy(engine::Vec2(0.f, place.scrolled));
    // Only a row still on the list (the store may have changed meanwhile) takes the focus.
    if (place.row >= 1 && place.row <= static_cast<int>(m_rowButtons.size())) {
        // Rows count from 1, the vector from 0. focusOn neither shows the ring nor says the row.
        focus().focusOn(*m_rowButtons[static_cast<std::size_t>(place.row - 1)]);
    }
}

engine::Widget* GamesLayer::mainButton() const {
    // The newest game, as the rows are added newest first; with no rows the focus falls back to
    // the first button in reading order.
    return m_rowButtons.empty() ? nullptr : m_rowButtons.front();
}

std::string GamesLayer::spokenFocus(const engine::Widget& widget) const {
    for (std::size_t i = 0; i < m_rowButtons.size(); ++i) {
        // Matched by address. A button that is not a row, such as Back, gets the wording of
        // KeyTarget.
        if (m_rowButtons[i] == &widget) {
            return spoken::button(rowSentence(m_rows[i]));
        }
    }
    return KeyTarget::spokenFocus(widget);
}

bool GamesLayer::onBackKey() {
    ButtonPress::playClick();
    removeFromParent();
    // True tells KeyTarget::route that the key was taken; false would make it raise the exit
    // request.
    return true;
}

bool GamesLayer::onReturnKey() {
    // With no game to open, Return closes the screen as Escape does. Otherwise it presses the
    // focused row, which is the newest until the focus has moved.
    if (m_rowButtons.empty()) {
        return onBackKey();
    }
    return focus().press();
}

void GamesLayer::onEnter() {
    engine::Layer::onEnter();
    // Spoken here and not in init, where the layer is not yet part of a running scene.
    spoken::opened(spoken::shown(this), true);
}
