#pragma once

#include "KaCardGame.h"
#include "card/CTheme.h"
#include "card/CardNum.h"
#include "game/CardDrag.h"
#include "game/GameHud.h"
#include "game/HintButton.h"
#include "game/MoveSearch.h"
#include "game/ReviewJudges.h"
#include "game/RunningMoves.h"
#include "game/rules/Game.h"
#include "game/rules/GameRecord.h"
#include "ui/KeyTarget.h"
#include "ui/ScreenOpeners.h"
#include "ui/WidgetFinder.h"

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class FiniteTimeAction;
class FocusRing;
class ImageView;
class Layout;
class SettingsStore;
class Text;
} // namespace engine

class CCard;
class ScratchProfile;

// The play screen: four columns of cards dealt one at a time, merging, discard and undo and the
// saved game; the heads-up display is its GameHud. Built once from "csb/game.csb" (or "csb/gameX.csb")
// and kept until the process ends. Card and widget pointers are non-owning: the screen's node
// tree owns them (the last placed card and the pop template are the two references it holds).
//
// The rules are the model's (rules::Game): the screen asks it what a move does and animates the
// events it returns; the card nodes follow the animation and rest as the model's board. The
// model is at rest the moment a move is made; the profile (score, undos, 2048s, discards) is
// credited as the animations play, and creditRunningMoves() credits the rest at once.
//
// The implementation is split by concern: GameScene.cpp (screen and dialogs), GameSceneBoard.cpp
// (board and deal), GameScenePlace.cpp (placing and merging), GameSceneDiscard.cpp (discard
// and undo), GameSceneLifecycle.cpp (game lifecycle and saved game), GameScenePointer.cpp (where
// a drop or tap aims, the keyboard, and the feedback when a move is refused). The drag and the
// taps on the board are its CardDrag.
class GameScene : public engine::Layer, public KeyTarget, private CardDragHost {
public:
    static constexpr int kColumns = 4;
    static constexpr int kSlots = 11; // slot 0 holds the base card, 1 … 10 the played cards
    static constexpr int kMaxSlot = kSlots - 1;
    static constexpr float kSlotStep = 60.f; // design units between two slots of a column
    // The tall layout spreads its columns over the extra height (its danger line sits lower).
    static constexpr float kTallSlotStep = 75.f;
    static constexpr float kVideoCheckInterval = 10.f;
    static constexpr float kResultDelay = 3.f; // from the end of a game to the result screen

    // What the screen is for: the player's game, or a game it only shows (the demo, the review
    // of a finished game) on a profile and store of its own (ScratchProfile) that nothing of the
    // player's sees.
    enum class Mode { Play, Watch, Review };

    static engine::Scene* createScene();
    // Null when init fails.
    static GameScene* create();
    // The demo: a fresh deal played by the strong player at the player's animation speed on a
    // copy of the player's profile, until the first touch or key (then the menu comes back).
    static engine::Scene* createWatchScene();
    Mode getMode() const { return m_mode; }
    // The review of a finished game: its positions one at a time on a copy of the player's
    // profile, each move marked by the strong player (judged meanwhile, off this thread), the
    // move played ringed and the best one lit. Left and Right step, Space and Return play and
    // pause, Escape leaves for the menu; the buttons under the hand do the same. Opened from
    // the list of finished games (`from`), it leaves for that list as it stood instead, and its
    // last button says so.
    static engine::Scene* createReviewScene(const review::ReviewGame& game,
                                            const screenopeners::GamesPlace* from = nullptr);
    // The position shown: i before move i, the number of moves at the end. While a move is
    // replayed it is already the position the move leads to.
    std::size_t getReviewAt() const { return m_reviewAt; }
    // Forward (step > 0) replays the next move with the play screen's own animation, then shows
    // its position's mark; a step forward while a move plays ends that move at once and replays
    // the next. Back jumps to the position before (during a replay: the one the move started
    // from), without an animation. A step of more than one jumps there at rest.
    void stepReview(int step);
    // Whether a move is being replayed (its animation still runs).
    bool isReviewReplaying() const { return m_reviewReplaying; }
    void toggleReviewPlay();
    bool isReviewPlaying() const { return m_reviewPlaying; }
    // Whether every move is judged, and the judgement of move `index` (no mark before).
    bool isReviewJudged() const { return m_reviewJudges != nullptr && m_reviewJudges->finished(); }
    review::Judgement getReviewJudgement(std::size_t index) const;
    // The best move lit on the board (a column or rules::kDiscardMove), −1 for none.
    int getReviewLitMove() const { return m_reviewLit; }
    // Whether the store holds a finished game to review.
    static bool hasReviewableGame();
    // Leaves whatever screen runs for the review of the latest finished game (the running game,
    // if any, saved first); false, and nothing changed, when there is none or a fade is running.
    static bool openLatestReview();
    // The same for finished game n (1 the latest) of those that replay, from the list of
    // finished games at `from` (null: from elsewhere).
    static bool openFinishedReview(int n, const screenopeners::GamesPlace* from = nullptr);
    // "mistake: 1234 points given up, best column 2", in the current language.
    static std::string reviewMarkText(const review::Judgement& judgement);
    // The one live play screen, or null.
    static GameScene* getInstance();
    ~GameScene() override;

