// Whole games played through the real play screen by an impatient player: drags to random
// columns (often before the last chain, bomb or 2048 has finished), discards, undos, pauses,
// restarts, theme changes, the app killed and relaunched, and every dialog dismissed as it
// comes. The board, the profile and the saved text are checked after every action and at rest.
//
// Each run's actions come from a fixed seed, and the deal generator is seeded too when the test
// runs in its own process (as CTest runs it), so a failure names the seed and step that repeat
// it. KA_MONKEY_GAMES=N plays N games per run instead of the short default, for a soak by hand.
#include "support/GameSession.h"
#include "test_game_screen.h"

#include "card/CTheme.h"
#include "ui/SkinLayer.h"

#include "engine/app/RunOptions.h"
#include "engine/ui/Widget.h"

#include <cstdlib>
#include <random>
#include <sstream>
#include <typeinfo>

namespace katest {
namespace {

// Log lines no monkey may ever cause.
constexpr const char* kBadLogWords[] = {"cannot",        "not found", "missing",  "damaged",
                                        "Assert failed", "error",     "widget \""};

bool isPlayable(int kind) {
    return (kind >= k2 && kind <= k2048) || kind == kWild || kind == kBomb;
}

int gamesPerRun(int fallback) {
    const char* text = std::getenv("KA_MONKEY_GAMES");
    const int games = text != nullptr ? std::atoi(text) : 0;
    return games > 0 ? games : fallback;
}

class MonkeyTest : public GameScreenTest {
protected:
    struct Run {
        unsigned seed;
        int frameWidth, frameHeight;
        bool freshPlayer; // tutorials, first-start guide, level-ups and unlocks still to come
    };

    // Plays until `games` games have ended and the next one has started from the result screen.
    void play(const Run& run, int games) {
        engine::currentRunOptions().seed = run.seed;
        startScreenEnvironment(run.frameWidth, run.frameHeight);
        if (run.freshPlayer) {
            seedInts({{"KA_TOP_SCORE", 0},
                      {"KA_LV", 1},
                      {"KA_TU_BACK", 0},
                      {"KA_TU_MERGED", 0},
                      {"KA_TU_BOMB", 0}});
        }
        m_rng.seed(run.seed);
        m_seed = run.seed;
        openScreen();
        m_score = game().getScore();
        m_topScore = game().getTopScore();
        m_totalScore = game().getTotalScore();

        int ended = 0;
        bool wasEnded = false;
        int idleActions = 0;
        for (m_step = 0; ended < games || wasEnded; ++m_step) {
            ASSERT_LT(m_step, 6000 * games) << where() << "the games never end";
            const int cardsBefore = dealtSoFar();
            act();
            if (HasFatalFailure() || !checkAll("after the action")) {
                return;
            }
            const bool isEnded = m_screen->isGameEnded();
            if (isEnded && !wasEnded) {
                ++ended;
            }
            wasEnded = isEnded;
            idleActions = dealtSoFar() != cardsBefore ? 0 : idleActions + 1;
            ASSERT_LT(idleActions, 400)
                << where() << "nothing moved for 400 actions: stuck; on the screen:" << overlayList();
            if (m_rng() % 25 == 0) {
                settle();
                if (!checkAll("at rest") || !checkAtRest()) {
                    return;
                }
            }
        }
    }

    // The screen's dialogs, bottom first, for a stuck run's report.
    std::string overlayList() const {
        std::ostringstream out;
        for (engine::Node* child : m_screen->getChildren()) {
            out << "\n  " << typeid(*child).name() << " z " << child->getLocalZOrder()
                << (child->isVisible() ? "" : " (hidden)");
            for (engine::Node* inner : child->getChildren()) {
                if (dynamic_cast<engine::Layer*>(inner) != nullptr) {
                    out << "\n    " << typeid(*inner).name() << " z " << inner->getLocalZOrder();
                }
            }
        }
        return out.str();
    }

    std::string where() const {
        std::ostringstream out;
        out << "seed " << m_seed << ", step " << m_step << " (" << m_lastAction << "): ";
        return out.str();
    }

