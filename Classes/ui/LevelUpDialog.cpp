/*
 * Fills the level-up dialog from its layout and reads the profile's level once, in init, so that
 * the headline and the spoken opening name the same number. Closing the dialog reads the level
 * again to decide about the advertisement.
 */
#include "ui/LevelUpDialog.h"

#include "GameUtils.h"
#include "KaCardGame.h"
#include "game/Spoken.h"

#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

#include <string>

LevelUpDialog* LevelUpDialog::create() {
    return createDialog<LevelUpDialog>();
}

LevelUpDialog::~LevelUpDialog() = default;

bool LevelUpDialog::init() {
    // Each widget lookup below starts from the frame's root, so a layout that fails to load ends
    // init here.
    if (!initFrame("csb/upgradeLv.csb")) {
        return false;
    }
    m_pan = find<engine::Widget>(m_root, "mPan");
    m_imgDialogBg = find<engine::ImageView>(m_pan, "imgDialogBg");
    m_imgDialogBoard = find<engine::ImageView>(m_pan, "imgDialogBoard");
    // The headline is the level just reached, large where the title and the level's line stood;
    // the sentence under it moves up into the room.
    constexpr float kHeadlineSize = 64.f;
    constexpr float kHeadlineY = 790.f;
    constexpr float kSentenceY = 630.f;
    m_txtTitle = find<engine::Text>(m_pan, "txtTitle");
    m_level = KaCardGame::getInstance()->getLevel();
    m_txtTitle->setString(text("Level") + " " + std::to_string(m_level));
    m_txtTitle->setFontSize(kHeadlineSize);
    m_txtTitle->setPositionY(kHeadlineY);
    m_txtDesc = find<engine::Text>(m_pan, "txtDesc");
    // Emptied as well as hidden: the only sentence shown and spoken is the one in txtDesc2.
    m_txtDesc->setString("");
    m_txtDesc->setVisible(false);
    m_txtDesc2 = find<engine::Text>(m_pan, "txtDesc2");
    m_txtDesc2->setString(text("LevelUpDesc"));
    m_txtDesc2->setPositionY(kSentenceY);
    bindClose(m_pan);
    setTheme(KaCardGame::getInstance()->getCardTheme());
    return true;
}

std::string LevelUpDialog::spokenOpening() const {
    return spoken::levelUp(m_level) + ". " + m_txtDesc2->getString();
}

void LevelUpDialog::onClosed() {
    // With the threshold at 5, closing at level 4 does nothing more, while level 5 itself already
    // asks.
    if (KaCardGame::getInstance()->getLevel() >= kAdvertLevel) {
        GameUtils::getInstance()->showInterstitial(nullptr);
    }
}
