#pragma once

#include "card/CTheme.h"
#include "ui/KeyTarget.h"
#include "ui/WidgetFinder.h"

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

#include <vector>

namespace engine {
class ImageView;
class Layout;
class ScrollView;
class Text;
} // namespace engine

// The card-deck chooser: the ten themes as a three-column grid in a scroll view, owned ones
// with their deck picture, the others locked, the current one marked. Touching an owned cell
// applies that theme everywhere; a locked one opens its task description.
class SkinLayer : public engine::Layer, public KeyTarget {
public:
    // Escape and Return close it, as its close button does.
    bool onBackKey() override;
    bool onReturnKey() override;
    engine::Widget* mainButton() const override { return m_panClose; }
    // A deck's cell says the deck's number and whether it is in use, owned or locked.
    std::string spokenFocus(const engine::Widget& widget) const override;

    // The description dialog of a locked theme sits above the grid.
    static constexpr int kDescZOrder = 255;
    // Vertical space between rows and above the first (design units).
    static constexpr float kRowSpacing = 10.f;
    static constexpr int kRows = 4;
    static constexpr int kColumns = 3;

    // Null when the base layer fails.
    static SkinLayer* create();
    bool init() override;
    // Says the screen's name and what it shows as it opens.
    void onEnter() override;
    ~SkinLayer() override;

    // The close button: the frame's press feedback, then the screen removes itself.
    void btnTouched(engine::Ref* sender, engine::TouchEventType type);
    // Counter, pictures, locks and mark from the profile.
    void updateDesc();
    void setTheme(CardTheme theme);

    // The grid cell of theme i (tests, scripts): a clone of the scene file's "panCell".
    engine::Widget* getCell(int theme) const;
    // The fade over the grid's lower edge: shown while more rows lie below the view.
    bool isFadeShown() const;

    void update(double dt) override;

private:
    void layoutCells(engine::Widget* cellTemplate);
    void cellTouched(int theme, engine::TouchEventType type);
    void makeFade(engine::Widget* panSkin);

    WidgetFinder m_finder;
    engine::Layout* m_mPanBg = nullptr;
    engine::ImageView* m_imgContentBoard = nullptr;
    engine::Text* m_txtTitle = nullptr;
    engine::Text* m_txtUnlockNum = nullptr;
    engine::ImageView* m_imgUnLock = nullptr;
    engine::ScrollView* m_scContent = nullptr;
    engine::Widget* m_panClose = nullptr;
    engine::ImageView* m_imgCloseRing = nullptr;
    engine::ImageView* m_imgCloseBg = nullptr;
    engine::ImageView* m_imgClose = nullptr;
    // Entry i belongs to theme i; the references keep the widgets alive.
    std::vector<engine::RefPtr<engine::Widget>> m_cells;
    std::vector<engine::RefPtr<engine::ImageView>> m_cellBackings;
    std::vector<engine::RefPtr<engine::ImageView>> m_cellPictures;
    std::vector<engine::RefPtr<engine::ImageView>> m_cellMarks;
    std::vector<engine::RefPtr<engine::ImageView>> m_cellLocks;
    // Bands from transparent (top) to the board's colour (bottom); null when the grid fits.
    engine::Node* m_fade = nullptr;
    std::vector<engine::Layout*> m_fadeBands;
};
