/*
 * Shows the decks as a scrolling grid where a touch picks an owned deck or opens the task of a
 * locked one. layoutCells clones the scene file's cell for the decks and fills five lists
 * together; the rest of the code takes a place in those lists as the theme number, whatever the
 * cell's place on the grid. updateDesc sets locks, pictures and the mark from the profile, and
 * setTheme sets the colours, so both run at the start and after each choice.
 */
#include "ui/SkinLayer.h"

#include "XSoundEngine.h"
#include "game/Spoken.h"

#include "GameUtils.h"
#include "KaCardGame.h"
#include "card/CSkinTask.h"
#include "game/Spoken.h"
#include "ui/ButtonPress.h"
#include "ui/DialogFrame.h"
#include "ui/SkinDescDialog.h"

#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// The fade over the grid's lower edge: its height, in bands, and the opacity at its foot, which
// leaves the cut row faintly visible.
constexpr float kFadeHeight = 120.f;
constexpr int kFadeBands = 30;
constexpr float kFadeFootOpacity = 235.f;
// The board's picture is white at this opacity, tinted, over the screen's background.
constexpr float kBoardTintShare = 0.14f;

// Blends each channel in a straight line and rounds to the nearest whole: 100 under 200 at a share
// of 0.14 gives 86 + 28 = 114. The share has to lie between 0 and 1 for the result to fit a byte.
engine::Color3B mix(const engine::Color3B& under, const engine::Color3B& over, float share) {
    const auto channel = [share](std::uint8_t a, std::uint8_t b) {
        return static_cast<std::uint8_t>(
            std::lround(static_cast<float>(a) * (1.f - share) + static_cast<float>(b) * share));
    };
    return {channel(under.r, over.r), channel(under.g, over.g), channel(under.b, over.b)};
}

} // namespace

SkinLayer* SkinLayer::create() {
    return createDialog<SkinLayer>();
}

SkinLayer::~SkinLayer() = default;

bool SkinLayer::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    GameUtils* utils = GameUtils::getInstance();
    engine::Node* root = m_finder.load(utils->isIphoneX() ? "csb/skinX.csb" : "csb/skin.csb");
    utils->turnToCenter(root);
    addChild(root);

    m_mPanBg = m_finder.find<engine::Layout>(root, "mPanBg");
    auto* panSkin = m_finder.find<engine::Widget>(root, "mPanSkin");
    m_imgContentBoard = m_finder.find<engine::ImageView>(panSkin, "imgContentBoard");
    m_txtTitle = m_finder.find<engine::Text>(panSkin, "txtTitle");
    m_txtTitle->setString(utils->i18N("Card Decks"));
    m_txtUnlockNum = m_finder.find<engine::Text>(panSkin, "txtUnlockNum");
    m_imgUnLock = m_finder.find<engine::ImageView>(panSkin, "imgUnLock");
    m_scContent = m_finder.find<engine::ScrollView>(panSkin, "scContent");
    // Only a template: kept alive here while it is out of the tree.
    engine::RefPtr<engine::Widget> cellTemplate(m_finder.find<engine::Widget>(panSkin, "panCell"));
    // Taken out of the tree so that it does not show as one more cell beside its clones.
    cellTemplate->removeFromParent();
    layoutCells(cellTemplate.get());
    cellTemplate.reset();
    // Needs the inner size that layoutCells has just set, and has to come before setTheme, which
    // gives the bands their colour.
    makeFade(panSkin);

    m_panClose = m_finder.find<engine::Widget>(panSkin, "mPanClose");
    m_panClose->setTouchEnabled(true);
    m_panClose->addTouchEventListener(
        [this](engine::Ref* sender, engine::TouchEventType type) { btnTouched(sender, type); });
    m_imgCloseRing = m_finder.find<engine::ImageView>(m_panClose, "imgCloseRing");
    m_imgCloseBg = m_finder.find<engine::ImageView>(m_panClose, "imgCloseBg");
    m_imgClose = m_finder.find<engine::ImageView>(m_panClose, "imgClose");

    updateDesc();
    setTheme(KaCardGame::getInstance()->getCardTheme());
    return true;
}

