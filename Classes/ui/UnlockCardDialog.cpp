/*
 * Fills a dialog built from a scene file with the news of one special card. init() looks up the
 * widgets by name and applies the current theme. setCard() then writes through the pointers init()
 * stored, taking the text key and picture from kPages, so it has to come after init().
 */
#include "ui/UnlockCardDialog.h"

#include "KaCardGame.h"
#include "card/CardNum.h"

#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

#include <string>

namespace {

struct UnlockPage {
    int kind;
    const char* descKey;
    const char* picture;
};

constexpr UnlockPage kPages[] = {
    {CARD_NUM_UNDO, "UNLOCK_DESC_BACK", "tutorial_card_undo.png"},
    {CARD_NUM_WILD, "UNLOCK_DESC_MERGED", "tutorial_card_wild.png"},
    {CARD_NUM_BOMB, "UNLOCK_DESC_BOMB", "tutorial_card_bomb.png"},
};

} // namespace

UnlockCardDialog* UnlockCardDialog::create() {
    return createDialog<UnlockCardDialog>();
}

UnlockCardDialog::~UnlockCardDialog() = default;

bool UnlockCardDialog::init() {
    if (!initFrame("csb/unlockCard.csb")) {
        return false;
    }
    // The level the unlock comes with is named in the panel's title; the thin banner above the
    // panel, over the board, is not shown.
    find<engine::Text>(m_root, "txtTitle")->setVisible(false);
    m_pan = find<engine::Widget>(m_root, "mPan");
    m_imgDialogBg = find<engine::ImageView>(m_pan, "imgDialogBg");
    m_imgDialogBoard = find<engine::ImageView>(m_pan, "imgDialogBoard");
    // Shares its name with the banner hidden above but is looked up under mPan, so it is a
    // different widget.
    m_txtTitle = find<engine::Text>(m_pan, "txtTitle");
    m_txtDesc = find<engine::Text>(m_pan, "txtDesc");
    m_imgCard = find<engine::ImageView>(m_pan, "imgCard");
    bindClose(m_pan);
    setTheme(KaCardGame::getInstance()->getCardTheme());
    return true;
}

void UnlockCardDialog::setCard(int kind) {
    m_txtTitle->setString(text("Level") + " " + std::to_string(KaCardGame::getInstance()->getLevel()));
    // A kind without a row here falls out of the loop with the description and picture unchanged;
    // only the title has been set.
    for (const UnlockPage& page : kPages) {
        if (page.kind == kind) {
            m_txtDesc->setString(text(page.descKey));
            static_cast<void>(m_imgCard->loadTexture(page.picture));
            return;
        }
    }
}
