// Card faces per theme: pictures, tints, number texts and colours, overlays and points.
#include "test_card_scene.h"

#include "card/CCard.h"
#include "card/CTheme.h"

#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

#include <optional>
#include <string>
#include <vector>

using engine::Color3B;
using engine::Color4B;

namespace {

// Expected tint for a body picture drawn in its own colours. The picture-based themes and the wild
// cards use it, while colour-based rows give a hex tint instead.
constexpr std::uint32_t kWhite = 0xFFFFFF;
// Expected text colour in most themes. The classic rows (theme 3) use 40, 40, 40 and the mandala
// rows (theme 2) use FD B6 07.
const Color4B kWhiteText(255, 255, 255, 255);

// One row of expectations for a freshly made card: the first four fields say what to build, the
// rest what must be drawn. Rows are filled by position, so a new or moved field means changing the
// table and the braced cases in the theme change test too.
struct FaceCase {
    const char* name;
    CardTheme theme;
    // Kept as a plain int and cast to CardNum when the card is made.
    int kind;
    // Whether the card is given the undo mark. It is separate from undoPicture because some kinds
    // carry the mark without drawing it: the row for colour 128 sets this to true and expects no
    // picture.
    bool undoItem;
    std::string body;
    std::uint32_t bodyTint;
    std::optional<std::string> text; // none: the number is hidden
    // Checked even when the number is hidden, so bomb and wild rows must give their theme's colour
    // too.
    Color4B textColour;
    std::string undoPicture; // "" when there is none
    std::string bombPicture;
};

// In the rows with kinds 1 to 11 the number is 2 to the power of the kind, so kind 3 reads "8" and
// kind 11 reads "2048". The classic suits repeat every four kinds in the order diamond, club,
// heart, spade: kind 5 is a diamond again, and kind 11 is a heart like kind 3 because (11 - 1) % 4
// and (3 - 1) % 4 are both 2.
const std::vector<FaceCase> kFaceCases = {
    {"classic 8 with undo",
     3,
     3,
     true,
     "classicSolitaire_heart.png",
     kWhite,
     "8",
     {40, 40, 40, 255},
     "iconTheme_manadala_undo.png",
     ""},
    {"classic 2 diamond",
     3,
     1,
     false,
     "classicSolitaire_diamond.png",
     kWhite,
     "2",
     {40, 40, 40, 255},
     "",
     ""},
    {"classic 4 club", 3, 2, false, "classicSolitaire_club.png", kWhite, "4", {40, 40, 40, 255}, "", ""},
    {"classic 16 spade", 3, 4, false, "classicSolitaire_spade.png", kWhite, "16", {40, 40, 40, 255}, "", ""},
    {"classic 32 diamond again",
     3,
     5,
     false,
     "classicSolitaire_diamond.png",
     kWhite,
     "32",
     {40, 40, 40, 255},
     "",
     ""},
    {"classic 2048 heart",
     3,
     11,
     false,
     "classicSolitaire_heart.png",
     kWhite,
     "2048",
     {40, 40, 40, 255},
     "",
     ""},
    {"floral 8 with undo", 8, 3, true, "iconTheme_floral_cardBody8.png", kWhite, "8", kWhiteText,
     "iconTheme_floral_undo.png", ""},
    {"floral 4 with undo takes the mandala undo", 8, 2, true, "iconTheme_floral_cardBody4.png", kWhite, "4",
     kWhiteText, "iconTheme_manadala_undo.png", ""},
    {"floral 1024", 8, 10, false, "iconTheme_floral_cardBody1024.png", kWhite, "1024", kWhiteText, "", ""},
    {"R 8 with undo", 4, 3, true, "bearCardBg.png", 0xFF891D, "8", kWhiteText, "iconTheme_floral_undo.png",
     ""},
    {"R theme 9 2048", 9, 11, false, "bearCardBg.png", 0x16146A, "2048", kWhiteText, "", ""},
    {"colour 64 with undo", 1, 6, true, "card_body.png", 0xB51E92, "64", kWhiteText, "brightFun_undocard.png",
     ""},
    {"colour 128 ignores the undo flag", 0, 7, true, "card_body.png", 0xFF019C, "128", kWhiteText, "", ""},
    {"colour 256 ignores the undo flag", 5, 8, true, "card_body.png", 0x01FF8F, "256", kWhiteText, "", ""},
    {"mandala 2 with undo",
     2,
     1,
     true,
     "iconTheme_mandala_cardBody2.png",
     kWhite,
     "2",
     {0xFD, 0xB6, 0x07, 255},
     "iconTheme_manadala_undo.png",
     ""},
    {"mandala 2048",
     2,
     11,
     false,
     "iconTheme_mandala_cardBody2048.png",
     kWhite,
     "2048",
     {0xFD, 0xB6, 0x07, 255},
     "",
     ""},
    {"theme out of range draws as theme 0", 42, 1, false, "card_body.png", 0xCBC1B5, "2", kWhiteText, "", ""},
    // Bombs: the picture over the body is the face, no number, no undo picture even with the flag.
    {"bomb theme 6", 6, 16, false, "superMinimal_BodyCard.png", 0xFE0815, std::nullopt, kWhiteText, "",
     "superMinimal_bombcard.png"},
    {"bomb theme 7", 7, 16, false, "card_body.png", 0x96CE6D, std::nullopt, kWhiteText, "", "bomb_card.png"},
    {"bomb theme 4", 4, 16, false, "card_body.png", 0xE76026, std::nullopt, kWhiteText, "", "bomb_card.png"},
    {"bomb mandala with undo flag",
     2,
     16,
     true,
     "iconTheme_manadala.png",
     kWhite,
     std::nullopt,
     {0xFD, 0xB6, 0x07, 255},
     "",
     "iconTheme_manadala_bomb.png"},
    {"bomb classic",
     3,
     16,
     false,
     "card_body.png",
     kWhite,
     std::nullopt,
     {40, 40, 40, 255},
     "",
     "classicSolitaire_bomb.png"},
    {"bomb floral", 8, 16, false, "iconTheme_floral.png", kWhite, std::nullopt, kWhiteText, "",
     "iconTheme_manadala_bomb.png"},
    // Wild cards are never tinted and show no number.
    {"wild theme 0", 0, 15, false, "2048_2018_wild.png", kWhite, std::nullopt, kWhiteText, "", ""},
    {"wild theme 1", 1, 15, false, "2048_2018_wild.png", kWhite, std::nullopt, kWhiteText, "", ""},
    {"wild theme 5", 5, 15, false, "2048_2018_wild.png", kWhite, std::nullopt, kWhiteText, "", ""},
    {"wild theme 7", 7, 15, false, "2048_2018_wild.png", kWhite, std::nullopt, kWhiteText, "", ""},
    {"wild theme 6", 6, 15, false, "superMinimal_wildcard_full.png", kWhite, std::nullopt, kWhiteText, "",
     ""},
    {"wild R", 9, 15, false, "wild_soft_techno.png", kWhite, std::nullopt, kWhiteText, "", ""},
    {"wild mandala",
     2,
     15,
     false,
     "iconTheme_manadala_wild.png",
     kWhite,
     std::nullopt,
     {0xFD, 0xB6, 0x07, 255},
     "",
     ""},
    {"wild classic",
     3,
     15,
     false,
     "classicSolitaire_wild.png",
     kWhite,
     std::nullopt,
     {40, 40, 40, 255},
     "",
     ""},
    {"wild floral", 8, 15, false, "iconTheme_floral_wild.png", kWhite, std::nullopt, kWhiteText, "", ""},
    // 12: the 2048 body without its number; 14: the plain body with "2048".
    {"2048 face colour", 0, 12, false, "card_body.png", 0x16146A, std::nullopt, kWhiteText, "", ""},
    {"2048 face floral", 8, 12, false, "iconTheme_floral_cardBody2048.png", kWhite, std::nullopt, kWhiteText,
     "", ""},
    {"2048 face classic",
     3,
     12,
     false,
     "classicSolitaire_heart.png",
     kWhite,
     std::nullopt,
     {40, 40, 40, 255},
     "",
     ""},
    {"undo card mandala",
     2,
     14,
     false,
     "iconTheme_manadala.png",
     kWhite,
     "2048",
     {0xFD, 0xB6, 0x07, 255},
     "",
     ""},
    {"undo card floral", 8, 14, false, "iconTheme_floral.png", kWhite, "2048", kWhiteText, "", ""},
    {"undo card colour", 5, 14, false, "card_body.png", 0xBCFF01, "2048", kWhiteText, "", ""},
    {"undo card R", 4, 14, false, "bearCardBg.png", 0x8E39D0, "2048", kWhiteText, "", ""},
    {"base card", 7, 0, false, "play card here placement.png", 0x718988, std::nullopt, kWhiteText, "", ""},
};

// Finds an overlay among the direct children of the body. The result is null when no child has the
// tag, and also when the tagged child is not a Sprite, so callers can test for absence by
// comparing with nullptr.
engine::Sprite* overlay(const CCard& card, int tag) {
    return dynamic_cast<engine::Sprite*>(card.getCardBg()->getChildByTag(tag));
}

// Counts direct children of the body with the tag, whatever their type. A lookup by tag returns a
// single node, so overlay() alone could not tell one picture from several stacked ones.
int childrenTagged(const CCard& card, int tag) {
    int count = 0;
    for (const engine::Node* child : card.getCardBg()->getChildren()) {
        count += child->getTag() == tag ? 1 : 0;
    }
    return count;
}

// Checks the highlight board and the board behind the card. Their expected colours are read from
// the theme's palette and not from the table, so a palette change needs no edit here. The base
// card, kind 0, has its own glow picture and palette entry and hides the board behind it.
void expectBoards(const CCard& card, CardTheme theme, int kind) {
    const CTheme& palette = CTheme::get(theme);
    if (kind == 0) {
        EXPECT_EQ(card.getBoard()->getTextureFile(), "card drop glow.png");
        EXPECT_EQ(card.getBoard()->getColor(), palette.getColor(10));
        EXPECT_FALSE(card.getBgBoard()->isVisible());
    } else {
        EXPECT_EQ(card.getBoard()->getColor(), palette.getColor(11));
        EXPECT_EQ(card.getBgBoard()->getColor(), palette.getColor(12));
        EXPECT_TRUE(card.getBgBoard()->isVisible());
    }
    EXPECT_FALSE(card.getBoard()->isVisible()) << "only a hovering card shows the highlight";
}

// Compares a drawn card with a row, then hands the boards to expectBoards. The checks are
// non-fatal, so one run reports all the differences of a card. The row's name and undoItem are not
// read here; they serve the caller.
void expectFace(const CCard& card, const FaceCase& c) {
    EXPECT_EQ(card.getCardBg()->getTextureFile(), c.body);
    EXPECT_EQ(card.getCardBg()->getColor(), Color3B::fromHex(c.bodyTint));
    EXPECT_EQ(card.getTxtNum()->isVisible(), c.text.has_value());
    // A hidden number may still hold an old string, so the text is compared only when the row
    // expects one.
    if (c.text) {
        EXPECT_EQ(card.getTxtNum()->getString(), *c.text);
    }
    EXPECT_EQ(card.getTxtNum()->getTextColor(), c.textColour);
    // An empty name demands that the overlay is absent; it does not skip the check. It needs its
    // own branch because showsPicture compares name endings, and an empty ending matches any
    // texture name.
    if (c.undoPicture.empty()) {
        EXPECT_EQ(overlay(card, CCard::kUndoOverlayTag), nullptr);
    } else {
        // showsPicture returns false for a null sprite, so a missing overlay is reported as a
        // failure here without being dereferenced.
        EXPECT_TRUE(katest::showsPicture(overlay(card, CCard::kUndoOverlayTag), c.undoPicture));
    }
    if (c.bombPicture.empty()) {
        EXPECT_EQ(overlay(card, CCard::kBombOverlayTag), nullptr);
    } else {
        EXPECT_TRUE(katest::showsPicture(overlay(card, CCard::kBombOverlayTag), c.bombPicture));
    }
    // No row expects both an undo and a bomb picture, so the first child of the body is taken as
    // the one overlay. It must sit at the middle of the body, given in the body's own coordinates
    // as half its width and half its height.
    if (!c.undoPicture.empty() || !c.bombPicture.empty()) {
        EXPECT_EQ(card.getTxtNum()->getLocalZOrder(), 1) << "the number stays above the overlay";
        const engine::Size body = card.getCardBg()->getContentSize();
        const engine::Node* picture = card.getCardBg()->getChildren().front();
        EXPECT_EQ(picture->getPosition(), engine::Vec2(body.width / 2, body.height / 2));
    }
    expectBoards(card, c.theme, c.kind);
}

// Gives each test an empty scene and a short way to put cards in it.
class CardFaceTest : public ::testing::Test {
protected:
    void SetUp() override { m_scene = katest::freshScene(); }