    // Frames of game time; one in ninety (every 1.5 s of play) is drawn, so that the drawing
    // code meets states of every kind the board goes through while a run stays short: a frame
    // of the full screen costs the software GL driver tens of milliseconds of CPU.
    static void advance(int frames) {
        static int counter = 0;
        for (int i = 0; i < frames; ++i) {
            stepFrames(1);
            if (++counter % 90 == 0) {
                drawFrame();
            }
        }
    }

    int pick(int n) { return static_cast<int>(m_rng() % static_cast<unsigned>(n)); }

    // The number of cards taken from the hand so far, as seen from outside: the current card
    // object changes whenever one is placed, discarded or dealt anew.
    int dealtSoFar() {
        const CCard* current = m_screen->getCurrentCard();
        if (current != m_lastCurrent) {
            m_lastCurrent = current;
            ++m_dealt;
        }
        return m_dealt;
    }

    // --- the player's hands -------------------------------------------------------------------

    void act() {
        if (dismissOverlay()) {
            return;
        }
        const int roll = pick(100);
        if (roll < 55) {
            dragToRandomColumn();
        } else if (roll < 63) {
            m_lastAction = "drag to discard";
            dragToDiscard();
        } else if (roll < 71) {
            m_lastAction = "undo";
            tapUndo();
        } else if (roll < 76) {
            pauseAndChoose();
        } else if (roll < 78) {
            relaunch();
        } else if (roll < 80) {
            m_lastAction = "help";
            tap(find("imgLogo"));
        } else if (roll < 82) {
            m_lastAction = "tap discard area";
            tapDiscardArea();
        } else {
            m_lastAction = "wait";
            advance(pick(120));
            return;
        }
        advance(pick(31));
    }

    void dragToRandomColumn() {
        const int column = pick(GameScene::kColumns);
        m_lastAction = "drag to column " + std::to_string(column);
        const CCard* top = m_screen->getTopCard(column);
        // With the board cleared for the result screen the player still drags at the columns.
        const engine::Vec2 target =
            top != nullptr ? top->getPosition() : m_screen->getSlotPosition(column, 1);
        const engine::Vec2 from = worldCentre(m_screen->getPanCurrent());
        const engine::Vec2 to = fingerFor(target);
        const int steps = 1 + pick(6);
        const int framesPerStep = pick(2);
        engine::Runtime& runtime = engine::Runtime::getInstance();
        runtime.touchDown(from);
        for (int i = 1; i <= steps; ++i) {
            runtime.touchMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            advance(framesPerStep);
        }
        runtime.touchUp(to);
    }

    // The pause screen, then play on, start over or choose a theme from there.
    void pauseAndChoose() {
        m_lastAction = "pause";
        const bool ended = m_screen->isGameEnded();
        tapAndStep(find("panBtnPause"));
        engine::Node* pause = findOverlayButton("mBtnPlay");
        if (pause == nullptr || ended) {
            // The game had ended: there is nothing to pause, and the play button found may be
            // the result screen's, which came up while the tap was stepped.
            return;
        }
        const int choice = pick(3);
        if (choice == 0) {
            m_lastAction = "pause, play";
            tapAndStep(pause);
        } else if (choice == 1) {
            m_lastAction = "pause, restart";
            tapAndStep(findOverlayButton("mBtnRestart"));
            m_score = game().getScore();
        } else {
            const int theme = pick(kThemeCount);
            m_lastAction = "pause, theme " + std::to_string(theme);
            tapAndStep(findOverlayButton("mBtnSkin"));
            SkinLayer* skins = nullptr;
            for (engine::Node* below = pause->getParent(); below != nullptr && skins == nullptr;
                 below = below->getParent()) {
                for (engine::Node* child : below->getChildren()) {
                    skins = skins != nullptr ? skins : dynamic_cast<SkinLayer*>(child);
                }
            }
            ASSERT_NE(skins, nullptr) << where() << "the skin button opened no theme list";
            tapAndStep(skins->getCell(theme));
            // The open dialogs (a locked theme's description, the list, the pause screen) are
            // closed by the next actions.
        }
    }

