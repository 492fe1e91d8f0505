/*
 * Builds the settings screen and turns touches on it into stored choices. One handler,
 * buttonTouched, serves the rows, Back, the reset button and the answers to the reset question. A
 * new choice is stored first, then refreshTexts fills the rows again from the stored state, then
 * applyToScreens signals the other screens. m_confirm doubles as the screen's mode: while it is
 * set, the back key, the main button and the focus belong to the question instead of the rows.
 */
#include "ui/SettingsLayer.h"

#include "GameSettings.h"
#include "GameUtils.h"
#include "I18N.h"
#include "KaCardGame.h"
#include "XSoundEngine.h"
#include "game/Spoken.h"
#include "ui/ButtonPress.h"
#include "ui/ScreenOpeners.h"
#include "ui/SettingRows.h"
#include "ui/TextButton.h"

#include "engine/scene/Director.h"
#include "engine/speech/Speech.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr float kDesignWidth = 750.f;
constexpr float kDesignHeight = 1334.f;
constexpr float kRowWidth = 650.f;
// The upper edge of the first row; init works downwards from here and places each row by its
// centre.
constexpr float kRowsTop = 1100.f;
constexpr float kRowGap = 16.f;
const engine::Size kResetSize(460.f, 90.f);
constexpr float kResetGap = 40.f;
constexpr int kConfirmZOrder = 10;
// On the tall layout the title keeps its distance from the top and Back from the bottom; the rows
// move up with the title and the gaps between them open a little.
constexpr float kRowsLift = 0.85f;
// The five gaps between the six rows take 0.6 of the extra height and the reset gap takes 0.2,
// against a lift of 0.85, so the reset button still rises by 0.05 of it and keeps clear of Back.
constexpr float kGapSpread = 0.12f;
constexpr float kResetGapSpread = 0.2f;
// The segments, in the order they stand; a stored value outside them reads as the first.
const std::vector<std::string> kSpeedSegments = {"btnSpeed100", "btnSpeed150", "btnSpeed200"};
// Runs in step with kLanguageCodes: a touch on the segment at place 2 stores the code at place 2,
// "pt". An entry added to one list needs its partner at the same place in the other.
const std::vector<std::string> kLanguageSegments = {"btnLanguageAuto", "btnLanguageEn", "btnLanguagePt",
                                                    "btnLanguageEs"};
const std::vector<std::string> kLanguageCodes = {"", "en", "pt", "es"};
// The reset and its confirmation, in every deck.
const engine::Color3B kWarningColour(206, 62, 50);

// The three languages are named in their own words, whatever language is in use, so players can
// find theirs. Any other code gets the translated label of the automatic choice.
std::string languageName(const std::string& code) {
    if (code == "en") {
        return "English";
    }
    if (code == "pt") {
        return "Português";
    }
    if (code == "es") {
        return "Español";
    }
    return GameUtils::getInstance()->i18N("SET_LANG_AUTO");
}

// The place of `value` among `values`, 0 when it is not there.
template <class T> std::size_t placeOf(const std::vector<T>& values, const T& value) {
    // With a stored language of "fr", which is not in kLanguageCodes, this gives 0 and the first
    // segment is shown as chosen. The stored value itself is left as it is.
    const auto it = std::find(values.begin(), values.end(), value);
    return it != values.end() ? static_cast<std::size_t>(it - values.begin()) : 0;
}

// The segment of `row` that `sender` is, or the segment count.
std::size_t segmentOf(const engine::Node* row, const engine::Ref* sender) {
    // Compares addresses only, so the sender may be any object, also a segment of the other row or
    // a plain button. Callers test the result against the size of the name list, so a row must
    // hold as many segments as that list for a miss to be told from a hit.
    const std::vector<engine::Widget*> cells = settingrows::segments(row);
    const auto it = std::find(cells.begin(), cells.end(), sender);
    return static_cast<std::size_t>(it - cells.begin());
}

} // namespace

