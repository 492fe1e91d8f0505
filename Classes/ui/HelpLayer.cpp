#include "ui/HelpLayer.h"

#include "KaCardGame.h"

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
    setTheme(KaCardGame::getInstance()->getCardTheme());
    return true;
}