    // Builds the card first and adds the undo mark afterwards, through addCard. The result is null
    // when the card's pictures cannot be loaded, so tests assert on it before use. The card is a
    // child of m_scene, and tests hold it as a plain pointer without deleting it.
    CCard* makeCard(CardTheme theme, int kind, bool undoItem = false) {
        return katest::addCard(m_scene, theme, static_cast<CardNum>(kind), undoItem);
    }

    engine::Scene* m_scene = nullptr;
};

// Makes a new card for each row, so no row depends on what an earlier one drew. The cards gather
// in the same scene, which does not matter because only the card's own nodes are inspected.
TEST_F(CardFaceTest, EveryFamilyDrawsItsTable) {
    for (const FaceCase& c : kFaceCases) {
        // The helpers' failures point at lines inside the helpers, so the row's name is needed to
        // tell which case failed.
        SCOPED_TRACE(c.name);
        CCard* card = makeCard(c.theme, c.kind, c.undoItem);
        ASSERT_NE(card, nullptr);
        // The theme is stored as given even when it is out of range: the row with theme 42 reads
        // back 42 while its body has the colour of theme 0.
        EXPECT_EQ(card->getTheme(), c.theme);
        EXPECT_EQ(card->getNum(), c.kind);
        expectFace(*card, c);
    }
}

// Points are the face number times ten: kind 3 shows 8 and gives 80, kind 11 shows 2048 and gives
// 20480. Kinds 12 and 14 score like 2048, and the base card, the wild card and the bomb give
// nothing. The same list holds for each theme tried, since the theme has no part in the score.
TEST_F(CardFaceTest, PointsFollowTheKind) {
    // Indexed by kind, with 17 entries for kinds 0 to 16, so the loop's upper bound and this list
    // must change together.
    const int expected[] = {0,    20,    40,    80,    160,   320,   640, 1280, 2560,
                            5120, 10240, 20480, 20480, 20480, 20480, 0,   0};
    for (CardTheme theme : {0, 2, 3, 4, 8}) {
        for (int kind = 0; kind <= 16; ++kind) {
            if (kind == CARD_NUM_NONE) {
                continue; // keeps the points of whatever came before
            }
            SCOPED_TRACE("theme " + std::to_string(theme) + " kind " + std::to_string(kind));
            CCard* card = makeCard(theme, kind);
            ASSERT_NE(card, nullptr);
            EXPECT_EQ(card->getScore(), expected[kind]);
        }
    }
}

TEST_F(CardFaceTest, RemovingTheUndoItemRemovesThePictureAndKeepsTheText) {
    CCard* card = makeCard(3, CARD_NUM_8, true);
    ASSERT_NE(card, nullptr);
    // Proves that the picture was there to begin with; otherwise its absence after the removal
    // would show nothing.
    ASSERT_NE(overlay(*card, CCard::kUndoOverlayTag), nullptr);
    card->removeBackItem();
    EXPECT_FALSE(card->hasBackItem());
    EXPECT_EQ(overlay(*card, CCard::kUndoOverlayTag), nullptr);
    EXPECT_TRUE(card->getTxtNum()->isVisible());
    EXPECT_EQ(card->getTxtNum()->getString(), "8");
    EXPECT_EQ(card->getTxtNum()->getTextColor(), Color4B(40, 40, 40, 255));
}

// Moves one card through three families while it keeps its kind and undo mark. The first change
// swaps the mandala undo picture for the floral one, and the second keeps the floral undo picture
// but changes the body picture and its tint.
TEST_F(CardFaceTest, ThemeChangeRedrawsTheUndoCardInTheNewTheme) {
    CCard* card = makeCard(3, CARD_NUM_8, true);
    ASSERT_NE(card, nullptr);
    card->setCardTheme(8);
    expectFace(*card, {"floral", 8, 3, true, "iconTheme_floral_cardBody8.png", kWhite, "8", kWhiteText,
                       "iconTheme_floral_undo.png", ""});
    card->setCardTheme(4);
    expectFace(*card, {"R", 4, 3, true, "bearCardBg.png", 0xFF891D, "8", kWhiteText,
                       "iconTheme_floral_undo.png", ""});
    // The check inside expectFace would pass with leftovers from earlier themes beneath the
    // current picture, so the tagged children are counted as well.
    EXPECT_EQ(childrenTagged(*card, CCard::kUndoOverlayTag), 1) << "the redraw replaces the undo picture";
}

// Here the mark is added at 64, where it is drawn, and the kind changes afterwards. That order
// matters: the table's colour row for 256 is created as 256 before it gets the mark and expects no
// picture, whereas a 64 turned into 256 must still show one.
TEST_F(CardFaceTest, Kind128DropsTheUndoPictureWhileLaterKindsKeepIt) {
    for (int kind = CARD_NUM_128; kind <= CARD_NUM_2048; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        CCard* card = makeCard(0, CARD_NUM_64, true);
        ASSERT_NE(card, nullptr);
        card->setCarNum(static_cast<CardNum>(kind));
        EXPECT_TRUE(card->hasBackItem());
        // Both sides are booleans, so a picture on 128 fails just as a missing one on a later kind
        // does. The mark itself stays set in either case, as the line before checks.
        EXPECT_EQ(overlay(*card, CCard::kUndoOverlayTag) != nullptr, kind != CARD_NUM_128);
    }
}

// A card without a face keeps its body but shows no number left from the kind before.
TEST_F(CardFaceTest, KindsWithoutAFaceKeepPicturesHideTheNumberAndResetTheBaseColour) {
    // One value inside the range of kinds, one just above the highest kind, 16, and one below
    // zero.
    for (int kind : {13, 17, -1}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        CCard* card = makeCard(8, CARD_NUM_2);
        ASSERT_NE(card, nullptr);
        card->setCarNum(static_cast<CardNum>(kind));
        // The theme is still 8 at this point, so the colour is still white. Checking it before the
        // next call shows that the later dark colour comes from the change to theme 3.
        EXPECT_EQ(card->getTxtNum()->getTextColor(), kWhiteText);
        card->setCarThemeAndNum(3, static_cast<CardNum>(kind));
        EXPECT_EQ(card->getNum(), kind);
        EXPECT_EQ(card->getTheme(), 3);
        // The points stay those of the 2 the card showed before, 2 times ten.
        EXPECT_EQ(card->getScore(), 20);
        // The stored theme is now 3, yet the body is still the floral picture of the 2: without a
        // face to draw, the new theme reaches the text colour but not the picture.
        EXPECT_EQ(card->getCardBg()->getTextureFile(), "iconTheme_floral_cardBody2.png");
        EXPECT_EQ(card->getCardBg()->getColor(), Color3B::WHITE);
        EXPECT_FALSE(card->getTxtNum()->isVisible());
        EXPECT_FALSE(card->getNumberPlate()->isVisible());
        EXPECT_EQ(card->getTxtNum()->getTextColor(), Color4B(40, 40, 40, 255));
        card->setCarNum(CARD_NUM_4);
        EXPECT_TRUE(card->getTxtNum()->isVisible()) << "a face brings its number back";
    }
}

// setNum changes the stored kind alone, unlike setCarNum, which also redraws. After it the card
// reports a wild card but still has the body, text and 40 points of a 4; a drawn wild card would
// have its own picture and 0 points.
TEST_F(CardFaceTest, SetNumStoresTheKindWithoutRedrawing) {
    CCard* card = makeCard(0, CARD_NUM_4);
    ASSERT_NE(card, nullptr);
    card->setNum(CARD_NUM_WILD);
    EXPECT_EQ(card->getNum(), CARD_NUM_WILD);
    EXPECT_EQ(card->getCardBg()->getTextureFile(), "card_body.png");
    EXPECT_EQ(card->getTxtNum()->getString(), "4");
    EXPECT_EQ(card->getScore(), 40);
}

// Redrawing a bomb replaces its picture instead of stacking another one over it, and a card
// that stops being a bomb loses it.
TEST_F(CardFaceTest, RedrawingABombReplacesItsPicture) {
    CCard* card = makeCard(0, CARD_NUM_BOMB);
    ASSERT_NE(card, nullptr);
    // Theme 6 has a bomb picture of its own, so a leftover from this step would differ from the
    // one expected at the end for theme 7.
    card->setCardTheme(6);
    card->setCardTheme(7);
    card->setCarNum(CARD_NUM_BOMB);
    EXPECT_EQ(childrenTagged(*card, CCard::kBombOverlayTag), 1);
    // Counts children with any tag, which also catches a leftover picture that lost its tag.
    EXPECT_EQ(card->getCardBg()->getChildrenCount(), 1u);
    EXPECT_TRUE(katest::showsPicture(overlay(*card, CCard::kBombOverlayTag), "bomb_card.png"));
    card->setCarNum(CARD_NUM_NONE);
    EXPECT_EQ(childrenTagged(*card, CCard::kBombOverlayTag), 1) << "a kind without a face changes no picture";
    card->setCarNum(CARD_NUM_2);
    // A plain number card has no children under its body, because the number itself is not
    // attached there.
    EXPECT_EQ(card->getCardBg()->getChildrenCount(), 0u);
}

} // namespace
