/*
 * Points process-wide hooks at this run's game while a context lives. The constructor keeps what
 * each hook held before; the destructor puts those back and then frees the parts. The lambdas that
 * reach the hub capture nothing and look it up when called, so installing them does not create it,
 * and they use whichever hub is current at that moment.
 */
#include "GameContext.h"

#include "GameUtils.h"
#include "I18N.h"
#include "KaCardGame.h"
#include "XSoundEngine.h"
#include "game/GameScene.h"
#include "game/Statistics.h"
#include "jniInteraction.h"
#include "net/HttpCheckNode.h"
#include "ui/ExitLayer.h"
#include "ui/MenuScene.h"
#include "ui/MgLayer.h"

#include "GameSettings.h"
#include "ui/KeyTarget.h"

#include "engine/app/Runtime.h"
#include "engine/scene/Director.h"

#include <utility>

namespace {

screenopeners::Openers gameOpeners() {
    screenopeners::Openers openers;
    openers.menuScene = &MenuScene::createScene;
    openers.exitRequest = [] { GameUtils::getInstance()->exitGame(); };
    openers.exitDialog = &ExitLayer::open;
    openers.moreGames = &MgLayer::open;
    openers.canReview = &GameScene::hasReviewableGame;
    openers.review = &GameScene::openLatestReview;
    openers.reviewOf = &GameScene::openFinishedReview;
    openers.menuWithGames = &MenuScene::createSceneWithGames;
    return openers;
}

HttpCheckNode::ReplySink hubReplies() {
    HttpCheckNode::ReplySink sink;
    sink.gameInfo = [](const std::string& text) { GameUtils::getInstance()->setGameInfo(text); };
    sink.mgInfo = [](const std::string& text) { GameUtils::getInstance()->setMgInfo(text); };
    return sink;
}

} // namespace

GameContext::GameContext()
    : m_callbacksBefore(jniInteraction::setCallbackDirector(engine::Director::getInstance())),
      m_openersBefore(screenopeners::install(gameOpeners())),
      m_repliesBefore(HttpCheckNode::installReplySink(hubReplies())) {
    engine::Runtime& runtime = engine::Runtime::getInstance();
    // std::exchange installs the new handler and returns the old one, so even an empty earlier
    // handler is kept for the destructor.
    m_backKeyBefore = std::exchange(runtime.onBackKey, [] { GameUtils::getInstance()->exitGame(); });
    m_keyBefore = std::exchange(runtime.onKey, [](const std::string& key) { return KeyTarget::route(key); });
    m_fullscreenBefore =
        std::exchange(runtime.onFullscreenChanged, [](bool on) { gamesettings::setFullscreen(on); });
}

// Nested contexts must end in reverse order of creation: each restores what it found, so one that
// outlives its outer context would bring that context's hooks back.
GameContext::~GameContext() {
    // No callback from Java is queued for this game from here on.
    jniInteraction::setCallbackDirector(m_callbacksBefore);
    screenopeners::install(m_openersBefore);
    engine::Runtime& runtime = engine::Runtime::getInstance();
    runtime.onBackKey = std::move(m_backKeyBefore);
    runtime.onKey = std::move(m_keyBefore);
    runtime.onFullscreenChanged = std::move(m_fullscreenBefore);
    HttpCheckNode::installReplySink(m_repliesBefore);
    // Still installed while the parts go, so what they free on the way finds this context's.
    m_serverCheck.get().reset();
    // Left to the members' own destruction, the statistics would go before the profile, since that
    // runs in reverse declaration order.
    m_services.get().reset();
    m_profile.get().reset();
    m_statistics.get().reset();
    m_sound.get().reset();
    m_texts.get().reset();
}