    bool init() override;
    // Opened from a screen the keys or a pad were driving: the column cursor shows at once.
    void onEnter() override;
    void update(double dt) override;
    void videoStatusCheck(double dt);

    // Screen and HUD
    void updateLvStatus();
    void updateKa2048Count();
    void setUiTheme(CardTheme theme);
    virtual void setTheme(CardTheme theme);
    void btnPauseTouched(engine::Ref* sender, engine::TouchEventType type);
    void btnHelpTouched(engine::Ref* sender, engine::TouchEventType type);
    // Lights the best move for the card in hand (by the lookahead's expected score) for 1.5 s:
    // the top card of the best column, or the discard area. Nothing while the game is over or
    // the card is flying into the discard area.
    void showHint();
    // The move the last hint lit: a column, rules::kDiscardMove, or −1 while none is lit.
    int getHintedMove() const { return m_hint.move(); }
    // Saves and opens the pause screen (not once the game is over).
    void openPause();
    virtual void upgradeLv();
    virtual void showUnlockCard(int num);
    virtual void showUnlockTheme(int theme);
    // "%d" up to 10000, "%.2fk" of value / 1000 above.
    static std::string scoreText(int value) { return GameHud::scoreText(value); }

    // Board and deal
    void initMoveCard();
    void nextCard();
    void showCard(CardNum kind);

    // Placing and merging
    void panCurrentTouched(engine::Ref* sender, engine::TouchEventType type);
    bool checkCanPlace(int column, int slot) const;
    void placeCard(int column, int slot);
    void mergedCard(int column);
    void merged2048(int column);

    // Discard and undo
    bool isMoveInDrop(const engine::Vec2& point) const override;
    void moveInDrop() override;
    void moveOutDrop() override;
    void dropCard() override;
    void btnDropTouched(engine::Ref* sender, engine::TouchEventType type);
    void btnUndoTouched(engine::Ref* sender, engine::TouchEventType type);
    void updateDropStatus();
    virtual void updateUndoStatus();

