#include "card/CCard.h"

#include "GameSettings.h"
#include "card/Contrast.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

constexpr const char* kCardNodeFile = "csb/CardNode.csb";
constexpr int kMaxNumberedKind = 11;
constexpr int kFace2048Score = 20480;
// The number's plate: as wide as the number plus its margins, never wider than the band
// between the corner ornaments of the body pictures (x 28 … 122 of the 150 wide body).
constexpr float kPlateMaxWidth = 94.f;
constexpr float kPlateMargin = 10.f;
// What the plate's shade must reach against the number's colour (large text needs 3 : 1), and
// what the outline right around the glyphs reaches, so that the anti-aliased rim of each glyph,
// half outline and half number, still stands out from the number's own colour.
constexpr double kPlateContrast = 4.5;
constexpr double kOutlineContrast = 16.0;
constexpr int kOutlineWidth = 2;
// High-contrast numbers: dark numerals on a plate lightened to 10 : 1, with a thicker outline.
const Color4B kHighContrastInk(20, 20, 24, 255);
constexpr double kHighContrastPlate = 10.0;
constexpr int kHighContrastOutlineWidth = 4;
// The card in hand: its number this much larger, a little above the body's middle.
constexpr float kLargeNumberScale = 1.8f;
constexpr float kLargeNumberY = 10.f;

} // namespace

CCard* CCard::create(CardTheme theme, CardNum num) {
    auto* card = new CCard();
    if (!card->init(theme, num)) {
        delete card;
        return nullptr;
    }
    card->autorelease();
    return card;
}

bool CCard::init(CardTheme theme, CardNum num) {
    Node::init();
    // A damaged card scene file still makes a card: what it lacks is logged by name and stood
    // in for by detached widgets that the card keeps, so play goes on with the cards it can show.
    Node* root = m_widgets.load(kCardNodeFile);
    addChild(root);
    m_imgCardBg = m_widgets.find<ImageView>(root, "imgCardBg");
    m_txtNum = m_widgets.find<Text>(root, "txtNum");
    m_imgBgBoard = m_widgets.find<ImageView>(root, "imgBgBoard");
    m_imgBoard = m_widgets.find<ImageView>(root, "imgBoard");
    m_imgNumPlate = m_widgets.find<ImageView>(root, "imgNumPlate");
    m_imgCardBack = m_widgets.find<ImageView>(root, "imgCardBack");
    m_face = root;
    m_imgCardBack->setVisible(false);
    m_imgCardBack->setLocalZOrder(10); // over the number, which keeps its own state under it
    m_imgBoard->setVisible(false);
    m_numberHome = m_txtNum->getPosition();
    setCarThemeAndNum(theme, num);
    m_inAction = false;
    return true;
}

void CCard::setCarThemeAndNum(CardTheme theme, CardNum num) {
    switch (theme) {
    case 2:
        setManadalaThemeAndNumk(theme, num);
        break;
    case 3:
        setClassicThemeAndNumk(theme, num);
        break;
    case 4:
    case 9:
        setRThemeAndNumk(theme, num);
        break;
    case 8:
        setFloralThemeAndNumk(theme, num);
        break;
    default:
        setColorThemeAndNum(theme, num);
        break;
    }
}

void CCard::setCardTheme(CardTheme theme) {
    setCarThemeAndNum(theme, m_num);
}

void CCard::setCarNum(CardNum num) {
    setCarThemeAndNum(m_theme, num);
}

void CCard::placeCard(const Vec2& position) {
    setPosition(position);
    const Size body = m_imgCardBg->getContentSize();
    m_touchRect = Rect(position.x - body.width / 5.f, position.y - body.height / 2.f, body.width / 2.f - 10.f,
                       body.height);
}

bool CCard::isCardMoveIn(const Vec2& point) const {
    return !m_inAction && m_touchRect.containsPoint(point);
}

void CCard::cardMoveIn() {
    m_imgBoard->setVisible(true);
}

void CCard::cardMoveOut() {
    m_imgBoard->setVisible(false);
}

void CCard::mergedCard(CCard* other) {
    if (m_hasBackItem) {
        removeBackItem();
    }
    if (other->hasBackItem()) {
        other->removeBackItem();
    }
    setRow(other->getRow());
    placeCard(other->getPosition());
    setCarNum(static_cast<CardNum>(m_num + 1));
    other->removeFromParent();
}

void CCard::addBackItem() {
    m_hasBackItem = true;
    setCarThemeAndNum(m_theme, m_num);
}

void CCard::removeBackItem() {
    m_hasBackItem = false;
    setCarThemeAndNum(m_theme, m_num);
}

