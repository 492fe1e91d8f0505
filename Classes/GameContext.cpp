#include "GameContext.h"

#include "GameUtils.h"
#include "I18N.h"
#include "KaCardGame.h"
#include "XSoundEngine.h"
#include "game/Statistics.h"
#include "net/HttpCheckNode.h"

GameContext::GameContext() = default;

GameContext::~GameContext() {
    // Still installed while the parts go, so what they free on the way finds this context's.
    m_serverCheck.get().reset();
    m_services.get().reset();
    m_profile.get().reset();
    m_statistics.get().reset();
    m_sound.get().reset();
    m_texts.get().reset();
}