    // Pointer, taps, keys and refusals. Points are in play-area units (those of "mPanGame").
    // The column a drop at `point` aims at, or −1: with the mouse the column's whole strip
    // (columnStrip); with a finger the top card's hit area, the higher-numbered column winning.
    int columnAt(const engine::Vec2& point, engine::TouchKind kind) const override;
    // From halfway to the left neighbour to halfway to the right one, and from the board's top
    // down to the danger line.
    engine::Rect columnStrip(int column) const;
    // Whether the card in hand could go onto `column` now: the model's column has room for it.
    // A column whose move is still playing takes it too; the card lands when the move ends.
    bool acceptsDrop(int column) const;
    // Whether a move (a chain, a 2048 clear, a bomb) still plays on `column`, or cards placed
    // there meanwhile wait to land.
    bool isColumnBusy(int column) const;
    // Whether a discard plays, the hand waits for its card, or any column is busy.
    bool isBoardBusy() const;
    // The cards placed on `column` that wait above it for its move to end, oldest first.
    std::vector<CCard*> getWaitingCards(int column) const;
    // A placement chosen by a tap or a key: placed, or refused with its feedback.
    bool chooseColumn(int column) override;
    // A discard chosen by a tap on the discard area or a key.
    void chooseDiscard();
    // The undo, as the button does it.
    void chooseUndo();
    // The keys of the play screen while nothing covers it: 1-4 place the card in hand, d
    // discards, u and ctrl+z undo, p and Space pause, h asks for the hint; Left and Right move
    // the column cursor, Down and Return place there; Shift+1-4 say a column, b the board, s
    // the score. Escape raises the exit request.
    bool onKey(const std::string& key);
    bool onBackKey() override {
        return m_mode == Mode::Review ? onReviewKey("escape") : m_mode == Mode::Watch && leaveShownGame();
    }
    bool onReturnKey() override {
        if (m_mode == Mode::Review) {
            return onReviewKey("return");
        }
        if (m_mode == Mode::Watch) {
            return leaveShownGame();
        }
        placeAtCursor();
        return true;
    }
    // The column cursor: 0-3 a column, kColumns the discard area, -1 not shown yet (the
    // first arrow or Return shows it). Moves round the five stops.
    void moveCursor(int step);
    void placeAtCursor();
    int getCursor() const { return m_cursor; }
    // What the screen says on its keys: a column, the whole board, the score and what is left.
    void sayColumn(int column) const;
    void sayBoard() const;
    void sayStatus() const;
    bool onOtherKey(const std::string& key) override { return onKey(key); }
    // Tab, Shift+Tab and Up walk the screen's buttons (pause, discard, undo, help, hint) and
    // Return presses the focused one while its ring shows; the arrows, Down and Space stay the
    // column cursor's and the pause's, and hand Return back to the cursor.
    // In the demo every key is the one that stops it.
    bool takesFocusKey(const std::string& key) const override {
        if (m_mode == Mode::Review) {
            return key == "tab" || key == "shift+tab" || key == "return";
        }
        return m_mode == Mode::Play && (key == "tab" || key == "shift+tab" || key == "up" || key == "return");
    }
    bool isFocusable(const engine::Widget& widget) const override;
    // The one-line notice over the board: shown for a refusal, then fading out by itself.
    engine::Node* getRefusalNotice() const { return m_refusalNotice; }
    std::string getRefusalText() const;
    void boardTouched(engine::Ref* sender, engine::TouchEventType type);

    // Game lifecycle and saved game
    void startGame();
    void newGame();
    void loadGame();
    // The pause: credits the running moves, stores the game (storeGame) and flushes the store.
    virtual void saveGame();
    // Stores the model's board (as it will rest once the running animations have played), the
    // kinds in hand and the profile's counters as they will be then, in one transaction, without
    // a sync: every move ends with it. Does nothing once the game has ended.
    void storeGame();
    // The save a placement or discard ends with. When the model's resting board has no move
    // left, the game's end is recorded in the same transaction (the running links credited
    // first, their dialogs held back), so no kill or close can leave a finished game marked
    // running; endGame then only plays it.
    void storeMove();
    // What the end stores: the statistics, the daily record and the profile's end.
    void recordEnd();
    void announceStoredEnd();
    std::array<int, kSlots> savedColumnKinds(int column) const;
    bool checkGameOver() const;
    void endGame();
    void cleanGame();
    virtual void restartGame();

    // The rules' game: the board as it will rest once the running animations have played, the
    // kinds in hand and the last placed card. With creditRunningMoves() first, the profile's
    // counters are those of this board.
    const rules::Game& model() const { return m_model; }
    // Credits the profile now with everything the running chains and 2048 clears have yet to
    // count (points, undo items, the 2048 count, the discard refill); the animations then count
    // none of it a second time.
    void creditRunningMoves();
    // Gives the card in hand (column −1) or a card on the board an undo item (tests and tools).
    void addUndoItem(int column, int slot);