void CCard::placeAction() {
    m_inAction = true;
    runAction(Sequence::create({
        EaseSineIn::create(ScaleTo::create(0.15f, 1.f, 0.7f)),
        EaseSineOut::create(ScaleTo::create(0.15f, 1.f, 1.1f)),
        EaseSineIn::create(ScaleTo::create(0.05f, 1.f, 1.f)),
        CallFunc::create([this] { m_inAction = false; }),
    }));
}

void CCard::diedAction() {
    m_imgBgBoard->setVisible(false);
    m_face->runAction(Spawn::create({RotateBy::create(3.f, 360.f), FadeOut::create(3.f)}));
}

void CCard::visit(Renderer& renderer, const DrawState& parentState) {
    // Mirrored on screen (a turn past 90 degrees, or a negative scale): the back faces us.
    const AffineTransform world = parentState.transform * getNodeToParentTransform();
    showBack(world.a * world.d - world.b * world.c < 0.f);
    Node::visit(renderer, parentState);
}

void CCard::showBack(bool back) {
    if (back == m_showsBack) {
        return;
    }
    m_showsBack = back;
    // The back hides the body and the number; the number's own state comes back with the face.
    // Hidden rather than covered: a fading card (the 2048 clear) lets the back show through.
    m_imgCardBg->setVisible(!back);
    m_imgCardBack->setVisible(back);
    if (back) {
        m_numberShown = m_txtNum->isVisible();
        m_txtNum->setVisible(false);
        m_imgNumPlate->setVisible(false);
    } else {
        setNumberVisible(m_numberShown);
    }
}

void CCard::setNumberVisible(bool visible) {
    m_numberShown = visible;
    if (!m_showsBack) {
        m_txtNum->setVisible(visible);
        m_imgNumPlate->setVisible(visible);
    }
}

void CCard::died() {
    removeFromParent();
}

// The drawing steps shared by the five face families; CCardFaces.cpp picks their pictures.
void CCard::drawFace(CardTheme theme, CardNum num, const FaceStyle& style) {
    m_theme = theme;
    m_num = num;
    if (style.baseNumberColor) {
        m_txtNum->setTextColor(*style.baseNumberColor);
    }
    const int kind = num;
    if (kind < CARD_NUM_BASE || kind > CARD_NUM_BOMB || kind == CARD_NUM_NONE) {
        hideNumber(); // no face: the body stays, but no number from an earlier kind
        return;
    }
    // A card that is (or stops being) a bomb must not keep an earlier bomb picture.
    m_imgCardBg->removeChildByTag(kBombOverlayTag);
    const CTheme& palette = CTheme::get(theme);
    m_imgCardBack->setColor(style.backTint);
    if (kind == CARD_NUM_BASE) {
        drawBaseCard(palette);
    } else if (kind <= kMaxNumberedKind) {
        drawNumberCard(palette, kind, style);
    } else if (kind == CARD_NUM_2048_FACE) {
        drawFace2048(palette, style);
    } else if (kind == CARD_NUM_UNDO) {
        drawUndoCard(palette, style);
    } else if (kind == CARD_NUM_WILD) {
        drawWildCard(palette, style);
    } else {
        drawBombCard(palette, style);
    }
}

void CCard::drawBaseCard(const CTheme& palette) {
    m_score = 0;
    hideNumber();
    static_cast<void>(m_imgCardBg->loadTexture("play card here placement.png"));
    m_imgCardBg->setColor(palette.getColor(13));
    static_cast<void>(m_imgBoard->loadTexture("card drop glow.png"));
    m_imgBoard->setColor(palette.getColor(10));
    m_imgBgBoard->setVisible(false);
}

void CCard::drawNumberCard(const CTheme& palette, int kind, const FaceStyle& style) {
    const int value = 1 << kind;
    m_score = value * 10;
    if (style.numberColor) {
        if (const auto colour = style.numberColor(kind)) {
            m_txtNum->setTextColor(*colour);
        }
    }
    const Color3B tint = bodyTint(palette, 13 + kind, style);
    showNumber(std::to_string(value), plateBaseFor(kind, tint, style));
    static_cast<void>(m_imgCardBg->loadTexture(style.numberBody(kind)));
    updateUndoOverlay(kind, style);
    tintBoards(palette, tint);
}

void CCard::drawFace2048(const CTheme& palette, const FaceStyle& style) {
    m_score = kFace2048Score;
    hideNumber();
    if (style.faceColor2048) {
        m_txtNum->setTextColor(*style.faceColor2048);
    }
    static_cast<void>(m_imgCardBg->loadTexture(style.faceBody2048));
    tintBoards(palette, bodyTint(palette, 24, style));
}

void CCard::drawUndoCard(const CTheme& palette, const FaceStyle& style) {
    m_score = kFace2048Score;
    const Color3B tint = bodyTint(palette, 24, style);
    showNumber("2048", plateBaseFor(CARD_NUM_2048, tint, style));
    static_cast<void>(m_imgCardBg->loadTexture(style.plainBody));
    tintBoards(palette, tint);
}

