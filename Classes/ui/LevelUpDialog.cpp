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
    if (!initFrame("csb/upgradeLv.csb")) {
        return false;
    }
    m_pan = find<engine::Widget>(m_root, "mPan");
    m_imgDialogBg = find<engine::ImageView>(m_pan, "imgDialogBg");
    m_imgDialogBoard = find<engine::ImageView>(m_pan, "imgDialogBoard");
    m_txtTitle = find<engine::Text>(m_pan, "txtTitle");
    m_txtTitle->setString(text("LEVEL UP"));
    m_txtDesc = find<engine::Text>(m_pan, "txtDesc");
    // The level just reached, under the title.
    m_level = KaCardGame::getInstance()->getLevel();
    m_txtDesc->setString(text("Level") + " " + std::to_string(m_level));
    m_txtDesc2 = find<engine::Text>(m_pan, "txtDesc2");
    m_txtDesc2->setString(text("LevelUpDesc"));
    bindClose(m_pan);
    setTheme(KaCardGame::getInstance()->getCardTheme());
    return true;
}

std::string LevelUpDialog::spokenOpening() const {
    return spoken::levelUp(m_level) + ". " + m_txtDesc2->getString();
}

void LevelUpDialog::onClosed() {
    if (KaCardGame::getInstance()->getLevel() >= kAdvertLevel) {
        GameUtils::getInstance()->showInterstitial(nullptr);
    }
}