// Until autorelease is called the layer belongs to this method, so a failed init has to delete it
// here. Afterwards the pool holds it, and the caller has to add it to a parent or retain it to
// keep it.
SettingsLayer* SettingsLayer::create() {
    auto* layer = new SettingsLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Any percentage but 150 and 200 reads "1x", so a further speed needs its own text here.
std::string SettingsLayer::speedText(int percent) {
    return percent == 150 ? "1.5x" : percent == 200 ? "2x" : "1x";
}

bool SettingsLayer::onBackKey() {
    ButtonPress::playClick();
    // One press closes one level: the open question first, and only a second press closes the
    // screen. Nothing touches the layer after removeFromParent, which may have released it.
    if (m_confirm != nullptr) {
        closeConfirm();
    } else {
        removeFromParent();
    }
    return true;
}

engine::Widget* SettingsLayer::mainButton() const {
    // The question's main button is No, the answer that keeps the progress. It is looked up by
    // name because the class keeps no pointer to the question's buttons.
    if (m_confirm != nullptr) {
        return dynamic_cast<engine::Widget*>(m_confirm->getChildByName("btnResetNo"));
    }
    return m_btnBack;
}

engine::Node* SettingsLayer::focusRoot() const {
    return m_confirm;
}

// Tries the switch rows, then the segments, and leaves whatever is neither (Back, the reset
// button, the answers) to the base class.
std::string SettingsLayer::spokenFocus(const engine::Widget& widget) const {
    GameUtils* utils = GameUtils::getInstance();
    // Built anew on each call, so the states spoken are the current ones and not those from when
    // the screen opened.
    const struct {
        const engine::Node* row;
        const char* label;
        bool on;
    } switches[] = {
        {m_btnSound, "SET_SOUND", XSoundEngine::getInstance()->isSounedEnable()},
        {m_btnContrast, "SET_CONTRAST", gamesettings::highContrast()},
        {m_btnSpeech, "SET_SPEECH", engine::Speech::getInstance().isEnabled()},
        {m_btnMotion, "SET_MOTION", gamesettings::reducedMotion()},
    };
    for (const auto& entry : switches) {
        // Matched by address; a row that could not be made is null and matches no widget.
        if (&widget == entry.row) {
            return spoken::toggle(utils->i18N(entry.label), entry.on);
        }
    }
    // A segment says its row's name, its own words, whether it is the chosen one and its place:
    // "Animation speed: 1.5x, chosen, option 2 of 3".
    for (engine::Node* row : {m_panSpeed, m_panLanguage}) {
        const engine::Text* name = textbutton::label(row);
        const std::vector<engine::Widget*> cells = settingrows::segments(row);
        const auto it = std::find(cells.begin(), cells.end(), &widget);
        if (name != nullptr && it != cells.end()) {
            // The place counts from 0 for the comparison with chosenSegment and is spoken from 1:
            // the middle one of three speeds has place 1 and is said as 2 of 3.
            const auto place = static_cast<std::size_t>(it - cells.begin());
            return spoken::fill(
                utils->i18N(place == settingrows::chosenSegment(row) ? "SAY_OPTION_CHOSEN" : "SAY_OPTION"),
                {name->getString(), FocusList::labelOf(widget), std::to_string(place + 1),
                 std::to_string(cells.size())});
        }
    }
    return KeyTarget::spokenFocus(widget);
}

bool SettingsLayer::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    const CTheme& palette = CTheme::get(KaCardGame::getInstance()->getCardTheme());
    m_root = textbutton::makeScreenRoot(this, "settings", "panSettingsBg", palette.getColor(0));
    m_txtTitle = engine::Text::create("", textbutton::kTitleFont, 60.f);
    if (m_txtTitle != nullptr) {
        m_txtTitle->setName("txtTitle");
        m_txtTitle->setTextColor(palette.getColor4B(1));
        m_txtTitle->setPosition(engine::Vec2(375.f, 1178.f + textbutton::extraHeight()));
        m_root->addChild(m_txtTitle);
    }
    // Shared by every control made here. It keeps a bare pointer to the layer, so the widgets
    // given it must not outlive the layer.
    const auto onTouch = [this](engine::Ref* sender, engine::TouchEventType type) {
        buttonTouched(sender, type);
    };
    // With 200 units of extra height the gap grows from 16 to 40 and the first row's upper edge
    // moves from 1100 to 1270.
    const float gap = kRowGap + kGapSpread * textbutton::extraHeight();
    float top = kRowsTop + kRowsLift * textbutton::extraHeight();
    // Puts a row under the previous one and moves `top` to where the next begins. `top` moves even
    // when the row is null, so a missing row leaves a blank space and the others keep their
    // places. Without extra height the first switch row is centred at 1100 - 46 = 1054 and the
    // next row begins at 1100 - 92 - 16 = 992.
    const auto place = [&](engine::Node* row, float height) {
        if (row != nullptr) {
            row->setPosition(engine::Vec2(375.f, top - height / 2.f));
            m_root->addChild(row);
        }
        top -= height + gap;
    };
    // The order of these calls is the order down the screen.
    m_btnSound = settingrows::makeSwitch("btnSound", kRowWidth, onTouch);
    place(m_btnSound, settingrows::kSwitchRowHeight);
    m_panSpeed = settingrows::makeSegmented("panSpeed", kSpeedSegments, kRowWidth, onTouch);
    place(m_panSpeed, settingrows::kSegmentedRowHeight);
    m_btnContrast = settingrows::makeSwitch("btnContrast", kRowWidth, onTouch);
    place(m_btnContrast, settingrows::kSwitchRowHeight);
    m_panLanguage = settingrows::makeSegmented("panLanguage", kLanguageSegments, kRowWidth, onTouch);
    place(m_panLanguage, settingrows::kSegmentedRowHeight);
    m_btnSpeech = settingrows::makeSwitch("btnSpeech", kRowWidth, onTouch);
    place(m_btnSpeech, settingrows::kSwitchRowHeight);
    m_btnMotion = settingrows::makeSwitch("btnMotion", kRowWidth, onTouch);
    place(m_btnMotion, settingrows::kSwitchRowHeight);
    m_btnReset = textbutton::make("btnReset", "", kResetSize, kWarningColour, onTouch);
    if (m_btnReset != nullptr) {
        // Adding `gap` back undoes the one the last place() took off, so the reset gap replaces
        // it. Without extra height `top` is 316 after the six rows: 316 + 16 - 40 - 45 puts the
        // button's centre at 247.
        const float resetGap = kResetGap + kResetGapSpread * textbutton::extraHeight();
        m_btnReset->setPosition(engine::Vec2(375.f, top + gap - resetGap - kResetSize.height / 2.f));
        m_root->addChild(m_btnReset);
    }
    m_btnBack = textbutton::make("btnBack", "", engine::Size(300.f, 90.f), palette.getColor(2), onTouch);
    if (m_btnBack != nullptr) {
        m_btnBack->setPosition(engine::Vec2(375.f, 90.f));
        m_root->addChild(m_btnBack);
    }
    // The controls were made without words or states, so this has to come after the last of them.
    refreshTexts();
    return true;
}