void CCard::drawWildCard(const CTheme& palette, const FaceStyle& style) {
    m_score = 0;
    hideNumber();
    static_cast<void>(m_imgCardBg->loadTexture(style.wildBody));
    tintBoards(palette, Color3B::WHITE);
}

// The bomb's picture is its face: no number, so that it never reads as a card to merge.
void CCard::drawBombCard(const CTheme& palette, const FaceStyle& style) {
    m_score = 0;
    hideNumber();
    static_cast<void>(m_imgCardBg->loadTexture(style.bombBody));
    m_imgCardBg->removeChildByTag(kUndoOverlayTag);
    addOverlay(style.bombPicture, kBombOverlayTag);
    tintBoards(palette, bodyTint(palette, 17, style));
}

void CCard::updateUndoOverlay(int kind, const FaceStyle& style) {
    constexpr int kLastUndoKind = 6;
    if (kind <= kLastUndoKind) {
        if (m_hasBackItem) {
            addOverlay(style.undoPicture(kind), kUndoOverlayTag);
        } else {
            m_imgCardBg->removeChildByTag(kUndoOverlayTag);
        }
    } else if (kind == kLastUndoKind + 1) {
        // A 128 never carries an undo item, whatever the flag says.
        m_imgCardBg->removeChildByTag(kUndoOverlayTag);
    }
}

void CCard::addOverlay(const std::string& file, int tag) {
    m_imgCardBg->removeChildByTag(tag);
    // A missing picture is logged by the sprite; the card then shows its body alone.
    if (Sprite* overlay = Sprite::create(file)) {
        const Size body = m_imgCardBg->getContentSize();
        overlay->setPosition(body.width / 2.f, body.height / 2.f);
        overlay->setTag(tag);
        m_imgCardBg->addChild(overlay);
    }
    m_txtNum->setLocalZOrder(1);
}

// The number on a plate sized for it: the plate is `plateBase` shaded until the number's colour
// reads on it, so the number stands out whatever lies under it on the body.
void CCard::showNumber(const std::string& text, Color3B plateBase) {
    m_txtNum->setString(text);
    const float width = m_txtNum->getContentSize().width;
    const float room = kPlateMaxWidth - 2.f * kPlateMargin;
    const float scale = width > room ? room / width : 1.f;
    m_numberFit = scale;
    layoutNumber();
    const bool highContrast = gamesettings::highContrast();
    if (highContrast) {
        m_txtNum->setTextColor(kHighContrastInk);
    }
    const Color4B& ink = m_txtNum->getTextColor();
    const Size plate = m_imgNumPlate->getContentSize();
    m_imgNumPlate->setContentSize(
        Size(std::max(plate.height, width * scale + 2.f * kPlateMargin), plate.height));
    const Color3B inkRgb{ink.r, ink.g, ink.b};
    const Color3B plateColour =
        contrast::shadeFor(plateBase, inkRgb, highContrast ? kHighContrastPlate : kPlateContrast);
    m_imgNumPlate->setColor(plateColour);
    m_txtNum->setOutline(highContrast ? kHighContrastOutlineWidth : kOutlineWidth,
                         Color4B(contrast::shadeFor(plateColour, inkRgb, kOutlineContrast), 255));
    setNumberVisible(true);
}

void CCard::setLargeNumber(bool large) {
    if (large != m_largeNumber) {
        m_largeNumber = large;
        layoutNumber();
    }
}

// The number and its plate scale together, so the plate's contrast holds at either size.
void CCard::layoutNumber() {
    const float factor = m_largeNumber ? kLargeNumberScale : 1.f;
    const Vec2 at = m_largeNumber ? Vec2(m_numberHome.x, kLargeNumberY) : m_numberHome;
    m_txtNum->setScale(m_numberFit * factor);
    m_txtNum->setPosition(at);
    m_imgNumPlate->setScale(factor);
    m_imgNumPlate->setPosition(at);
}

void CCard::hideNumber() {
    setNumberVisible(false);
}

void CCard::tintBoards(const CTheme& palette, Color3B bodyColour) {
    m_imgCardBg->setColor(bodyColour);
    m_imgBoard->setColor(palette.getColor(11));
    m_imgBgBoard->setColor(palette.getColor(12));
}

Color3B CCard::plateBaseFor(int kind, Color3B bodyTint, const FaceStyle& style) {
    if (style.plateBase) {
        if (const auto base = style.plateBase(kind)) {
            return *base;
        }
    }
    return bodyTint;
}

Color3B CCard::bodyTint(const CTheme& palette, int colourIndex, const FaceStyle& style) {
    return style.tintBodyFromPalette ? palette.getColor(colourIndex) : Color3B::WHITE;
}