void SkinLayer::layoutCells(engine::Widget* cellTemplate) {
    const engine::Size cell = cellTemplate->getContentSize();
    const float width = m_scContent->getContentSize().width;
    // The width left over is shared out as a full gap between columns and half a gap at either
    // edge. For instance, three cells of 200 in a width of 690 give a gap of 30 and left edges at
    // 15, 245 and 475, with 15 free on the right.
    const float gap = (width - kColumns * cell.width) / kColumns;
    // One spacing above each row and one more below the last. kRows times kColumns has to cover
    // kThemeCount, or the last cells would lie below the container.
    const float innerHeight = kRowSpacing + (cell.height + kRowSpacing) * kRows;
    m_scContent->setInnerContainerSize(engine::Size(width, innerHeight));

    // Owned decks first, each group in the decks' own order; the cells stay indexed by theme.
    std::vector<int> slotOf(static_cast<std::size_t>(kThemeCount));
    int next = 0;
    // Two passes over the decks, owned and then locked, hand out the slots in turn. With four
    // decks of which 0 and 2 are owned, the slots of decks 0 to 3 are 0, 2, 1 and 3. This is done
    // once, as the screen is made.
    for (const bool owned : {true, false}) {
        for (int theme = 0; theme < kThemeCount; ++theme) {
            if (KaCardGame::getInstance()->ownedTheme(theme) == owned) {
                slotOf[static_cast<std::size_t>(theme)] = next++;
            }
        }
    }
    for (int i = 0; i < kThemeCount; ++i) {
        const int row = slotOf[static_cast<std::size_t>(i)] / kColumns;
        const int column = slotOf[static_cast<std::size_t>(i)] % kColumns;
        auto* clone = dynamic_cast<engine::Widget*>(cellTemplate->clone());
        if (clone == nullptr) {
            continue;
        }
        m_scContent->addChild(clone);
        // Heights count up from the container's foot, so row 0 gets the greatest one.
        clone->setPosition(gap / 2.f + (cell.width + gap) * static_cast<float>(column),
                           innerHeight - (cell.height + kRowSpacing) * static_cast<float>(row + 1));
        clone->setTouchEnabled(true);
        // Captures the theme number and not the slot, so the handler does not depend on the
        // sorting.
        clone->addTouchEventListener(
            [this, i](engine::Ref*, engine::TouchEventType type) { cellTouched(i, type); });
        m_cells.emplace_back(clone);
        m_cellBackings.emplace_back(m_finder.find<engine::ImageView>(clone, "imgBgBoard"));
        m_cellPictures.emplace_back(m_finder.find<engine::ImageView>(clone, "imgCardBg"));
        m_cellMarks.emplace_back(m_finder.find<engine::ImageView>(clone, "imgBoard"));
        m_cellLocks.emplace_back(m_finder.find<engine::ImageView>(clone, "imgLock"));
    }
}

// Only where the grid is taller than its view: the bands sit over the view's lower edge, above
// the grid, and take no touches.
void SkinLayer::makeFade(engine::Widget* panSkin) {
    const float viewHeight = m_scContent->getContentSize().height;
    // The half unit keeps a rounding difference from bringing up a fade over a grid that fits.
    if (m_scContent->getInnerContainerSize().height <= viewHeight + 0.5f) {
        return;
    }
    m_fade = engine::Node::create();
    m_fade->setPosition(m_scContent->getPosition());
    panSkin->addChild(m_fade, m_scContent->getLocalZOrder() + 1);
    const float band = kFadeHeight / static_cast<float>(kFadeBands);
    for (int i = 0; i < kFadeBands; ++i) {
        engine::Layout* layer = engine::Layout::create();
        layer->setContentSize(engine::Size(m_scContent->getContentSize().width, band));
        layer->setPosition(0.f, band * static_cast<float>(i));
        layer->setBackGroundColorEnabled(true);
        // The share falls from 1 at the lowest band towards 0 at the top, and squaring it makes
        // the fade thin out softly: band 0 has an opacity of 235, band 15 has 58 and band 29 has
        // 0.
        const float share = 1.f - static_cast<float>(i) / static_cast<float>(kFadeBands);
        layer->setBackGroundColorOpacity(static_cast<std::uint8_t>(kFadeFootOpacity * share * share));
        layer->setTouchEnabled(false);
        m_fade->addChild(layer);
        m_fadeBands.push_back(layer);
    }
    // Asked for only when there is a fade, as update has nothing else to do.
    scheduleUpdate();
}

bool SkinLayer::isFadeShown() const {
    return m_fade != nullptr && m_fade->isVisible();
}

// The container's foot reaches the view's at 0 (it starts below, top aligned).
void SkinLayer::update(double /*dt*/) {
    if (m_fade != nullptr) {
        // In a view 800 high with a container of 1000 the position starts at -200 and the fade
        // shows; scrolled to the end it is 0 and the fade goes, so the last row is seen clearly.
        // The half unit allows for rounding.
        m_fade->setVisible(m_scContent->getInnerContainer()->getPositionY() < -0.5f);
    }
}

engine::Widget* SkinLayer::getCell(int theme) const {
    // Callers get null for a theme without a cell and have to check for it.
    if (theme < 0 || static_cast<std::size_t>(theme) >= m_cells.size()) {
        return nullptr;
    }
    return m_cells[static_cast<std::size_t>(theme)].get();
}