    // Reads for tests and tools.
    CCard* getBoardCard(int column, int slot) const;
    CCard* getTopCard(int column) const;
    CCard* getCurrentCard() const { return m_currentCard; }
    CCard* getNextCard() const { return m_nextCard; }
    CCard* getLastPlacedCard() const { return m_lastPlacedCard.get(); }
    engine::Vec2 getSlotPosition(int column, int slot) const;
    int getChainCount(int column) const;
    const engine::Vec2& getDragOffset() const { return m_drag.offset(); }
    const engine::Vec2& getCurrentPanelHome() const { return m_currentPanelHome; }
    const engine::Rect& getDropArea() const override { return m_hud.dropArea(); }
    int getShownScore() const { return m_hud.shownScore(); }
    int getShownTopScore() const { return m_hud.shownTopScore(); }
    // True from the end of a game (endGame) until the next game starts.
    bool isGameEnded() const override { return m_gameEnded; }
    // Ended, or its end already stored with the move that left no move (its chain still
    // playing): no placement, discard or undo is taken any more.
    bool isDecided() const { return m_gameEnded || m_endStored; }
    engine::Widget* getPanGame() const override { return m_mPanGame; }
    engine::Widget* getPanCurrent() const { return m_mPanCurrent; }
    engine::Widget* getPanNext() const { return m_mPanNext; }

    // The level colours, indexed by level mod 10, and the chain colours, by chain count − 1.
    static engine::Color3B levelColor(int level) { return GameHud::levelColor(level); }
    static engine::Color3B chainColor(int chainCount);

    // Connects this screen to the profile's events for as long as it lives (init does it when it
    // registers; a test's stand-in calls it itself). It acts on them only while registered.
    void listenTo(KaCardGame* profile);

protected:
    // Out of line: the members hold a card reference, and CCard is only declared here.
    GameScene();
    GameScene(std::unique_ptr<ScratchProfile> scratch, Mode mode);

private:
    // What the gestures (CardDrag) ask besides the above (GameScenePointer.cpp).
    bool canDragCurrent() const override;
    void currentDragStarted(const engine::Vec2& point) override;
    bool takesDrops() const override;
    void moveCurrentTo(const engine::Vec2& point) override;
    void putCurrentHome() override;
    void lightDropTarget(int column) override;
    void refuseDiscard() override;

    // Action tags: the board's own timers (stopped when the board is cleared) and the wait for
    // the result screen.
    static constexpr int kBoardTimerTag = 7001;
    static constexpr int kResultTag = 7002;
    // The card in hand on its way home after a refused move.
    static constexpr int kRefuseTag = 7004;
    // The card in hand flying to its column in a replayed move of the review.
    static constexpr int kReviewFlightTag = 7005;
    // The holders of the chain's rising pops, children of the play area.
    static constexpr const char* kPopHolderName = "chainPopHolder";

    // Screen (GameScene.cpp)
    void endHint() { m_hint.putOut(); }
    void findBoardWidgets(engine::Node* panGame);
    void makeDailyBadge();
    void showDailyBadge();
    template <class T>
    T* bind(engine::Node* parent, const std::string& name,
            void (GameScene::*handler)(engine::Ref*, engine::TouchEventType));
    // Every sound of the screen: one shot, pitch 1, pan 0, gain 1, through the sound switch.
    static void playEffect(const char* file);

    // Board and deal (GameSceneBoard.cpp)
    CCard* makeCard(CardNum kind) const;
    // Puts `card` at the centre of `panel`, detaching it from its old parent first.
    static void moveCardToPanel(CCard* card, engine::Widget* panel);
    // Replaces the current and next cards with new cards of these kinds, at rest in their panels.
    void setMoveCards(CardNum current, CardNum next);
    void resetColumn(int column);

