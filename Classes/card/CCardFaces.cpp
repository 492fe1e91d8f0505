// The five face families of CCard: which pictures, tints and number colours each one uses.
// The drawing steps they share are in CCard.cpp.
#include "card/CCard.h"

#include <array>

using engine::Color4B;

namespace {

const Color4B kWhiteNumber(255, 255, 255, 255);

// The colour is captured by value, so the returned function stays valid inside the style after
// this call has ended.
std::function<std::optional<engine::Color3B>(int)> fixedPlate(engine::Color3B colour) {
    return [colour](int) -> std::optional<engine::Color3B> { return colour; };
}

// Names a picture by the face value, 2 to the power of the kind: kind 7 with the floral prefix
// gives iconTheme_floral_cardBody128.png.
std::string valueFile(const char* prefix, int kind) {
    return prefix + std::to_string(1 << kind) + ".png";
}

} // namespace

// Leaves numberColor and plateBase empty, so numbers keep the white base colour and a plate starts
// from the body's tint. One body picture serves all numbered kinds; the palette tint tells them
// apart.
void CCard::setColorThemeAndNum(CardTheme theme, CardNum num) {
    // Decides only the wild and bomb pictures; the rest is shared by the family, with palette
    // colours looked up per theme.
    const bool minimal = theme == 6;
    FaceStyle style;
    style.baseNumberColor = kWhiteNumber;
    style.tintBodyFromPalette = true;
    style.numberBody = [](int) { return std::string("card_body.png"); };
    style.undoPicture = [](int) { return std::string("brightFun_undocard.png"); };
    style.faceBody2048 = "card_body.png";
    style.plainBody = "card_body.png";
    style.wildBody = minimal ? "superMinimal_wildcard_full.png" : "2048_2018_wild.png";
    style.bombBody = minimal ? "superMinimal_BodyCard.png" : "card_body.png";
    style.bombPicture = minimal ? "superMinimal_bombcard.png" : "bomb_card.png";
    style.backTint = CTheme::get(theme).getColor(24);
    // Comes last because drawFace takes the style by reference and needs it complete.
    drawFace(theme, num, style);
}

// Tints bodies from the palette and leaves the plates to the body's tint, like the colour family,
// but on its own body picture.
void CCard::setRThemeAndNumk(CardTheme theme, CardNum num) {
    FaceStyle style;
    style.baseNumberColor = kWhiteNumber;
    style.tintBodyFromPalette = true;
    style.numberBody = [](int) { return std::string("bearCardBg.png"); };
    style.undoPicture = [](int) { return std::string("iconTheme_floral_undo.png"); };
    style.faceBody2048 = "bearCardBg.png";
    style.plainBody = "bearCardBg.png";
    style.wildBody = "wild_soft_techno.png";
    style.bombBody = "card_body.png";
    style.bombPicture = "bomb_card.png";
    style.backTint = CTheme::get(theme).getColor(24);
    drawFace(theme, num, style);
}

// tintBodyFromPalette stays false, so body tints are white and the pictures show their own
// colours; numbered kinds differ by picture, one file per value.
void CCard::setManadalaThemeAndNumk(CardTheme theme, CardNum num) {
    FaceStyle style;
    style.baseNumberColor = CTheme::get(theme).getColor4B(1);
    style.numberBody = [](int kind) { return valueFile("iconTheme_mandala_cardBody", kind); };
    style.undoPicture = [](int) { return std::string("iconTheme_manadala_undo.png"); };
    // The same file numberBody gives for kind 11, as 1 << 11 is 2048, so the 2048 face matches the
    // numbered card.
    style.faceBody2048 = "iconTheme_mandala_cardBody2048.png";
    style.plainBody = "iconTheme_manadala.png";
    style.wildBody = "iconTheme_manadala_wild.png";
    style.bombBody = "iconTheme_manadala.png";
    style.bombPicture = "iconTheme_manadala_bomb.png";
    // A dark cartouche under the gold number; the back in the deck's gold.
    style.plateBase = fixedPlate(engine::Color3B{38, 30, 44});
    style.backTint = CTheme::get(theme).getColor(1);
    drawFace(theme, num, style);
}

void CCard::setClassicThemeAndNumk(CardTheme theme, CardNum num) {
    FaceStyle style;
    style.baseNumberColor = Color4B(40, 40, 40, 255);
    // The suits go round with the kind: 2 diamond, 4 club, 8 heart, 16 spade, 32 diamond …
    style.numberBody = [](int kind) {
        static const std::array<const char*, 4> kSuits = {
            "classicSolitaire_diamond.png", "classicSolitaire_club.png", "classicSolitaire_heart.png",
            "classicSolitaire_spade.png"};
        // Kind 5 gives (5 - 1) % 4 = 0, the diamond again. Kind 0 would give -1, a huge index once
        // cast, so the kind must be at least 1.
        return std::string(kSuits[static_cast<std::size_t>((kind - 1) % 4)]);
    };
    style.undoPicture = [](int) { return std::string("iconTheme_manadala_undo.png"); };
    // Kind 11 gives 10 % 4 = 2, the heart too, so a 2048 keeps its suit with or without its
    // number.
    style.faceBody2048 = "classicSolitaire_heart.png";
    style.plainBody = "iconTheme_manadala.png";
    style.wildBody = "classicSolitaire_wild.png";
    style.bombBody = "card_body.png";
    style.bombPicture = "classicSolitaire_bomb.png";
    // A white plate hides the suit's watermark; the back in the deck's red.
    style.plateBase = fixedPlate(engine::Color3B::WHITE);
    style.backTint = CTheme::get(theme).getColor(9);
    drawFace(theme, num, style);
}

void CCard::setFloralThemeAndNumk(CardTheme theme, CardNum num) {
    FaceStyle style;
    style.baseNumberColor = kWhiteNumber;
    style.numberBody = [](int kind) { return valueFile("iconTheme_floral_cardBody", kind); };
    // The white number on a plate in the flowers' colour of its kind.
    style.numberColor = [](int) -> std::optional<Color4B> { return kWhiteNumber; };
    style.plateBase = [](int kind) -> std::optional<engine::Color3B> {
        // Indexed by kind − 1: 2, 4, 8 … 2048.
        static const std::array<engine::Color3B, 11> kColours = {
            engine::Color3B{254, 126, 4}, engine::Color3B{255, 182, 5}, engine::Color3B{204, 229, 16},
            engine::Color3B{92, 185, 9},  engine::Color3B{9, 124, 38},  engine::Color3B{5, 184, 249},
            engine::Color3B{26, 25, 129}, engine::Color3B{147, 6, 236}, engine::Color3B{249, 2, 143},
            engine::Color3B{253, 2, 3},   engine::Color3B{9, 7, 7}};
        // Needs a kind of 1 to 11, one entry each; kind 4, the 16, reads entry 3, the green that
        // also tints the back.
        return kColours[static_cast<std::size_t>(kind - 1)];
    };
    style.backTint = engine::Color3B{92, 185, 9};
    style.undoPicture = [](int kind) {
        // Cards 2 and 4 take one undo picture, and 8 to 64 the other.
        return std::string(kind <= 2 ? "iconTheme_manadala_undo.png" : "iconTheme_floral_undo.png");
    };
    style.faceBody2048 = "iconTheme_floral_cardBody2048.png";
    style.plainBody = "iconTheme_floral.png";
    style.wildBody = "iconTheme_floral_wild.png";
    style.bombBody = "iconTheme_floral.png";
    style.bombPicture = "iconTheme_manadala_bomb.png";
    drawFace(theme, num, style);
}
