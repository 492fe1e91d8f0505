#include "AppDelegate.h"

#include "GameSettings.h"
#include "GameUtils.h"
#include "KaCardGame.h"
#include "card/CTheme.h"
#include "game/GameScene.h"
#include "net/MoreGamesFolder.h"
#include "ui/MenuScene.h"

#include "engine/actions/Actions.h"
#include "engine/app/Runtime.h"
#include "engine/base/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/speech/Speech.h"

namespace {

// Frames narrower than this (width / height) get the tall layout.
constexpr float kTallRatio = 0.52f;
// The window's icon, the game's own picture that the desktop entry shows too.
constexpr const char* kWindowIcon = "app-icon.png";

// The running game as it stands, made durable: the app may be killed in the background or is
// about to end.
void storeRunningGame() {
    if (GameScene* screen = GameScene::getInstance()) {
        screen->storeGame();
    }
    engine::SettingsStore::getInstance()->flush();
}

} // namespace

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    engine::View* view = director->getOpenGLView();
    if (gamesettings::fullscreen()) {
        engine::Runtime::getInstance().setFullscreen(true);
    }
    gamesettings::applyReducedMotion();
    engine::Speech::getInstance().setEnabled(gamesettings::speech() || engine::currentRunOptions().speech);
    if (view == nullptr) {
        view = engine::View::createWithRect("Ka2048", engine::Rect(0, 0, 750, 1334), 1.0f);
        director->setOpenGLView(view);
    }

    engine::FileUtils& files = engine::FileUtils::getInstance();
    for (const char* path : {"res", "res/effect", "res/ui/Sprite", "res/ui/skin", "res/card"}) {
        files.addSearchPath(path);
    }

    // The bars round the frame (and in the browser the page round the canvas) in the first deck's
    // ink, as the page's colours and the manifest's are the first deck's.
    if (view != nullptr) {
        view->setBarColor(CTheme::get(0).getColor(1));
    }
    if (const std::string icon = files.fullPathForFilename(kWindowIcon); view != nullptr && !icon.empty()) {
        static_cast<void>(view->setIcon(icon)); // logged: the window keeps the system's icon
    }

    // The layout follows the window's shape at start; a later resize letterboxes it.
    const engine::Size frame = view != nullptr ? view->getFrameSize() : engine::Size(750, 1334);
    // Computed in double, compared in single precision: exactly 0.52f counts as normal.
    const auto ratio = static_cast<float>(frame.width * 1.0 / frame.height);
    if (ratio < kTallRatio) {
        GameUtils::getInstance()->setIsIphoneX(true);
        director->setDesignResolutionSize(750, 1564, engine::ResolutionPolicy::EXACT_FIT);
    } else {
        GameUtils::getInstance()->setIsIphoneX(false);
        director->setDesignResolutionSize(750, 1334, engine::ResolutionPolicy::FIXED_HEIGHT);
    }

    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);

    m_ratePrompt = KaCardGame::getInstance()->events().ratePromptDue.connect(
        [] { GameUtils::getInstance()->popRate(); });

    MoreGamesFolder::moveFromDataFolder();
    // Before the delayed more-games call below, so a cached configuration already counts for it.
    GameUtils::getInstance()->checkGameInfo();
    engine::Scene* menuScene = MenuScene::createScene();
    director->runWithScene(menuScene);
    if (menuScene != nullptr) {
        menuScene->runAction(
            engine::Sequence::create({engine::DelayTime::create(1.0f), engine::CallFunc::create([menuScene] {
                                          GameUtils::getInstance()->autoShowMoreGame(menuScene);
                                      })}));
    }
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    GameUtils::getInstance()->enterBackground();
    storeRunningGame();
}

void AppDelegate::applicationWillTerminate() {
    storeRunningGame();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    GameUtils::getInstance()->enterForeground();
}
