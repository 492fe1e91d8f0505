/*
 * Fills the guide's three texts from the language table and leaves closing and queueing to the
 * base class.
 */
#include "ui/GuideLayer.h"

#include "KaCardGame.h"

#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

#include <string>

GuideLayer* GuideLayer::create() {
    return createDialog<GuideLayer>();
}

GuideLayer::~GuideLayer() = default;

bool GuideLayer::init() {
    if (!initFrame("csb/guide.csb")) {
        return false;
    }
    m_pan = find<engine::Widget>(m_root, "mPanDialog");
    m_imgDialogBg = find<engine::ImageView>(m_pan, "imgDialogBg");
    m_imgDialogBoard = find<engine::ImageView>(m_pan, "imgDialogBoard");
    // The index ties widget to key: txtDialog0 takes Tutorial_0, and so on up to 2.
    for (std::size_t i = 0; i < m_txtDialog.size(); ++i) {
        const std::string index = std::to_string(i);
        m_txtDialog[i] = find<engine::Text>(m_pan, "txtDialog" + index);
        m_txtDialog[i]->setString(text("Tutorial_" + index));
    }
    bindClose(m_pan);
    // Comes after bindClose, which finds the close ring that the theme colours.
    setTheme(KaCardGame::getInstance()->getCardTheme());
    return true;
}