    // The app is killed after the pause screen saved the game, and started again.
    void relaunch() {
        m_lastAction = "relaunch";
        tapAndStep(find("panBtnPause"));
        closeScreen();
        katest::relaunchGame(m_game);
        openScreen();
        m_score = game().getScore();
        m_lastCurrent = nullptr;
    }

    static void tapAndStep(const engine::Node* node) {
        if (node == nullptr) {
            return;
        }
        tap(node);
        advance(2);
    }

    // The dialog a touch reaches first: the visible layer on the screen with the highest z-order
    // (the later one of equals), or null.
    engine::Node* topOverlay() const {
        engine::Node* top = nullptr;
        for (engine::Node* child : m_screen->getChildren()) {
            if (dynamic_cast<engine::Layer*>(child) != nullptr && child->isVisible() &&
                (top == nullptr || child->getLocalZOrder() >= top->getLocalZOrder())) {
                top = child;
            }
        }
        return top;
    }

    // The deepest visible button named `name` in the top dialog (a list or description opened
    // from a dialog lies inside it), or null.
    engine::Node* findOverlayButton(const std::string& name) const {
        engine::Node* best = nullptr;
        std::vector<engine::Node*> queue;
        if (engine::Node* top = topOverlay()) {
            queue.push_back(top);
        }
        for (std::size_t i = 0; i < queue.size(); ++i) {
            for (engine::Node* child : queue[i]->getChildren()) {
                if (child->isVisible()) {
                    best = child->getName() == name ? child : best;
                    queue.push_back(child);
                }
            }
        }
        return best;
    }

    // Closes whatever dialog is open (tutorials, level-up, unlocks, help, the theme list, the
    // pause and result screens), the topmost and deepest first; true when one was there.
    bool dismissOverlay() {
        engine::Node* close = findOverlayButton("mPanClose");
        engine::Node* play = findOverlayButton("mBtnPlay");
        engine::Node* button = close;
        if (play != nullptr && (close == nullptr || depthOf(play) > depthOf(close))) {
            button = play;
        }
        if (button == nullptr) {
            return false;
        }
        m_lastAction = "dismiss " + button->getParent()->getName() + "/" + button->getName();
        const bool result = m_screen->isGameEnded() && button == play;
        tapAndStep(button);
        if (result) {
            m_score = game().getScore(); // a new game from the result screen
        }
        advance(pick(10));
        return true;
    }
    static int depthOf(const engine::Node* node) {
        int depth = 0;
        for (; node != nullptr; node = node->getParent()) {
            ++depth;
        }
        return depth;
    }

    // Steps until no chain, bomb, 2048 clear or discard runs any more.
    void settle() {
        m_lastAction += ", then rest";
        advance(240);
    }

    // --- what must hold ----------------------------------------------------------------------

    bool checkAll(const char* when) {
        checkLog(when);
        checkProfile(when);
        if (m_screen->getTopCard(0) != nullptr) {
            for (int c = 0; c < GameScene::kColumns; ++c) {
                checkColumn(c, when);
            }
        }
        return !HasFailure();
    }

    void checkLog(const char* when) {
        const std::string lines = engine::takeLogCapture();
        for (const char* word : kBadLogWords) {
            EXPECT_EQ(lines.find(word), std::string::npos) << where() << when << ": log says\n" << lines;
        }
    }

    void checkProfile(const char* when) {
        const KaCardGame& profile = game();
        EXPECT_GE(profile.getScore(), m_score) << where() << when << ": the score went down";
        EXPECT_GE(profile.getTopScore(), m_topScore) << where() << when << ": the top score went down";
        EXPECT_GE(profile.getTotalScore(), m_totalScore) << where() << when << ": the stored total went down";
        EXPECT_GE(profile.getTopScore(), profile.getScore()) << where() << when;
        EXPECT_GE(profile.getDropCapacity(), 0) << where() << when;
        EXPECT_LE(profile.getDropCapacity(), 2) << where() << when;
        EXPECT_GE(profile.getUndoNum(), 0) << where() << when;
        m_score = profile.getScore();
        m_topScore = profile.getTopScore();
        m_totalScore = profile.getTotalScore();
    }

