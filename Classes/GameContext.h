#pragma once

#include "engine/base/ContextSlot.h"
#include "engine/base/Ref.h"

#include "net/HttpCheckNode.h"
#include "ui/ScreenGeometry.h"
#include "ui/ScreenOpeners.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Director;
}

class GameUtils;
class HttpCheckNode;
class I18N;
class KaCardGame;
class Statistics;
class XSoundEngine;

// The game's own parts of one run: the profile (KaCardGame), the service hub (GameUtils), the
// server check (HttpCheckNode), the player's statistics, the sound engine (XSoundEngine) and the text table
// (I18N). The application object owns the program's; a test makes its own and drops it.
//
// While it lives, their getInstance() functions hand out its parts, each made on first use
// (see engine::ContextSlot); contexts nest. Dropping it drops them in one fixed order: the
// server check first (no answer reaches it afterwards), then the hub, the profile, the sound
// engine and the text table. It lives inside an engine context (engine::Engine), whose stores
// and services the parts use. While it lives, the Java side's calls into the game go to its
// engine context's Director (jniInteraction::setCallbackDirector), and the screens' openers
// (screenopeners) are the game's own: the lower screens and the hub open the menu, the exit
// question and the more-games list through them; the server check's configuration replies go to
// its hub. While it lives the platform's keys go to its screens: Escape, the desktop's back key,
// closes the topmost screen or dialog or else raises the exit request that the phone's Java side
// sends through showExitGame (KeyTarget::route, GameUtils::exitGame), and the window's full-screen
// state is stored (gamesettings::setFullscreen).
class GameContext {
public:
    GameContext();
    ~GameContext();
    GameContext(const GameContext&) = delete;
    GameContext& operator=(const GameContext&) = delete;

private:
    engine::Director* m_callbacksBefore = nullptr; // the callback Director to put back
    screenopeners::Openers m_openersBefore;        // the openers to put back
    HttpCheckNode::ReplySink m_repliesBefore;      // the server replies' sink to put back
    // The Runtime's key and full-screen handlers to put back.
    std::function<void()> m_backKeyBefore;
    std::function<bool(const std::string&)> m_keyBefore;
    std::function<void(bool)> m_fullscreenBefore;
    engine::InstalledPart<ScreenGeometry> m_geometry;
    engine::InstalledPart<std::unique_ptr<I18N>> m_texts;
    engine::InstalledPart<std::unique_ptr<XSoundEngine>> m_sound;
    engine::InstalledPart<std::unique_ptr<KaCardGame>> m_profile;
    engine::InstalledPart<std::unique_ptr<Statistics>> m_statistics;
    engine::InstalledPart<std::unique_ptr<GameUtils>> m_services;
    engine::InstalledPart<engine::RefPtr<HttpCheckNode>> m_serverCheck;
};
