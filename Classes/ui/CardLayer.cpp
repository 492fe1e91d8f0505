/*
 * Fills a themed dialog with one of three tutorial pages held in a constant table. init loads the
 * layout through DialogFrame, looks up the widgets and applies the current theme. A later setCard
 * call then swaps title, description and picture for those of the matching page.
 */
#include "ui/CardLayer.h"

#include "KaCardGame.h"
#include "card/CardNum.h"

#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

namespace {

struct CardPage {
    int kind;
    const char* titleKey;
    const char* descKey;
    const char* picture;
};

constexpr CardPage kPages[] = {
    {CARD_NUM_UNDO, "TUTORIAL_UNLOCK_TITLE_BACK", "TUTORIAL_UNLOCK_DESC_BACK", "tutorial_card_undo.png"},
    {CARD_NUM_WILD, "TUTORIAL_UNLOCK_TITLE_MERGED", "TUTORIAL_UNLOCK_DESC_MERGED", "tutorial_card_wild.png"},
    {CARD_NUM_BOMB, "TUTORIAL_UNLOCK_TITLE_BOMB", "TUTORIAL_UNLOCK_DESC_BOMB", "tutorial_card_bomb.png"},
};

} // namespace

CardLayer* CardLayer::create() {
    return createDialog<CardLayer>();
}

CardLayer::~CardLayer() = default;

bool CardLayer::init() {
    if (!initFrame("csb/cardLayer.csb")) {
        return false;
    }
    m_pan = find<engine::Widget>(m_root, "mPan");
    m_imgDialogBg = find<engine::ImageView>(m_pan, "imgDialogBg");
    m_imgDialogBoard = find<engine::ImageView>(m_pan, "imgDialogBoard");
    m_imgTitileBg = find<engine::ImageView>(m_pan, "imgTitileBg");
    m_imgTitleBoard = find<engine::ImageView>(m_pan, "imgTitleBoard");
    m_imgCard = find<engine::ImageView>(m_pan, "imgCard");
    m_txtTitle = find<engine::Text>(m_pan, "txtTitle");
    m_txtDesc = find<engine::Text>(m_pan, "txtDesc");
    bindClose(m_pan);
    // Comes after the lookups because setTheme skips image pointers that are still null; any
    // earlier, the ring and both boards would keep their old colours.
    setTheme(KaCardGame::getInstance()->getCardTheme());
    return true;
}

void CardLayer::setTheme(CardTheme theme) {
    // The base colours the close ring and the dialog board; the title board gets the same palette
    // colour 0 below.
    DialogFrame::setTheme(theme);
    if (m_imgTitleBoard != nullptr) {
        m_imgTitleBoard->setColor(CTheme::get(theme).getColor(0));
    }
}

void CardLayer::setCard(int kind) {
    for (const CardPage& page : kPages) {
        if (page.kind == kind) {
            m_txtTitle->setString(text(page.titleKey));
            m_txtDesc->setString(text(page.descKey));
            // The result is not used, so title and description change even when the picture does
            // not load.
            static_cast<void>(m_imgCard->loadTexture(page.picture));
            return;
        }
    }
}
