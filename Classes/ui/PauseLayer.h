#pragma once

#include "card/CTheme.h"
#include "ui/KeyTarget.h"
#include "ui/MenuPanel.h"
#include "ui/WidgetFinder.h"

#include "engine/base/Signal.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

#include <vector>

#include <string>

class KaCardGame;
namespace engine {
class ImageView;
class Text;
} // namespace engine

// The pause screen over the play screen and, after gameOver(), the result screen: scores,
// play / skins / restart and the sound switch. Registered with the profile from init until
// play or restart removes it, so a theme chosen meanwhile recolours it.
class PauseLayer : public engine::Layer, public KeyTarget {
public:
    static constexpr int kPlayTag = 1000;
    static constexpr int kSkinTag = 1001;
    static constexpr int kRestartTag = 1002;
    static constexpr int kSoundTag = 1003;

    // Null when init fails.
    static PauseLayer* create();
    // Connects this screen to the profile's events for as long as it lives (init does it when it
    // registers; a test's stand-in calls it itself). It acts on them only while registered.
    void listenTo(KaCardGame* profile);
    bool init() override;
    ~PauseLayer() override;
    // Says the screen's name with the score and the best (the result's with the level too).
    void onEnter() override;

    // Turns the pause screen into the result screen (its title, the level line, and "New best!"
    // with a short celebration when this game set the top score); no way back. Called before
    // the layer is added, the result is the first thing it says; on screen, it says it then.
    void gameOver();
    // Whether the result screen celebrates a new top score.
    bool isNewBest() const { return m_newBest; }
    bool isGameOver() const { return m_gameOver; }
    void btnTouched(engine::Ref* sender, engine::TouchEventType type);
    void btnSoundTouched(engine::Ref* sender, engine::TouchEventType type);
    // Also called by the profile while the layer is registered.
    virtual void setTheme(CardTheme theme);
    void updateSoundStatus();
    // Every text of the screen again, in the current language.
    void refreshTexts();

    // Escape resumes play (the result screen leaves it to the exit question); Return presses
    // play; p and Space resume.
    bool onBackKey() override;
    bool onReturnKey() override;
    bool onOtherKey(const std::string& key) override;
    engine::Widget* mainButton() const override { return m_panel.playButton(); }

    // A number in the form its own value picks (::scoreText, utils/ScoreText.h).
    static std::string scoreText(int value);

private:
    static int shownBest();
    // "Paused, your game is saved. Score 1,200, best 9,400", or the result's sentence.
    std::string spokenOpening() const;
    void registerWithProfile(bool registered);
    void extraTouched(engine::Ref* sender, engine::TouchEventType type);
    void celebrateNewBest();
    // A small word `gap` below a number's box, saying which number it is.
    static engine::Text* addNumberLabel(engine::Text* number, const char* name, float gap);
    // Unregisters and removes the layer (play and restart).
    void close();
    // The play button: resumes, or on the result screen starts the next game.
    void play();

    WidgetFinder m_finder;
    MenuPanel m_panel;
    engine::ImageView* m_imgNewHight = nullptr;
    engine::Text* m_txtTopScore = nullptr;
    engine::Text* m_txtScore = nullptr;
    // "Score" under the score, "Best" under the best.
    engine::Text* m_txtScoreLabel = nullptr;
    engine::Text* m_txtBestLabel = nullptr;
    engine::Widget* m_panLvProgress = nullptr;
    engine::ImageView* m_imgLvProgress = nullptr;
    engine::Text* m_txtDesc = nullptr;
    engine::Text* m_txtTitle = nullptr;
    engine::Text* m_mTxtLv = nullptr;
    // The row below the big buttons: statistics, settings and back to the menu.
    engine::Widget* m_btnStats = nullptr;
    engine::Widget* m_btnSettings = nullptr;
    engine::Widget* m_btnMenu = nullptr;
    // Review, on the result screen only, while a finished game can be reviewed.
    engine::Widget* m_btnReview = nullptr;
    engine::Node* m_pan = nullptr; // "mPan", owned by the layer's tree
    void addReviewButton();
    bool m_gameOver = false;
    std::vector<engine::Connection> m_profileEvents;
    bool m_newBest = false;
};
