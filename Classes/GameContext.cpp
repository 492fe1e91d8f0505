#include "GameContext.h"

#include "GameUtils.h"
#include "I18N.h"
#include "KaCardGame.h"
#include "XSoundEngine.h"
#include "game/Statistics.h"
#include "jniInteraction.h"
#include "net/HttpCheckNode.h"

#include "engine/scene/Director.h"

GameContext::GameContext()
    : m_callbacksBefore(jniInteraction::setCallbackDirector(engine::Director::getInstance())) {}

GameContext::~GameContext() {
    // No callback from Java is queued for this game from here on.
    jniInteraction::setCallbackDirector(m_callbacksBefore);
    // Still installed while the parts go, so what they free on the way finds this context's.
    m_serverCheck.get().reset();
    m_services.get().reset();
    m_profile.get().reset();
    m_statistics.get().reset();
    m_sound.get().reset();
    m_texts.get().reset();
}
