#include "GameUtils.h"

#include "I18N.h"
#include "KaCardGame.h"
#include "XSoundEngine.h"
#include "jniInteraction.h"
#include "ui/ExitLayer.h"

#include "engine/app/Runtime.h"
#include "engine/base/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <cstdio>

namespace {

constexpr const char* kHasRatingKey = "_x_hasReating";
constexpr const char* kMoreStatusKey = "_xx_moreStatus";
constexpr const char* kMoreGameCountKey = "_vt_mg_ct";

// Root width of every screen's scene file.
constexpr float kDesignWidth = 750.f;

GameUtils* s_instance = nullptr;

} // namespace

GameUtils* GameUtils::getInstance() {
    if (!s_instance) {
        s_instance = new GameUtils();
        s_instance->init();
    }
    return s_instance;
}

void GameUtils::distoryInstance() {}

void GameUtils::resetForTests() {
    delete s_instance;
    s_instance = nullptr;
}

// Loads the text table and opens the settings store, so both are ready when a screen asks.
// Also makes Escape, the desktop's back key, raise the exit request that the phone's Java side
// sends through showExitGame.
void GameUtils::init() {
    texts();
    store();
    engine::Runtime::getInstance().onBackKey = [] { GameUtils::getInstance()->exitGame(); };
}

engine::SettingsStore& GameUtils::store() {
    return *engine::SettingsStore::getInstance();
}

I18N& GameUtils::texts() {
    return *I18N::getInstance();
}

void GameUtils::turnToCenter(engine::Node* node) {
    if (!node) {
        return;
    }
    const float visibleWidth = engine::Director::getInstance()->getVisibleSize().width;
    node->setPositionX((visibleWidth - kDesignWidth) / 2.f);
}

// Nothing in the game depends on the app being in the background.
void GameUtils::enterBackground() {}

void GameUtils::enterForeground() {}

void GameUtils::exitGame() {
    engine::log("----exitGame here----");
    ExitLayer* layer = ExitLayer::create();
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (layer && scene) {
        engine::log("----exitGame here-2---");
        scene->addChild(layer, 9999);
    }
}

void GameUtils::showBanner() {
    if (m_bannerEnabled) {
        jniInteraction::showBanner();
    }
}

void GameUtils::hidenBanner() {
    if (m_bannerEnabled) {
        jniInteraction::hideBanner();
    }
}

// The continuation is run at once instead of when the advertisement closes, so the game never
// waits on an advertisement that does not come.
void GameUtils::showInterstitial(const Continuation& continuation) {
    m_interstitialContinuation = continuation;
    jniInteraction::showInterstitial();
    adIntCallBack();
}

void GameUtils::adIntCallBack() {
    if (!m_interstitialContinuation) {
        return;
    }
    // Cleared before it runs: the continuation may itself ask for the next interstitial.
    Continuation continuation = std::move(m_interstitialContinuation);
    m_interstitialContinuation = nullptr;
    continuation();
}

bool GameUtils::isVideoAdEnable() {
    return jniInteraction::isVideoAdPlayable();
}

void GameUtils::showVideoAd(const Continuation& continuation) {
    m_videoContinuation = continuation;
    jniInteraction::showVideoAd();
}

void GameUtils::videoAdSucc() {
    if (m_videoContinuation) {
        Continuation reward = std::move(m_videoContinuation);
        m_videoContinuation = nullptr;
        reward();
        return;
    }
    m_videoReward = 3;
    const char* format = isChinese() ? "观看视频奖励+%d能量" : "Watch Video reward +%d energy";
    char notice[128];
    std::snprintf(notice, sizeof notice, format, m_videoReward);
    showNotice(notice);
}

void GameUtils::videoAdFail() {}

void GameUtils::showAdWall(int /*kind*/) {}

void GameUtils::awardCallBack(int /*a*/, int /*b*/) {}

void GameUtils::notifyVideoAdSucc() {
    KaCardGame::getInstance()->notifyVideoAdSucc();
}

std::string GameUtils::i18N(const std::string& key) {
    return texts().getStringByKey(key);
}

bool GameUtils::isChinese() {
    return texts().isChinese();
}

void GameUtils::showNotice(const std::string& text) {
    jniInteraction::showMsg(text);
}

void GameUtils::praise() {
    jniInteraction::praise();
}

void GameUtils::rateSucc() {
    if (!m_praiseEnabled) {
        return;
    }
    if (!store().getBoolForKey(kHasRatingKey, false)) {
        showNotice("感谢评论奖励10个能量。");
    }
    store().setBoolForKey(kHasRatingKey, true);
}

void GameUtils::popRate() {}

void GameUtils::shareShow() {
    jniInteraction::share();
}

void GameUtils::shareScreenShot(const std::string& /*title*/, const std::string& /*text*/) {}

void GameUtils::shareSucc() {}

void GameUtils::showLeaderboard() {}

void GameUtils::uploadScores(const std::string& /*board*/, int /*score*/) {}

void GameUtils::autoShowMoreGame(engine::Node* node) {
    if (!m_moreGameEnabled) {
        return;
    }
    int count = store().getIntegerForKey(kMoreGameCountKey, 0) + 1;
    if (count % 5 == 0) {
        showMoreGame(node);
        count = 0;
    }
    store().setIntegerForKey(kMoreGameCountKey, count);
}

void GameUtils::showMoreGame(engine::Node* /*node*/) {}

int GameUtils::moreGameStatus() {
    return moreGameStatus(KaCardGame::randomInt(0, 9));
}

int GameUtils::moreGameStatus(int draw) {
    if (!m_moreGameEnabled) {
        return 0;
    }
    const bool rated = store().getBoolForKey(kHasRatingKey, false);
    const int status = store().getIntegerForKey(kMoreStatusKey, 2);
    if (rated) {
        return status;
    }
    if (status == 0) {
        return 0;
    }
    // 6 chances in 10.
    const int digit = draw % 10;
    return (digit >= 0 && digit <= 5) ? status : 0;
}

void GameUtils::jumpToUrl(const std::string& url) {
    jniInteraction::moreGame(url);
}

void GameUtils::useItem(const std::string& /*name*/, int /*count*/) {}

void GameUtils::gaSubGold(int /*amount*/) {}

void GameUtils::gaNewGame() {}

void GameUtils::pauseGameSound() {
    XSoundEngine::getInstance()->pauseBGM();
}

void GameUtils::resumGameSound() {
    XSoundEngine::getInstance()->resume();
}
