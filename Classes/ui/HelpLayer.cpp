/*
 * Builds a help dialog of four pages that share one panel, with one page visible at a time. The
 * first page gathers the pictures of the scene file, and the other three are made from text keys.
 * init fills m_pages first, then adds the arrows and the page counter, and only then calls
 * showPage, which needs all of them. An arrow's release comes back through onButtonReleased, which
 * asks showPage for the neighbouring page. A band of controls may be added under the board,
 * outside the pages, so it stays while they turn.
 */
#include "ui/HelpLayer.h"

#include "KaCardGame.h"
#include "game/Spoken.h"

#include "engine/app/PlatformServices.h"
#include "engine/app/Runtime.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

#include <string>

namespace {

// The band reaches from 78 to 178, which leaves 42 units to the board's lower edge at 220.
constexpr float kKeyListY = 128.f; // below the dialog, clear of its lower edge, in the dialog's units
constexpr float kKeyListWidth = 730.f;
constexpr float kKeyListHeight = 100.f; // three lines
constexpr float kKeyListFontSize = 21.f;
const engine::Color3B kKeyListBand{40, 40, 48};
// The board of csb/help.csb spans x 95 … 655 and y 220 … 1120.
constexpr float kTextWidth = 470.f;
constexpr float kTopicTop = 1060.f;
// Titles stand at 1060, 795 and 530. The last body ends at 530 - 30 - 190 = 310, above the arrows
// at 262.
constexpr float kTopicStep = 265.f;
constexpr float kBodyHeight = 190.f;
constexpr float kNavigationY = 262.f;
constexpr float kArrowInset = 150.f;
constexpr float kPicturesRaise = 25.f;

engine::Text* makeText(const std::string& text, const char* font, float size) {
    engine::Text* label = engine::Text::create(text, font, size);
    label->setTextColor(engine::Color4B(0x1F, 0x2A, 0x36, 255));
    return label;
}

} // namespace

HelpLayer* HelpLayer::create() {
    return createDialog<HelpLayer>();
}

HelpLayer::~HelpLayer() = default;

bool HelpLayer::init() {
    if (!initFrame("csb/help.csb")) {
        return false;
    }
    m_pan = find<engine::Widget>(m_root, "mPan");
    bindClose(m_pan);

    // Page one: the scene file's pictures, moved into a page of their own.
    engine::Node* pictures = engine::Node::create();
    pictures->setName("panHelpPage0");
    // Looked up among the panel's direct children; a picture the scene file does not have is
    // skipped.
    for (const char* name : {"imgHelpMerge", "imgHelpDiscard", "imgHelp2048"}) {
        if (engine::Node* picture = m_pan->getChildByName(name)) {
            // Holds a reference while the picture has no parent. Without it, removal could free
            // the picture before addChild takes it. Passing false to the removal keeps its running
            // actions and callbacks.
            const engine::RefPtr<engine::Node> keep(picture);
            picture->removeFromParentAndCleanup(false);
            pictures->addChild(picture);
        }
    }
    pictures->setPositionY(kPicturesRaise); // clear of the arrows
    m_pan->addChild(pictures);
    // The first entry, so the pictures are page 0 and the text pages follow in the order of the
    // calls below.
    m_pages.push_back(pictures);
    addTextPage({"HELP_PLACE", "HELP_MERGE", "HELP_SCORE"});
    addTextPage({"HELP_WILD", "HELP_BOMB", "HELP_UNDO"});
    addTextPage({"HELP_DISCARD", "HELP_LEVELS", "HELP_OVER"});

    const float middle = m_pan->getContentSize().width / 2.f;
    m_btnPrev = makeText("<", "fonts/Comfortaa-Bold.ttf", 64.f);
    m_btnPrev->setName("btnHelpPrev");
    m_btnPrev->setPosition(middle - kArrowInset, kNavigationY);
    m_btnNext = makeText(">", "fonts/Comfortaa-Bold.ttf", 64.f);
    m_btnNext->setName("btnHelpNext");
    m_btnNext->setPosition(middle + kArrowInset, kNavigationY);
    for (engine::Widget* arrow : {m_btnPrev, m_btnNext}) {
        m_pan->addChild(arrow);
        bindButton(arrow);
    }
    m_txtPage = makeText("", "fonts/DejaVuSans-Bold.ttf", 28.f);
    m_txtPage->setName("txtHelpPage");
    m_txtPage->setPosition(middle, kNavigationY);
    m_pan->addChild(m_txtPage);

    // Needs m_pages filled and m_txtPage made. The dialog is not running yet, so this call says
    // nothing.
    showPage(0);
    setTheme(KaCardGame::getInstance()->getCardTheme());
    // A player with a pad in hand reads the pad's buttons where the keys would be.
    if (engine::Runtime::getInstance().getGamepadCount() > 0) {
        addKeyList("txtHelpPad", "HELP_PAD");
    } else if (engine::hasKeyboard()) {
        addKeyList("txtHelpKeys", "HELP_KEYS");
    }
    return true;
}

