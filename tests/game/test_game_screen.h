#pragma once

// The play screen as a player meets it: a headless engine with the game's search paths, a
// fresh settings store seeded the way an earlier session would have left it, the real screen
// from GameScene::createScene() run by the Director, and real drags and taps through the
// Runtime in design units.
#include "GameContext.h"
#include "GameUtils.h"
#include "KaCardGame.h"
#include "card/CCard.h"
#include "game/GameScene.h"
#include "game/rules/Deal.h"
#include "support/GameSession.h"
#include "support/Headless.h"

#include "engine/app/PlatformServices.h"
#include "engine/app/Runtime.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <utility>
#include <vector>

namespace katest {

// Kinds, for readable board tables.
constexpr int k2 = 1, k4 = 2, k8 = 3, k16 = 4, k32 = 5, k64 = 6, k128 = 7, k256 = 8, k512 = 9, k1024 = 10,
              k2048 = 11, kWild = 15, kBomb = 16;

using Columns = std::vector<std::vector<int>>; // each column's kinds from slot 1 down

// Frames a refused card takes to fly home and shake.
constexpr int kRefusalFrames = 25;

// The frames the screenshot tests shoot on, with the file-name suffix of each. 750 × 1564 is
// below the tall ratio, so it shows the tall layout at exactly its design size.
struct ScreenFrame {
    int width;
    int height;
    const char* suffix;
};
inline constexpr ScreenFrame kScreenFrames[] = {{750, 1334, "1334"}, {750, 1564, "1564"}};

// The saved-board text of four columns (slot 0 always the base card).
inline std::string boardText(const Columns& columns) {
    std::string text;
    for (std::size_t c = 0; c < 4; ++c) {
        text += "0,";
        const std::vector<int> kinds = c < columns.size() ? columns[c] : std::vector<int>{};
        for (std::size_t s = 0; s < 10; ++s) {
            text += std::to_string(s < kinds.size() ? kinds[s] : -1) + ",";
        }
    }
    return text;
}

inline constexpr unsigned kScreenTestSeed = 20261224;

class GameScreenTest : public ::testing::Test {
protected:
    void SetUp() override { startScreenEnvironment(750, 1334); }

    void TearDown() override {
        endScreenEnvironment();
        engine::resetPlatformServices();
        engine::setLogCaptureEnabled(false);
    }

    void startScreenEnvironment(int frameWidth, int frameHeight) {
        engine::resetPlatformServices(); // the desktop's: no ads, videos or store
        endScreenEnvironment();
        m_engine = std::make_unique<HeadlessEngine>(frameWidth, frameHeight);
        addGameSearchPaths();
        katest::relaunchGame(m_game);
        // The deal's generator is process-wide and seeded from the clock: a fixed seed for every
        // screen test, so the cards dealt after the seeded ones are the same on every run.
        KaCardGame::dealRandom() = rules::DealRandom(kScreenTestSeed);
        engine::setLogCaptureEnabled(true);
        engine::takeLogCapture();
        // A player past the tutorials and unlock dialogs, so that no overlay covers the board.
        seedInts(
            {{"KA_TOP_SCORE", 1}, {"KA_LV", 20}, {"KA_TU_BACK", 1}, {"KA_TU_MERGED", 1}, {"KA_TU_BOMB", 1}});
    }

    static engine::SettingsStore& store() { return *engine::SettingsStore::getInstance(); }

    static void seedInts(const std::vector<std::pair<std::string, int>>& values) {
        for (const auto& [key, value] : values) {
            store().setIntegerForKey(key, value);
        }
    }

    // A game in progress with this board in the hand: current and next card kinds.
    static void seedGame(const Columns& columns, int current, int next) {
        seedSavedText(boardText(columns), current, next);
    }
    static void seedSavedText(const std::string& cards, int current, int next) {
        store().setStringForKey("KA_GAME_CARDS", cards);
        seedInts({{"_KA_STATUS", 1},
                  {"KA_GAME_CURRENT_CARD", current},
                  {"KA_GAME_NEXT_CARD", next},
                  {"KA_GAME_DROP", 2}});
    }

    GameScene* openScreen() {
        showScene(GameScene::createScene());
        stepFrames(1);
        m_screen = GameScene::getInstance();
        return m_screen;
    }

    // The screen first (it reports to the profile), then the game and engine contexts.
    void endScreenEnvironment() {
        closeScreen();
        m_game.reset();
        m_engine.reset();
    }

