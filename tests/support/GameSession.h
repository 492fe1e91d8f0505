#pragma once

#include "GameContext.h"
#include "GameUtils.h"

#include "engine/scene/Director.h"

#include <memory>

namespace katest {

// Drops the test's game context (if it has one) and makes a fresh one: the game launched again
// on the same stores, so the profile, hub, sound engine and texts are read anew. On a tall
// design resolution the new hub gets the tall-screen flag, as the launch sets it.
inline void relaunchGame(std::unique_ptr<GameContext>& game) {
    game.reset();
    game = std::make_unique<GameContext>();
    // Only a tall frame needs the hub now; otherwise it is made when first used, as in the game.
    if (engine::Director::getInstance()->getDesignResolutionSize().height > 1334.f) {
        GameUtils::getInstance()->setIsIphoneX(true);
    }
}

} // namespace katest