// Reads every setting again instead of taking the changed one, so it can be called at any time and
// in any order of choices. It fills the rows but stores nothing.
void SettingsLayer::refreshTexts() {
    GameUtils* utils = GameUtils::getInstance();
    if (m_txtTitle != nullptr) {
        m_txtTitle->setString(utils->i18N("SET_TITLE"));
    }
    const CTheme& palette = CTheme::get(KaCardGame::getInstance()->getCardTheme());
    settingrows::setSwitch(m_btnSound, utils->i18N("SET_SOUND"),
                           XSoundEngine::getInstance()->isSounedEnable(), palette);
    std::vector<std::string> speedWords;
    speedWords.reserve(std::size(gamesettings::kSpeeds));
    // The words follow the order of kSpeeds, the same list buttonTouched indexes by segment, so
    // the word on a segment is the speed it stores.
    for (const int percent : gamesettings::kSpeeds) {
        speedWords.push_back(speedText(percent));
    }
    // placeOf searches vectors, so the speeds are copied into one.
    const std::vector<int> speeds(std::begin(gamesettings::kSpeeds), std::end(gamesettings::kSpeeds));
    settingrows::setSegmented(m_panSpeed, utils->i18N("SET_SPEED"), speedWords,
                              placeOf(speeds, gamesettings::speedPercent()), palette);
    settingrows::setSwitch(m_btnContrast, utils->i18N("SET_CONTRAST"), gamesettings::highContrast(), palette);
    std::vector<std::string> languageWords;
    languageWords.reserve(kLanguageCodes.size());
    for (const std::string& code : kLanguageCodes) {
        languageWords.push_back(languageName(code));
    }
    settingrows::setSegmented(m_panLanguage, utils->i18N("SET_LANGUAGE"), languageWords,
                              placeOf(kLanguageCodes, gamesettings::language()), palette);
    // Speech says when no service answers, so a player who switched it on knows why it is quiet.
    const bool silent = engine::Speech::getInstance().getStatus() == engine::Speech::Status::UNAVAILABLE;
    // Only the name changes when no service answers; the switch still shows whether speech is
    // enabled.
    settingrows::setSwitch(m_btnSpeech, utils->i18N(silent ? "SET_SPEECH_MISSING" : "SET_SPEECH"),
                           engine::Speech::getInstance().isEnabled(), palette);
    settingrows::setSwitch(m_btnMotion, utils->i18N("SET_MOTION"), gamesettings::reducedMotion(), palette);
    textbutton::setLabel(m_btnReset, utils->i18N("SET_RESET"));
    textbutton::setLabel(m_btnBack, utils->i18N("BTN_BACK"));
    // askReset makes the question's text and buttons empty and relies on this part to fill them.
    if (m_confirm != nullptr) {
        if (auto* text = dynamic_cast<engine::Text*>(m_confirm->getChildByName("txtConfirm"))) {
            text->setString(utils->i18N("RESET_QUESTION"));
        }
        textbutton::setLabel(m_confirm->getChildByName("btnResetYes"), utils->i18N("RESET_YES"));
        textbutton::setLabel(m_confirm->getChildByName("btnResetNo"), utils->i18N("RESET_NO"));
    }
}