    void checkColumn(int c, const char* when) {
        const CCard* base = card(c, 0);
        const CCard* top = m_screen->getTopCard(c);
        ASSERT_NE(base, nullptr) << where() << when << ": column " << c << " has no base card";
        ASSERT_NE(top, nullptr) << where() << when << ": column " << c << " has no top card";
        int highest = 0;
        for (int s = 0; s < GameScene::kSlots; ++s) {
            const CCard* at = card(c, s);
            if (at == nullptr) {
                continue;
            }
            EXPECT_EQ(at->getCol(), c) << where() << when << ": card in slot " << s;
            EXPECT_EQ(at->getRow(), s) << where() << when << ": card in column " << c;
            EXPECT_EQ(at->getParent(), m_screen->getPanGame())
                << where() << when << ": column " << c << " slot " << s;
            EXPECT_NE(card(c, s - 1 < 0 ? 0 : s - 1), nullptr)
                << where() << when << ": column " << c << " slot " << s << " stands above an empty slot";
            highest = s;
        }
        // Under a bomb or a 2048 clear the base card is already the top while cards still go.
        const CCard* expectedTop = base->getInAction() ? base : card(c, highest);
        EXPECT_EQ(top, expectedTop) << where() << when << ": column " << c << " top is slot " << top->getRow()
                                    << ", highest occupied slot " << highest;

        const auto saved = m_screen->savedColumnKinds(c);
        EXPECT_EQ(saved[0], 0) << where() << when << ": saved column " << c;
        for (int s = 1; s < GameScene::kSlots; ++s) {
            const int kind = saved[static_cast<std::size_t>(s)];
            if (kind != -1) {
                EXPECT_TRUE(isPlayable(kind) && kind != k2048) << where() << when << ": saved kind " << kind;
                EXPECT_NE(saved[static_cast<std::size_t>(s - 1)], -1)
                    << where() << when << ": saved column " << c << " has a gap below slot " << s;
            }
        }
    }

    // Nothing runs any more: every column rests as a player could leave it.
    bool checkAtRest() {
        if (m_screen->getTopCard(0) == nullptr || m_screen->isGameEnded()) {
            return true;
        }
        for (int c = 0; c < GameScene::kColumns; ++c) {
            const auto saved = m_screen->savedColumnKinds(c);
            EXPECT_EQ(card(c, GameScene::kMaxSlot), nullptr) << where() << "a card rests in slot 10 of " << c;
            EXPECT_EQ(m_screen->getChainCount(c), 0) << where() << "column " << c;
            const std::vector<int> kinds = columnKinds(c);
            for (std::size_t s = 0; s < kinds.size(); ++s) {
                EXPECT_NE(kinds[s], k2048) << where() << "a 2048 rests in column " << c;
                EXPECT_EQ(saved[s + 1], kinds[s]) << where() << "column " << c << " is saved otherwise";
                EXPECT_FALSE(card(c, static_cast<int>(s) + 1)->getInAction()) << where() << "column " << c;
            }
            if (kinds.size() >= 2) {
                EXPECT_NE(kinds[kinds.size() - 1], kinds[kinds.size() - 2])
                    << where() << "an equal pair rests unmerged on column " << c;
            }
        }
        return !HasFailure();
    }

    std::mt19937 m_rng;
    unsigned m_seed = 0;
    int m_step = 0;
    std::string m_lastAction = "start";
    int m_score = 0;
    int m_topScore = 0;
    int m_totalScore = 0;
    const CCard* m_lastCurrent = nullptr;
    int m_dealt = 0;
};

TEST_F(MonkeyTest, SeasonedPlayerAtTheUsualSize) {
    play({20261, 750, 1334, false}, gamesPerRun(3));
}

TEST_F(MonkeyTest, SeasonedPlayerOnTheTallLayout) {
    play({99, 750, 1624, false}, gamesPerRun(2));
}

TEST_F(MonkeyTest, FreshPlayerMeetsEveryDialogOnATallScreen) {
    play({7, 750, 1564, true}, gamesPerRun(3));
}

} // namespace
} // namespace katest
