#pragma once

#include "card/CTheme.h"
#include "card/CardNum.h"
#include "ui/WidgetFinder.h"

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

#include <functional>
#include <optional>
#include <string>

namespace engine {
class ImageView;
class Renderer;
class Text;
struct DrawState;
} // namespace engine

// One card on screen: shows a kind in a theme, knows its board column and slot, its points,
// whether it carries an undo item and whether an animation the board relies on is running.
// It is drawn in three layers, all children of one face node (getFace()) so that they turn,
// move and fade together: the board, the body (with its overlays), and the number on its plate.
// A card drawn mirrored (turned past 90 degrees) shows its back instead of its face.
class CCard : public engine::Node {
public:
    // Tag of the undo picture, a child of the body while the card carries an undo item.
    static constexpr int kUndoOverlayTag = 1001;
    // Tag of the bomb picture, a child of the body of a bomb card; every redraw replaces it.
    static constexpr int kBombOverlayTag = 1002;

    // Autoreleased; the caller adds it to a parent. Never null: widgets missing from the scene
    // file are replaced by stand-ins (and logged).
    static CCard* create(CardTheme theme, CardNum num);
    using engine::Node::init;
    bool init(CardTheme theme, CardNum num);

    virtual int getCol() const { return m_col; }
    virtual void setCol(int col) { m_col = col; }
    virtual int getRow() const { return m_row; }
    virtual void setRow(int row) { m_row = row; }
    virtual CardNum getNum() const { return m_num; }
    // Stores the kind without redrawing (setCarNum redraws).
    virtual void setNum(CardNum num) { m_num = num; }
    virtual bool getInAction() const { return m_inAction; }
    virtual void setInAction(bool inAction) { m_inAction = inAction; }
    virtual int getScore() const { return m_score; }
    virtual void setScore(int score) { m_score = score; }

    CardTheme getTheme() const { return m_theme; }

    // Draws the face with the theme's family (themes outside 0 … 9 draw as the colour family).
    void setCarThemeAndNum(CardTheme theme, CardNum num);
    void setCardTheme(CardTheme theme);
    void setCarNum(CardNum num);

    // The five face families; each stores theme and kind first.
    void setColorThemeAndNum(CardTheme theme, CardNum num);
    void setManadalaThemeAndNumk(CardTheme theme, CardNum num);
    void setClassicThemeAndNumk(CardTheme theme, CardNum num);
    void setRThemeAndNumk(CardTheme theme, CardNum num);
    void setFloralThemeAndNumk(CardTheme theme, CardNum num);

    // Moves the card (position in the parent's space) and recomputes its touch rectangle.
    void placeCard(const engine::Vec2& position);
    // Whether a dragged card at `point` (parent's space) hovers over this card; never while
    // an animation runs on it.
    bool isCardMoveIn(const engine::Vec2& point) const;
    const engine::Rect& getTouchRect() const { return m_touchRect; }
    void cardMoveIn();
    void cardMoveOut();

    // This card absorbs `other`, the card it lands on: both lose their undo items (the play
    // screen credits them from the model's events), the slot and position are taken over, the
    // kind rises by one and `other` leaves its parent.
    void mergedCard(CCard* other);

    void addBackItem();
    void removeBackItem();
    bool hasBackItem() const { return m_hasBackItem; }

    // The card in hand shows its number large in the middle of the body; on the board it stands
    // on its plate in the band that stays visible above the next card.
    void setLargeNumber(bool large);
    bool hasLargeNumber() const { return m_largeNumber; }

    // The 0.35 s landing bounce; the card is not targetable until it ends.
    void placeAction();
    // The game-over spin and fade of the whole face (3 s); the card stays on its parent.
    void diedAction();
    void died();