    // Ends the screen before the profile it is registered with goes away.
    void closeScreen() {
        if (!m_engine) {
            return;
        }
        auto* director = engine::Director::getInstance();
        if (director->getRunningScene() != nullptr && GameScene::getInstance() != nullptr) {
            director->replaceScene(engine::Scene::create());
            stepFrames(2);
        }
        m_screen = nullptr;
    }

    static KaCardGame& game() { return *KaCardGame::getInstance(); }

    // Widgets by name, at any depth below the screen (hidden ones included).
    engine::Node* find(const std::string& name) const { return findBelow(m_screen, name); }
    template <class T> T* findAs(const std::string& name) const { return dynamic_cast<T*>(find(name)); }
    std::string textOf(const std::string& name) const {
        const auto* text = findAs<engine::Text>(name);
        return text != nullptr ? text->getString() : "<missing " + name + ">";
    }
    static engine::Node* findBelow(engine::Node* node, const std::string& name) {
        if (node == nullptr) {
            return nullptr;
        }
        for (engine::Node* child : node->getChildren()) {
            if (child->getName() == name) {
                return child;
            }
            if (engine::Node* found = findBelow(child, name)) {
                return found;
            }
        }
        return nullptr;
    }

    static engine::Vec2 worldCentre(const engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2.f, size.height / 2.f));
    }

    // Presses, moves in steps and releases, as a finger would; frames are stepped only when asked.
    static void drag(const engine::Vec2& from, const engine::Vec2& to, int steps = 6, int framesPerStep = 0) {
        engine::Runtime& runtime = engine::Runtime::getInstance();
        runtime.touchDown(from);
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            runtime.touchMove(from + (to - from) * t);
            stepFrames(framesPerStep);
        }
        runtime.touchUp(to);
    }
    static void tap(const engine::Node* node) {
        const engine::Vec2 point = worldCentre(node);
        engine::Runtime::getInstance().touchDown(point);
        engine::Runtime::getInstance().touchUp(point);
    }

    // The finger point that brings the dragged card to `point` of the play area.
    engine::Vec2 fingerFor(const engine::Vec2& point) const { return point - m_screen->getDragOffset(); }

    // Drags the current card from its panel onto the top card of `column`.
    void dragToColumn(int column) {
        drag(worldCentre(m_screen->getPanCurrent()), fingerFor(m_screen->getTopCard(column)->getPosition()));
    }
    void dragToDiscard() {
        drag(worldCentre(m_screen->getPanCurrent()),
             fingerFor(m_screen->getDropArea().origin +
                       engine::Vec2(m_screen->getDropArea().size.width / 2.f,
                                    m_screen->getDropArea().size.height / 2.f)));
    }

    // Kinds of a column from slot 1 down to its top card.
    std::vector<int> columnKinds(int column) const {
        std::vector<int> kinds;
        for (int s = 1; s < GameScene::kSlots; ++s) {
            if (const CCard* card = m_screen->getBoardCard(column, s)) {
                kinds.push_back(card->getNum());
            }
        }
        return kinds;
    }

    bool currentPanelAtHome() const {
        return m_screen->getPanCurrent()->getPosition() == m_screen->getCurrentPanelHome();
    }

    CCard* card(int column, int slot) const { return m_screen->getBoardCard(column, slot); }
    int currentKind() const { return m_screen->getCurrentCard() ? m_screen->getCurrentCard()->getNum() : -1; }
    int nextKind() const { return m_screen->getNextCard() ? m_screen->getNextCard()->getNum() : -1; }

    // Direct children of the screen of type T (dialogs, tutorials, the result screen).
    template <class T> std::vector<T*> overlays() const {
        std::vector<T*> found;
        for (engine::Node* child : m_screen->getChildren()) {
            if (auto* overlay = dynamic_cast<T*>(child)) {
                found.push_back(overlay);
            }
        }
        return found;
    }

    // Taps the undo button, and the discard area, as a finger would.
    void tapUndo() const { tap(find("imgUndoBg")); }
    void tapDiscardArea() const { tap(find("panDrop")); }
    // A platform with rewarded videos, as the phone has.
    static void withVideoService() { engine::setPlatformService(engine::PlatformService::VIDEO, true); }
    // The Java side reporting a watched video.
    static void videoWatched() { GameUtils::getInstance()->videoAdSucc(); }

    std::unique_ptr<HeadlessEngine> m_engine; // this test's Director, stores and textures
    std::unique_ptr<GameContext> m_game;      // this test's profile, hub, sound and texts
    GameScene* m_screen = nullptr;
};

} // namespace katest