// The keyboard's or a pad's controls under the dialog, white on a dark band: three short lines
// in every language (each line of the text is one line on screen).
void HelpLayer::addKeyList(const char* name, const char* textKey) {
    engine::ImageView* band = engine::ImageView::create("btn_pill_bg.png");
    band->setScale9Enabled(true);
    // Lets the size set next hold in place of the picture's own.
    band->ignoreContentAdaptWithSize(false);
    band->setContentSize({kKeyListWidth, kKeyListHeight});
    band->setColor(kKeyListBand);
    band->setPosition({375.f, kKeyListY});
    // Added before the text, so that the text is drawn over it.
    m_pan->addChild(band);
    engine::Text* keys = engine::Text::create(text(textKey), "fonts/DejaVuSans-Bold.ttf", kKeyListFontSize);
    keys->setName(name);
    keys->setTextAreaSize({kKeyListWidth - 20.f, kKeyListHeight});
    keys->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
    keys->setTextVerticalAlignment(engine::TextVAlignment::CENTER);
    keys->setTextColor(engine::Color4B::WHITE);
    keys->setPosition({375.f, kKeyListY});
    m_pan->addChild(keys);
}

// A page of three topics, each a title over its text.
void HelpLayer::addTextPage(const std::vector<const char*>& topics) {
    engine::Node* page = engine::Node::create();
    // The size before this page is pushed is the index it will get: the first text page becomes
    // panHelpPage1.
    page->setName("panHelpPage" + std::to_string(m_pages.size()));
    const float middle = m_pan->getContentSize().width / 2.f;
    float top = kTopicTop;
    for (const char* key : topics) {
        // A topic's title has the key of its text with "_T" added: HELP_PLACE_T stands over
        // HELP_PLACE.
        engine::Text* title = makeText(text(std::string(key) + "_T"), "fonts/Comfortaa-Bold.ttf", 34.f);
        title->setPosition(middle, top);
        page->addChild(title);
        engine::Text* body = makeText(text(key), "fonts/DejaVuSans.ttf", 25.f);
        body->setTextAreaSize(engine::Size(kTextWidth, kBodyHeight));
        body->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
        body->setTextVerticalAlignment(engine::TextVAlignment::TOP);
        // The position is the middle of the text box, whose upper edge lies 30 under the title's
        // centre. For the first topic that is 1060 - 30 - 95 = 935, a box from 1030 down to 840.
        // Aligned to the top, a short text stays close to its title.
        body->setPosition(middle, top - 30.f - kBodyHeight / 2.f);
        page->addChild(body);
        top -= kTopicStep;
    }
    // Hidden until showPage chooses it.
    page->setVisible(false);
    m_pan->addChild(page);
    m_pages.push_back(page);
}

void HelpLayer::showPage(int page) {
    const int count = getPageCount();
    // C++ keeps the sign in a remainder, so count is added before the second one. With four pages,
    // -1 gives -1, then 3, the last page, and 4 gives 0. There must be at least one page, or this
    // divides by zero.
    m_page = ((page % count) + count) % count;
    for (int i = 0; i < count; ++i) {
        m_pages[static_cast<std::size_t>(i)]->setVisible(i == m_page);
    }
    // Pages count from 0 inside and from 1 on screen: page 0 of four reads "1 / 4".
    m_txtPage->setString(std::to_string(m_page + 1) + " / " + std::to_string(count));
    if (isRunning()) {
        const std::string topics = spoken::shown(m_pages[static_cast<std::size_t>(m_page)]);
        // A page without words to say is announced by its number alone.
        spoken::say(topics.empty() ? m_txtPage->getString() : m_txtPage->getString() + ". " + topics);
    }
}

void HelpLayer::onButtonReleased(engine::Widget* sender) {
    // Steps past either end are left to showPage, which wraps them. Other senders are ignored.
    if (sender == m_btnNext) {
        showPage(m_page + 1);
    } else if (sender == m_btnPrev) {
        showPage(m_page - 1);
    }
}