// The play screen, the menu and the pause layer apply it, in this order, while they are the
// registered ones.
void SettingsLayer::applyToScreens() {
    // The signal carries no values, so a new choice has to be stored before it is sent.
    KaCardGame::getInstance()->events().settingsChanged.emit();
}

void SettingsLayer::buttonTouched(engine::Ref* sender, engine::TouchEventType type) {
    // Rows and segments get the feedback made for their size, the other buttons the usual one. It
    // is called for every kind of touch event, since the press effect has to start and end with
    // the touch; only a true result goes on to act.
    const bool isRow = sender == m_btnSound || sender == m_btnContrast || sender == m_btnSpeech ||
                       sender == m_btnMotion || segmentOf(m_panSpeed, sender) < kSpeedSegments.size() ||
                       segmentOf(m_panLanguage, sender) < kLanguageSegments.size();
    if (!(isRow ? settingrows::feedback(sender, type) : ButtonPress::feedback(sender, type))) {
        return;
    }
    // Returns at once, without the refresh at the end: removing the layer may release it, and its
    // members must not be used after that.
    if (sender == m_btnBack) {
        removeFromParent();
        return;
    }
    if (sender == m_btnSound) {
        XSoundEngine::getInstance()->switchSoundOn();
    } else if (const std::size_t speed = segmentOf(m_panSpeed, sender); speed < kSpeedSegments.size()) {
        // The segment's place is the index into kSpeeds, so kSpeedSegments must have the same
        // order and no more entries.
        gamesettings::setSpeedPercent(gamesettings::kSpeeds[speed]);
    } else if (sender == m_btnContrast) {
        gamesettings::setHighContrast(!gamesettings::highContrast());
    } else if (const std::size_t language = segmentOf(m_panLanguage, sender);
               language < kLanguageSegments.size()) {
        if (kLanguageCodes[language] == gamesettings::language()) {
            return; // the chosen one again: nothing to reload
        }
        // The code is stored before the texts are loaded again, and both come before refreshTexts,
        // which asks for the strings in the new language.
        gamesettings::setLanguage(kLanguageCodes[language]);
        I18N::getInstance()->init();
    } else if (sender == m_btnSpeech) {
        // Worked out once, before either call, so the stored setting and the running speech get
        // the same value.
        const bool on = !engine::Speech::getInstance().isEnabled();
        gamesettings::setSpeech(on);
        engine::Speech::getInstance().setEnabled(on);
    } else if (sender == m_btnMotion) {
        gamesettings::setReducedMotion(!gamesettings::reducedMotion());
    } else if (sender == m_btnReset) {
        // Reset and its two answers skip the shared steps at the end: askReset fills its own
        // texts, and after Yes or No the question is gone.
        askReset();
        return;
    } else if (m_confirm != nullptr && sender == m_confirm->getChildByName("btnResetYes")) {
        reset();
        return;
    } else if (m_confirm != nullptr && sender == m_confirm->getChildByName("btnResetNo")) {
        closeConfirm();
        return;
    }
    // Reached after a changed choice only: this screen is brought up to date first, then the
    // others are told.
    refreshTexts();
    applyToScreens();
}

