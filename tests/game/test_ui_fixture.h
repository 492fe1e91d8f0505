#pragma once

// A fresh player on a running scene for the screen and dialog tests: the headless engine at a
// chosen frame size, an empty settings store in a new data directory, a new profile, sound
// switch and hub, and helpers that touch widgets the way a finger does.
#include "GameContext.h"
#include "GameUtils.h"
#include "KaCardGame.h"
#include "XSoundEngine.h"
#include "card/CTheme.h"
#include "game/GameScene.h"
#include "jniInteraction.h"
#include "support/GameSession.h"
#include "support/Headless.h"

#include "engine/app/Runtime.h"
#include "engine/app/ScriptRunner.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <utility>
#include <vector>

namespace katest {

class UiTest : public ::testing::Test {
public:
    // Frame in pixels; 750 × 1624 gives the tall layout.
    void startPlayer(int frameWidth = 750, int frameHeight = 1334) {
        endPlayer();
        m_engine = std::make_unique<HeadlessEngine>(frameWidth, frameHeight);
        addGameSearchPaths();
        katest::relaunchGame(m_game);
        jniInteraction::resetRequestCounts();
        engine::setLogCaptureEnabled(true);
        engine::takeLogCapture();
        m_scene = engine::Scene::create();
        showScene(m_scene);
        stepFrames(1);
    }

    void SetUp() override { startPlayer(); }

    void TearDown() override {
        endPlayer();
        engine::setLogCaptureEnabled(false);
    }
    // The screens go first (they report to the profile), then the game and engine contexts.
    void endPlayer() {
        if (!m_engine) {
            return;
        }
        KaCardGame* profile = KaCardGame::getInstance();
        profile->setMenuScene(nullptr);
        profile->setPauseLayer(nullptr);
        profile->setGameScene(nullptr);
        endScene();
        m_game.reset();
        m_engine.reset();
    }

    // Values an earlier session left in the store, written before the profile first loads.
    static void storeInts(const std::vector<std::pair<std::string, int>>& values) {
        for (const auto& [key, value] : values) {
            engine::SettingsStore::getInstance()->setIntegerForKey(key, value);
        }
    }
    static void storeOwnedThemes(const std::string& flags) {
        engine::SettingsStore::getInstance()->setStringForKey("KA_OWEN_THEMES", flags);
    }

    static engine::Vec2 centreOf(const engine::Node* node) { return engine::ScriptRunner::nodeCentre(*node); }
    // A finger pressed and released on the widget's centre, one frame each.
    static void tap(const engine::Node* node) {
        const engine::Vec2 at = centreOf(node);
        engine::Runtime::getInstance().touchDown(at);
        stepFrames(1);
        engine::Runtime::getInstance().touchUp(at);
        stepFrames(1);
    }
    static void press(const engine::Node* node) { engine::Runtime::getInstance().touchDown(centreOf(node)); }
    // Releases the touch far away from everything: the pressed widget gets CANCELED.
    static void releaseOutside() { engine::Runtime::getInstance().touchUp(engine::Vec2(-5000.f, -5000.f)); }
    static void release(const engine::Node* node) { engine::Runtime::getInstance().touchUp(centreOf(node)); }

    // The first node named `name` at any depth below `root` (breadth first).
    static engine::Node* findDeep(engine::Node* root, const std::string& name) {
        std::vector<engine::Node*> queue{root};
        for (std::size_t i = 0; i < queue.size(); ++i) {
            for (engine::Node* child : queue[i]->getChildren()) {
                if (child->getName() == name) {
                    return child;
                }
                queue.push_back(child);
            }
        }
        return nullptr;
    }
    // A path of names, each found at any depth below the previous one.
    static engine::Node* at(engine::Node* root, const std::vector<std::string>& path) {
        engine::Node* node = root;
        for (const std::string& name : path) {
            node = node != nullptr ? findDeep(node, name) : nullptr;
        }
        return node;
    }
    template <class T> static T* at(engine::Node* root, const std::vector<std::string>& path) {
        return dynamic_cast<T*>(at(root, path));
    }

    static bool isInTree(const engine::Node* node, const engine::Node* root) {
        for (const engine::Node* n = node; n != nullptr; n = n->getParent()) {
            if (n == root) {
                return true;
            }
        }
        return false;
    }
    static bool showsFile(const engine::Node* node, const std::string& file) {
        const auto* image = dynamic_cast<const engine::ImageView*>(node);
        return image != nullptr && image->getTextureFile() == file;
    }
    // The play screen, made as the menu's play button makes it, as the running scene.
    GameScene* openPlayScreen() {
        engine::Director::getInstance()->replaceScene(GameScene::createScene());
        stepFrames(2);
        m_scene = engine::Director::getInstance()->getRunningScene();
        return GameScene::getInstance();
    }

    // The topmost direct child of `parent` that is a T (dialogs are added as direct children).
    template <class T> static T* topChild(engine::Node* parent) {
        T* found = nullptr;
        int z = 0;
        for (engine::Node* child : parent->getChildren()) {
            auto* typed = dynamic_cast<T*>(child);
            if (typed != nullptr && (found == nullptr || child->getLocalZOrder() >= z)) {
                found = typed;
                z = child->getLocalZOrder();
            }
        }
        return found;
    }
    static engine::Color3B palette(int theme, int colour) { return CTheme::get(theme).getColor(colour); }
    static std::string i18n(const std::string& key) { return GameUtils::getInstance()->i18N(key); }

    static unsigned effectsStarted() { return engine::AudioEngine::getInstance()->getEffectsStarted(); }
    static int interstitials() { return jniInteraction::getRequestCount("showInterstitialStatic"); }

    std::unique_ptr<HeadlessEngine> m_engine; // this test's Director, stores and textures
    std::unique_ptr<GameContext> m_game;      // this test's profile, hub, sound and texts
    engine::Scene* m_scene = nullptr;
};

// The text of the Text widget at `path` below `root` (see UiTest::at), or "<no text>".
inline std::string textOf(engine::Node* root, const std::vector<std::string>& path) {
    const auto* text = dynamic_cast<const engine::Text*>(UiTest::at(root, path));
    return text != nullptr ? text->getString() : "<no text>";
}

} // namespace katest
