#pragma once

#include "ProfileEvents.h"
#include "card/CTheme.h"
#include "card/CardNum.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class SettingsStore;
}
namespace rules {
class DealRandom;
struct Counters;
} // namespace rules
class GameScene;
class MenuScene;
class PauseLayer;

// The player's profile and the running game's counters: read once from the settings store,
// each value written back when it changes; also draws the dealt kinds and unlocks themes.
// The registered screens are non-owning pointers that the screens set and clear themselves; the
// profile never calls them but raises its events (ProfileEvents), which they listen to.
class KaCardGame {
public:
    // Discards a game starts with; a 2048 clear refills them to this.
    static constexpr int kDropsPerGame = 2;

    // The current game context's profile (GameContext), made on first use.
    static KaCardGame* getInstance();
    // The current game context's profile, or null when none is current or it is not made yet
    // (for a screen going away after the context that it registered with).
    static KaCardGame* peekInstance();

    // What the profile tells the screens (level-ups, unlocks, undo counts, theme changes,
    // restarts, the video reward's notice).
    ProfileEvents& events() { return m_events; }

    CardTheme getCardTheme() const { return m_cardTheme; }
    int getGmaeStatus() const { return m_gameStatus; }
    int getScore() const { return m_score; }
    int getTopScore() const { return m_topScore; }
    int getTotalScore() const { return m_totalScore; }
    int getExp() const { return m_exp; }
    // The experience still to gather from the current level to the next.
    int getMaxExp() const { return m_maxExp; }
    int getLevel() const { return m_level; }
    int getUndoNum() const { return m_undoNum; }
    int getDropCapacity() const { return m_dropCapacity; }
    int getKa2048Count() const { return m_ka2048Count; }
    int getPlayTimes() const { return m_playTimes; }
    // How often newGame asked for the rating prompt in this process (the prompt itself is silent).
    int getRatePromptsAsked() const { return m_ratePromptsAsked; }

    // Set by the pause layer before a restart; the play screen clears it and shows an advert.
    void setAdAfterRestart(bool show) { m_adAfterRestart = show; }
    bool getAdAfterRestart() const { return m_adAfterRestart; }

    bool needShowCardTutorialBack() const { return m_tutorialBack == 0; }
    bool needShowCardTutorialMerged() const { return m_tutorialMerged == 0; }
    bool needShowCardTutorialBomb() const { return m_tutorialBomb == 0; }
    void showCardTutorialBack();
    void showCardTutorialMerged();
    void showCardTutorialBomb();

    void setGameScene(GameScene* scene) { m_gameScene = scene; }
    void setMenuScene(MenuScene* scene) { m_menuScene = scene; }
    void setPauseLayer(PauseLayer* layer) { m_pauseLayer = layer; }
    GameScene* getGameScene() const { return m_gameScene; }
    PauseLayer* getPauseLayer() const { return m_pauseLayer; }
    MenuScene* getMenuScene() const { return m_menuScene; }

    // n × 5000 × (n + 1) / 2 in wrapping 32-bit arithmetic (exact up to level 654).
    static int getLvExp(int level);

    // What the animations still running on the board will add once they have played: the points
    // of each chain link yet to run, in order, the undo items yet to be absorbed, and the 2048s
    // yet to be counted (each refills the discards). A save stores the counters as they will be
    // then, and the animations later credit the same values, so each point is stored once.
    struct Pending {
        std::vector<int> linkPoints;
        int undoItems = 0;
        int clears2048 = 0;
    };

    // The daily deal is a game of its own: while it is chosen, the running game's status, score,
    // discards and undos are the daily game's, under keys of their own, and its points count
    // towards the total, experience and level but never the top score. Choosing reads them.
    void setDaily(bool daily);
    bool isDaily() const { return m_daily; }

    void newGame();
    void restart();
    // Forgets the player's progress: every profile key, both saved games, the games' records, the
    // statistics and the daily deal's keys, in one transaction; the sound, language and other
    // settings stay. The profile then reads as on a first start. The caller leaves any running play screen.
    void resetProgress();
    // Stores every counter a running game carries (score, top score, total, experience, level,
    // 2048 count, discards, undos) in one transaction, as they will be after `pending`; the
    // caller flushes when the moment needs it.
    void save(const Pending& pending);
    void save();
    void endGame();
    void addScore(int points);
    void addKa2048Count(int n);
    void useUndo();
    void addUndo(int n);
    void setDropCapacity(int n);
    // The running game's score, level, experience, undos and discards as `counters` says, at
    // once and stored nowhere, without a level-up, unlock or event: for a screen that shows the
    // positions of a recorded game (the review) on a profile of its own.
    void showCounters(const rules::Counters& counters);
    void setCardTheme(CardTheme theme);
    void unlockTheme(int index);
    bool ownedTheme(int index) const;
    int getOwnedThemeCount() const;
    int getTaskCompleteCount(int index) const;
    void notifyVideoAdSucc();

    // The kind for the draw `a` (0 … 999) at the current score and level.
    CardNum nextCard(int a) const;
    // The deal's random source, seeded once per process from --seed or else the clock (seconds);
    // the play screen deals every card and undo item from it, and nothing else draws from it.
    static rules::DealRandom& dealRandom();
    // A uniform integer in low … high from a process-wide generator of its own (the more-games
    // draw), seeded like the deal.
    static int randomInt(int low, int high);

private:
    KaCardGame() = default;
    void init();
    void readCounters();
    void readOwnedThemes();
    void storeInt(const char* key, int value);
    void storeOwnedThemes();
    bool levelUp();
    void announceLevel();
    bool taskMetWhileScoring(int theme) const;
    void unlockAndAnnounce(int theme);
    int clampedRead(const char* key, int defaultValue, int low, int high, int fallback);

    // The keys of the running game's own counters: the normal game's or the daily deal's.
    struct RunningKeys {
        const char* status;
        const char* score;
        const char* drop;
        const char* undo;
    };
    const RunningKeys& keys() const;
    void readRunningCounters();

    ProfileEvents m_events;
    bool m_adAfterRestart = false;
    bool m_daily = false;
    engine::SettingsStore* m_store = nullptr;
    GameScene* m_gameScene = nullptr;
    MenuScene* m_menuScene = nullptr;
    PauseLayer* m_pauseLayer = nullptr;
    CardTheme m_cardTheme = 0;
    int m_gameStatus = 0; // 0 no game yet, 1 a game is in progress, 2 the last game has ended
    std::array<int, kThemeCount> m_ownedThemes{};
    int m_totalScore = 0;
    int m_score = 0;
    int m_topScore = 0;
    int m_level = 1;
    int m_maxExp = 0;
    int m_exp = 0;
    int m_playTimes = 0; // games finished
    int m_ka2048Count = 0;
    int m_dropCapacity = 0;
    int m_undoNum = 0;
    int m_tutorialBack = 0;
    int m_tutorialMerged = 0;
    int m_tutorialBomb = 0;
    int m_rateCounter = 0; // new games started, for the rating prompt
    int m_ratePromptsAsked = 0;
};