void SettingsLayer::askReset() {
    // One question at a time: a second would overwrite the pointer to the first, which could then
    // no longer be closed.
    if (m_confirm != nullptr) {
        return;
    }
    const CTheme& palette = CTheme::get(KaCardGame::getInstance()->getCardTheme());
    m_confirm = engine::Layout::create();
    if (m_confirm == nullptr) {
        return;
    }
    m_confirm->setName("panConfirm");
    // The dark shade reaches past the design area: 1550 wide from -400 ends at 1150, 400 beyond
    // either side, and 1934 high from -300 ends at 1634, 300 beyond the top and bottom.
    m_confirm->setContentSize(engine::Size(kDesignWidth + 800.f, kDesignHeight + 600.f));
    m_confirm->setPosition(engine::Vec2(-400.f, -300.f));
    m_confirm->setBackGroundColorEnabled(true);
    m_confirm->setBackGroundColor(engine::Color3B(0, 0, 0));
    m_confirm->setBackGroundColorOpacity(170);
    // The shade takes the touches that miss the two answers, so the rows beneath it do not react
    // while the question is open.
    m_confirm->setTouchEnabled(true);
    m_root->addChild(m_confirm, kConfirmZOrder);

    // The middle of the 750 by 1334 design area in the shade's own coordinates: its offset of 400
    // and 300 is added back, which gives 775 and 967. Moving the shade means changing these too.
    const engine::Vec2 centre(400.f + 375.f, 300.f + 667.f);
    if (engine::Layout* board = engine::Layout::create()) {
        board->setName("panConfirmBoard");
        board->setContentSize(engine::Size(640.f, 560.f));
        board->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        board->setPosition(centre);
        // The rounded board of the game's dialogs.
        if (engine::ImageView* face = engine::ImageView::create("dialog_board_9s.png")) {
            face->setCapInsets(engine::Rect(40.f, 40.f, 40.f, 40.f));
            // Lets the picture stretch to the size set next instead of keeping its own; the cap
            // insets keep the corners from stretching with it.
            face->ignoreContentAdaptWithSize(false);
            face->setContentSize(board->getContentSize());
            face->setColor(palette.getColor(0));
            face->setPosition(engine::Vec2(320.f, 280.f));
            board->addChild(face);
        }
        m_confirm->addChild(board);
    }
    if (engine::Text* text = engine::Text::create("", textbutton::kFont, 30.f)) {
        text->setName("txtConfirm");
        // A fixed area makes a long question wrap. Centred 70 above the middle, it spans -110 to
        // 250 on a board that spans -280 to 280; the answers span -245 to -155, so 45 units stay
        // free between them.
        text->setTextAreaSize(engine::Size(560.f, 360.f));
        text->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
        text->setTextVerticalAlignment(engine::TextVAlignment::CENTER);
        text->setTextColor(palette.getColor4B(1));
        text->setPosition(centre + engine::Vec2(0.f, 70.f));
        m_confirm->addChild(text);
    }
    const auto onTouch = [this](engine::Ref* sender, engine::TouchEventType type) {
        buttonTouched(sender, type);
    };
    if (engine::Layout* yes =
            textbutton::make("btnResetYes", "", engine::Size(270.f, 90.f), kWarningColour, onTouch)) {
        // The answers stand 290 apart and are 270 wide, which leaves 20 between them and 40 to
        // each side of the board.
        yes->setPosition(centre + engine::Vec2(-145.f, -200.f));
        m_confirm->addChild(yes);
    }
    if (engine::Layout* no =
            textbutton::make("btnResetNo", "", engine::Size(270.f, 90.f), palette.getColor(2), onTouch)) {
        no->setPosition(centre + engine::Vec2(145.f, -200.f));
        m_confirm->addChild(no);
    }
    // Must come before the speech below, which reads what the question shows: until now its texts
    // are empty.
    refreshTexts();
    spoken::opened(spoken::shown(m_confirm), true);
}

void SettingsLayer::closeConfirm() {
    // Does nothing when no question is open. The pointer is cleared together with the removal, as
    // the class does not keep the node alive; a null one also lets askReset open the question
    // again.
    if (m_confirm != nullptr) {
        m_confirm->removeFromParent();
        m_confirm = nullptr;
    }
}

// The running game is gone with its board, so the player starts again from a fresh menu.
void SettingsLayer::reset() {
    closeConfirm();
    KaCardGame::getInstance()->resetProgress();
    // When no menu scene can be made the player stays on this screen, with the progress already
    // reset and the question closed.
    if (engine::Scene* menu = screenopeners::menuScene()) {
        engine::Director::getInstance()->replaceScene(menu);
    }
}

// The title has its words by now, because init ends with refreshTexts.
void SettingsLayer::onEnter() {
    engine::Layer::onEnter();
    // Its name alone: every row is a control, said with its own name as the focus reaches it (the
    // names over the segments too).
    spoken::opened(spoken::shown(m_txtTitle), true);
}
