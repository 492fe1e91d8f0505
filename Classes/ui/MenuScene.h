#pragma once

#include "card/CTheme.h"
#include "ui/KeyTarget.h"
#include "ui/MenuPanel.h"
#include "ui/ScreenOpeners.h"
#include "ui/WidgetFinder.h"

#include "engine/base/Signal.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

#include <vector>

// The title screen, the first scene: play, skins, rate (or watch the demo) and the sound switch, coloured by
// the current theme. Registered with the profile from init until play is pressed.
class KaCardGame;
namespace engine {
class Text;
} // namespace engine

class MenuScene : public engine::Layer, public KeyTarget {
public:
    // Escape raises the exit request; Return presses play.
    bool onBackKey() override { return false; }
    bool onReturnKey() override;
    engine::Widget* mainButton() const override { return m_panel.playButton(); }

    static constexpr int kPlayTag = 1000;
    static constexpr int kSkinTag = 1001;
    static constexpr int kRateTag = 1002;
    static constexpr int kSoundTag = 1003;
    // The cross-fade from the menu to the play screen, seconds.
    static constexpr float kFadeSeconds = screenopeners::kFadeSeconds;

    // A new scene holding a new MenuScene.
    static engine::Scene* createScene();
    // The same with the statistics open on the menu and their list of finished games over them,
    // standing at `place` (where a review opened from the list goes back to).
    static engine::Scene* createSceneWithGames(const screenopeners::GamesPlace& place);
    static MenuScene* create();
    // Connects this screen to the profile's events for as long as it lives (init does it when it
    // registers; a test's stand-in calls it itself). It acts on them only while registered.
    void listenTo(KaCardGame* profile);
    bool init() override;
    // Reached from a screen the keys were walking, the menu shows its focus at once.
    void onEnter() override;
    ~MenuScene() override;

    void btnTouched(engine::Ref* sender, engine::TouchEventType type);
    void btnSoundTouched(engine::Ref* sender, engine::TouchEventType type);
    // Also called by the profile while the menu is registered.
    virtual void setTheme(CardTheme theme);
    void updateSoundStatus();
    // Every text of the menu again, in the current language.
    void refreshTexts();

private:
    void extraTouched(engine::Ref* sender, engine::TouchEventType type);
    void startPlay(bool daily);
    // "Best 1234" in the current language.
    static std::string bestText();

    void registerWithProfile(bool registered);
    // The play button: the play screen through a cross-fade.
    void play();
    // A line at the foot of the menu when the settings store cannot keep progress.
    void showStoreNotice();
    void showIdentity(engine::Node* pan);
    // The demo (Watch, in the star's place where no store takes a rating).
    void watch();
    void showWatchIcon();
    // Shows or hides the star, the third of the big buttons, and lays out the row it shares
    // with Decks.
    void showStarPlace(bool shown);

    WidgetFinder m_finder;
    engine::Text* m_txtName = nullptr;
    engine::Text* m_txtBest = nullptr;
    MenuPanel m_panel;
    engine::Node* m_pan = nullptr;
    // Whether the star asks for a rating (an app store is there); without a store it is Watch.
    bool m_starRates = false;
    float m_decksX = 0.f; // Decks' own x while it stands alone in the middle, else 0
    // The row below the big buttons: statistics, daily deal and settings.
    engine::Widget* m_btnStats = nullptr;
    engine::Widget* m_btnDaily = nullptr;
    engine::Widget* m_btnSettings = nullptr;
    // The daily deal's streak and today's best, under the row.
    engine::Text* m_txtDailyInfo = nullptr;
    std::vector<engine::Connection> m_profileEvents;
};