    // Placing and merging (GameScenePlace.cpp)
    // What the deal reads: the score and level credited so far and the process-wide source;
    // in the daily deal its own source and level.
    rules::DealView dealView();
    // What the running moves have yet to credit.
    KaCardGame::Pending uncredited() const;
    // Adds `card` (without a parent) to the board at rest in `slot` of `column`, as its top card.
    void seatCard(CCard* card, int column, int slot);
    // Seats a placed card on its column and plays what its placement does there (the landing,
    // a chain, a bomb): at once on a quiet column, or when the column's move ends.
    void landCard(int column, CCard* card, const rules::Events& events);
    // Keeps a card placed on a busy column above the column's cards until its turn to land.
    void waitAboveColumn(int column, CCard* card, const rules::Events& events);
    void placeWaitingCards(int column);
    // The move on `column` has ended: the next waiting card lands.
    void columnSettled(int column);
    void dropWaitingCards();
    // Pointer, taps, keys and refusals (GameScenePointer.cpp)
    void makeRefusalNotice();
    // A soft sound and the notice naming why; the card in hand flies home with a short shake
    // (unless it stays where it is).
    void refuse(const char* textKey, bool handFliesHome = true);
    // Whether a dialog, tutorial, pause or result screen covers the board.
    bool isCovered() const override;
    void returnCurrentHome() override;
    void cardMoveOutAll() override;
    void explodeColumn(int column, int fromSlot);
    void finishLink(int column, CCard* card, CCard* lower, int slot);
    void showChainPop(const CCard* card, int chainCount);
    void stackChainPops(engine::Node* newest, float popHeight);
    void run2048Counter(CCard* base, int column);
    void endGameIfOver();
    // Runs `action` on the screen as one of the board's timers, stopped when the board is cleared.
    void runBoardTimer(engine::FiniteTimeAction* action);

    // Discard and undo (GameSceneDiscard.cpp)
    // The last placed card still stands in its slot (not removed by a bomb or a 2048).
    bool hasLastPlacedCard() const;
    // ... and rests there: no bounce, chain link, bomb or clear runs on it or its column.
    bool canTakeBack() const;
    void performUndo();
    void offerUndoVideo();

    // Game lifecycle and saved game (GameSceneLifecycle.cpp)
    // Card nodes for the model's board and hand, at rest.
    void buildBoardFromModel();
    // The record of a resumed game: the stored one, or a new one from the saved board.
    void resumeRecord();
    rules::Counters profileCounters() const;
    // The saved board's keys: the normal game's or the daily deal's.
    const char* cardsKey() const;
    const char* currentKey() const;
    const char* nextKey() const;
    // The daily deal's source as the store holds it for the running daily game; false when it
    // holds none for today or a damaged one.
    [[nodiscard]] bool readDailyRandom();
    void showResultScreen();
    // Puts the cursor's ring round its stop.
    void showCursor();
    // The cursor's and the spoken keys (see onKey).
    bool onCursorKey(const std::string& key);

    // The demo (GameSceneWatch.cpp)
    void buildWatch();
    // Plays the strong player's next move once the board is quiet and the pause after the last
    // move has passed; its search runs meanwhile.
    void stepWatch(double dt);
    // Back to the menu (once): the screen stops where it is and the player's profile returns.
    bool leaveShownGame();
    // Stops the screen where it stands and unregisters it from its profile: nothing of it runs
    // or hears the profile any more while it fades out.
    void letGoOfProfile();

    static engine::Scene* createShownScene(Mode mode, const review::ReviewGame& game,
                                           const screenopeners::GamesPlace* from);
    // The review (GameSceneReview.cpp)
    void buildReview();
    // Back, play, next and menu under the hand, over a cover that takes every other touch.
    void buildReviewButtons();
    void showReviewPosition(std::size_t at);
    // The hand, the counters, the scores and the review's texts for the position in m_model, and
    // its sentence (cutting off what is being said when `interrupt`).
    void showReviewStatus(bool interrupt);
    void setReviewPlaying(bool playing);
    bool onReviewKey(const std::string& key);
    void updateReview(double dt);
    void showReviewTexts();
    void showReviewMoves(int played, int best);
    // Plays move `move` of the record from its position (which the screen rests on) through the
    // play paths, with the card the record dealt after it.
    void replayReviewMove(std::size_t move);
    // Stops what the board and the HUD still animate, where it stands.
    void settleReviewBoard();
    bool isReviewBoardBusy() const;
    // The replayed move has played out: the board should rest as the record's next position.
    void reviewMoveRested();
    bool showsReviewPosition(const rules::Game& position) const;
    // The card node the model can take back, as a placement leaves it.
    void holdLastPlacedCard();

