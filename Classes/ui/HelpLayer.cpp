#include "ui/HelpLayer.h"

#include "KaCardGame.h"

#include "engine/app/PlatformServices.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

namespace {

constexpr float kKeyListY = 150.f; // below the board, in the dialog's units
constexpr float kKeyListWidth = 730.f;
constexpr float kKeyListHeight = 96.f;
constexpr float kKeyListFontSize = 21.f;
const engine::Color3B kKeyListBand(40, 40, 48);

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
    setTheme(KaCardGame::getInstance()->getCardTheme());
    if (engine::hasKeyboard()) {
        addKeyList();
    }
    return true;
}

// The keyboard's controls in two lines under the board, white on a dark band.
void HelpLayer::addKeyList() {
    engine::ImageView* band = engine::ImageView::create("btn_pill_bg.png");
    band->setScale9Enabled(true);
    band->ignoreContentAdaptWithSize(false);
    band->setContentSize({kKeyListWidth, kKeyListHeight});
    band->setColor(kKeyListBand);
    band->setPosition({375.f, kKeyListY});
    m_pan->addChild(band);
    engine::Text* keys =
        engine::Text::create(text("HELP_KEYS"), "fonts/DejaVuSans-Bold.ttf", kKeyListFontSize);
    keys->setName("txtHelpKeys");
    keys->setTextAreaSize({kKeyListWidth - 20.f, kKeyListHeight});
    keys->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
    keys->setTextVerticalAlignment(engine::TextVAlignment::CENTER);
    keys->setTextColor(engine::Color4B::WHITE);
    keys->setPosition({375.f, kKeyListY});
    m_pan->addChild(keys);
}
