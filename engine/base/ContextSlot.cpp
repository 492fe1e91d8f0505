/*
 * Ends the program with an error when a part has no context.
 */
#include "engine/base/ContextSlot.h"

#include "engine/base/Log.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace engine {

void reportMissingContext(const char* part) {
    logError("no context holds the %s: make an engine::Engine (and a GameContext for the game's "
             "parts) before asking for it",
             part);
    assert(false && "getInstance() without a context");
    // _Exit() need not flush open streams, so the message could be lost.
    std::fflush(nullptr);
    std::_Exit(1);
}

} // namespace engine