    // First, so it goes last: the demo's profile, which the connections below and the card
    // nodes may still reach while they go. Null on the player's own screen.
    std::unique_ptr<ScratchProfile> m_scratch;
    Mode m_mode = Mode::Play;
    MoveSearch m_watchSearch;
    double m_watchPause = 0.0; // seconds at 1x speed still to wait before the next move
    bool m_shownLeft = false;
    bool m_leaveWanted = false; // asked while the menu still faded out
    review::ReviewGame m_review;
    std::optional<screenopeners::GamesPlace> m_reviewFrom; // the list it was opened from
    std::unique_ptr<review::ReviewJudges> m_reviewJudges;
    std::size_t m_reviewAt = 0;
    std::size_t m_reviewJudged = 0; // judgements shown so far
    bool m_reviewPlaying = false;
    double m_reviewWait = 0.0;
    int m_reviewLit = -1;
    bool m_reviewReplaying = false;
    // The card the record dealt after the move being replayed, dealt instead of a drawn one.
    std::optional<rules::Card> m_reviewDeal;
    engine::Text* m_txtReviewMove = nullptr;
    engine::Text* m_txtReviewMark = nullptr;
    engine::Text* m_txtReviewSummary = nullptr;
    engine::ImageView* m_imgReviewMark = nullptr;
    std::array<engine::Widget*, 4> m_reviewButtons{}; // back, play, next, menu

    // Widgets (found in init; owned by the node tree)
    WidgetFinder m_finder;
    engine::Layout* m_mPanBg = nullptr;
    engine::Widget* m_mPanGame = nullptr;
    engine::Widget* m_mPanNext = nullptr;
    engine::Widget* m_mPanCurrent = nullptr;
    GameHud m_hud;
    HintButton m_hint;
    int m_cursor = -1;
    engine::FocusRing* m_cursorRing = nullptr; // owned by m_mPanGame, made when first shown

    // Board: the model, and the steps of each column's running move still to animate (links,
    // their undo items, a 2048 clear).
    rules::Game m_model;
    RunningMoves m_running;
    // The daily deal's own source, seeded from the date; the normal game deals from the profile's.
    rules::DealRandom m_dailyRandom;
    // The running game's record, stored with each move's save until its end is recorded.
    rules::GameRecord m_record;
    bool m_recording = false;
    engine::Text* m_txtDaily = nullptr;
    engine::ImageView* m_imgDailyBadge = nullptr;
    std::array<engine::Vec2, kColumns> m_anchors{};
    float m_slotStep = kSlotStep;
    CCard* m_currentCard = nullptr;
    CCard* m_nextCard = nullptr;
    // Held so that a card removed by a bomb or a 2048 clear is never read after it is gone.
    engine::RefPtr<CCard> m_lastPlacedCard;
    std::array<std::array<CCard*, kSlots>, kColumns> m_board{};
    std::array<std::array<engine::Vec2, kSlots>, kColumns> m_positions{};
    std::array<CCard*, kColumns> m_topCards{};
    std::array<int, kColumns> m_chainCounts{};
    // A placement taken while its column was busy: the card (held, outside the board) and what
    // the model said the placement does, played when the card lands.
    struct WaitingCard {
        engine::RefPtr<CCard> card;
        rules::Events events;
    };
    std::array<std::deque<WaitingCard>, kColumns> m_waiting;
    std::array<bool, kColumns> m_moveRunning{};
    CardTheme m_cardTheme = 0;
    KaCardGame* m_game = nullptr;
    engine::SettingsStore* m_store = nullptr;

    // Placing and merging
    engine::Vec2 m_currentPanelHome;
    engine::RefPtr<engine::Widget> m_popTemplate;

    // Guards: one end per game, no drag while the result screen comes or covers the board, no
    // second drag of a card that is flying into the discard area.
    bool m_gameEnded = false;
    // The end was recorded with the ending move; the level and decks owned before it, whose
    // gains endGame announces.
    bool m_endStored = false;
    int m_levelBeforeEnd = 0;
    std::array<bool, kThemeCount> m_ownedBeforeEnd{};
    bool m_discarding = false;
    bool m_registered = false;
    std::vector<engine::Connection> m_profileEvents;

    // The drag of the card in hand and the taps on the board.
    CardDrag m_drag;
    engine::Node* m_refusalNotice = nullptr;
    engine::Text* m_refusalText = nullptr;
};