void SkinLayer::btnTouched(engine::Ref* sender, engine::TouchEventType type) {
    if (ButtonPress::feedback(sender, type)) {
        removeFromParent();
    }
}

void SkinLayer::cellTouched(int theme, engine::TouchEventType type) {
    // Only a finished touch chooses; one that is cancelled changes nothing.
    if (type != engine::TouchEventType::ENDED) {
        return;
    }
    ButtonPress::playClick();
    KaCardGame* profile = KaCardGame::getInstance();
    if (profile->ownedTheme(theme)) {
        // The choice is stored first because both calls after it read the profile. The screen
        // stays open, so the player sees the new colours and can choose again.
        profile->setCardTheme(theme);
        updateDesc();
        setTheme(profile->getCardTheme());
        return;
    }
    if (SkinDescDialog* dialog = SkinDescDialog::create()) {
        addChild(dialog, kDescZOrder);
        // The dialog has its colours from its own init but no deck until this call.
        dialog->setSkinId(theme);
    }
}

void SkinLayer::updateDesc() {
    KaCardGame* profile = KaCardGame::getInstance();
    char counter[32];
    // Two numbers of the longest kind, 11 characters each, with the separator and the closing zero
    // take 26, so the buffer holds them.
    std::snprintf(counter, sizeof counter, "%d / %d", profile->getOwnedThemeCount(), kThemeCount);
    m_txtUnlockNum->setString(counter);
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        const int theme = static_cast<int>(i);
        const bool owned = profile->ownedTheme(theme);
        // A cell shows either its lock or its picture, and the picture is loaded only for an owned
        // deck.
        m_cellLocks[i]->setVisible(!owned);
        m_cellPictures[i]->setVisible(owned);
        if (owned) {
            static_cast<void>(m_cellPictures[i]->loadTexture(CSkinTask::get(theme).picture));
        }
        // Every mark is cleared here and one is set after the loop, so the mark moves without the
        // previous deck being remembered.
        m_cellMarks[i]->setVisible(false);
    }
    const auto current = static_cast<std::size_t>(profile->getCardTheme());
    // A negative theme turns into a huge number in the unsigned cast, so this one test covers both
    // ends.
    if (current < m_cellMarks.size()) {
        m_cellMarks[current]->setVisible(true);
    }
}

void SkinLayer::setTheme(CardTheme theme) {
    const CTheme& palette = CTheme::get(theme);
    m_mPanBg->setColor(palette.getColor(0));
    m_imgContentBoard->setColor(palette.getColor(1));
    m_imgUnLock->setColor(palette.getColor(1));
    m_txtTitle->setTextColor(palette.getColor4B(1));
    m_txtUnlockNum->setTextColor(palette.getColor4B(1));
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        m_cellLocks[i]->setColor(palette.getColor(1));
        m_cellBackings[i]->setColor(palette.getColor(1));
        m_cellMarks[i]->setColor(palette.getColor(11));
    }
    m_imgCloseRing->setColor(palette.getColor(0));
    // The bands must match the board as it is seen, a faint tint over the background, and not the
    // plain tint; otherwise the fade would stand out as a stripe.
    const engine::Color3B board = mix(palette.getColor(0), palette.getColor(1), kBoardTintShare);
    for (engine::Layout* band : m_fadeBands) {
        band->setBackGroundColor(board);
    }
}

bool SkinLayer::onBackKey() {
    XSoundEngine::getInstance()->playEffect("button.mp3", false, 1.f, 0.f, 1.f);
    removeFromParent();
    return true;
}

bool SkinLayer::onReturnKey() {
    return onBackKey();
}

std::string SkinLayer::spokenFocus(const engine::Widget& widget) const {
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        if (m_cells[i].get() != &widget) {
            continue;
        }
        const int theme = static_cast<int>(i);
        KaCardGame* profile = KaCardGame::getInstance();
        GameUtils* utils = GameUtils::getInstance();
        // The deck in use is tested first, since it is normally an owned one too. A locked deck
        // says its task in place of a state, so the player hears how to earn it without opening
        // the dialog.
        const std::string state = profile->getCardTheme() == theme ? utils->i18N("SAY_DECK_IN_USE")
                                  : profile->ownedTheme(theme)     ? utils->i18N("SAY_DECK_OWNED")
                                                                   : CSkinTask::get(theme).getDesc();
        return spoken::button(
            spoken::fill(utils->i18N("SAY_DECK"), {CSkinTask::get(theme).getName(), state}));
    }
    return KeyTarget::spokenFocus(widget);
}

void SkinLayer::onEnter() {
    engine::Layer::onEnter();
    spoken::opened(spoken::shown(this), true);
}