    engine::ImageView* getCardBg() const { return m_imgCardBg; }
    engine::ImageView* getBgBoard() const { return m_imgBgBoard; }
    engine::ImageView* getBoard() const { return m_imgBoard; }
    engine::Text* getTxtNum() const { return m_txtNum; }
    engine::ImageView* getNumberPlate() const { return m_imgNumPlate; }
    engine::ImageView* getCardBack() const { return m_imgCardBack; }
    engine::Node* getFace() const { return m_face; }
    // Whether the last drawing showed the back (the card was drawn mirrored).
    bool showsBack() const { return m_showsBack; }

    void visit(engine::Renderer& renderer, const engine::DrawState& parentState) override;

protected:
    CCard() = default;

private:
    // What one face family draws; the drawing steps are shared by all five.
    struct FaceStyle {
        std::optional<engine::Color4B> baseNumberColor; // none: the family sets no base colour
        bool tintBodyFromPalette = false;               // else every body tint is white
        // Of the numbered kinds 1 … 11.
        std::function<std::string(int kind)> numberBody;
        std::function<std::optional<engine::Color4B>(int kind)> numberColor; // none: unchanged
        std::function<std::string(int kind)> undoPicture;                    // kinds 1 … 6
        std::string faceBody2048;
        std::string plainBody;
        std::string wildBody;
        std::string bombBody;
        std::string bombPicture;
        std::optional<engine::Color4B> faceColor2048;
        // Of the numbered kinds 1 … 11: the colour the number's plate starts from (shaded by
        // the code until the number reads on it); none: the body's tint.
        std::function<std::optional<engine::Color3B>(int kind)> plateBase;
        // Tint of the card back.
        engine::Color3B backTint = engine::Color3B::WHITE;
    };

    void drawFace(CardTheme theme, CardNum num, const FaceStyle& style);
    void drawBaseCard(const CTheme& palette);
    void drawNumberCard(const CTheme& palette, int kind, const FaceStyle& style);
    void drawFace2048(const CTheme& palette, const FaceStyle& style);
    void drawUndoCard(const CTheme& palette, const FaceStyle& style);
    void drawWildCard(const CTheme& palette, const FaceStyle& style);
    void drawBombCard(const CTheme& palette, const FaceStyle& style);
    void updateUndoOverlay(int kind, const FaceStyle& style);
    void addOverlay(const std::string& file, int tag);
    void showNumber(const std::string& text, engine::Color3B plateBase);
    void hideNumber();
    // The number and its plate shown or not; while the back shows, kept for the face's return.
    void setNumberVisible(bool visible);
    void layoutNumber();
    void showBack(bool back);
    void tintBoards(const CTheme& palette, engine::Color3B bodyTint);
    static engine::Color3B plateBaseFor(int kind, engine::Color3B bodyTint, const FaceStyle& style);
    static engine::Color3B bodyTint(const CTheme& palette, int colourIndex, const FaceStyle& style);

    int m_col = 0;
    int m_row = 0;
    CardNum m_num = CARD_NUM_BASE;
    bool m_inAction = false;
    int m_score = 0;
    CardTheme m_theme = 0;
    // Non-owning: widgets of the card's own child tree.
    engine::ImageView* m_imgCardBg = nullptr;
    engine::ImageView* m_imgBgBoard = nullptr;
    engine::ImageView* m_imgBoard = nullptr;
    engine::Text* m_txtNum = nullptr;
    WidgetFinder m_widgets; // keeps the stand-ins of widgets the scene file lacks
    engine::ImageView* m_imgNumPlate = nullptr;
    engine::ImageView* m_imgCardBack = nullptr;
    engine::Node* m_face = nullptr;
    bool m_showsBack = false;
    bool m_numberShown = true; // what the face shows of the number when it faces us
    bool m_largeNumber = false;
    float m_numberFit = 1.f;   // the number's scale that fits it on its plate
    engine::Vec2 m_numberHome; // where the scene file puts the number
    engine::Rect m_touchRect;
    bool m_hasBackItem = false;
};
