/*
 * Forwards each request for a screen to a function pointer in one process-wide set, which
 * install() replaces as a whole. A null pointer logs an error and comes out as null, false or no
 * call; canReview() alone stays silent.
 */
#include "ui/ScreenOpeners.h"

#include "engine/base/Log.h"

namespace screenopeners {

namespace {

// Filled in by the game context: one set for the process, as the screens' functions are.
Openers g_openers;

template <class Opener> bool present(Opener opener, const char* what) {
    if (opener == nullptr) {
        engine::logError("screen openers: no %s is installed (no game context?)", what);
        return false;
    }
    return true;
}

} // namespace

Openers install(const Openers& openers) {
    const Openers before = g_openers;
    g_openers = openers;
    return before;
}

engine::Scene* menuScene() {
    return present(g_openers.menuScene, "menu") ? g_openers.menuScene() : nullptr;
}

void requestExit() {
    if (present(g_openers.exitRequest, "exit request")) {
        g_openers.exitRequest();
    }
}

void openExitDialog() {
    if (present(g_openers.exitDialog, "exit question")) {
        g_openers.exitDialog();
    }
}

void openMoreGames() {
    if (present(g_openers.moreGames, "more-games list")) {
        g_openers.moreGames();
    }
}

bool canReview() {
    // Asked in order to decide whether to offer a review at all, so a missing opener is an
    // ordinary no and not an error.
    return g_openers.canReview != nullptr && g_openers.canReview();
}

bool openReview() {
    return present(g_openers.review, "review") && g_openers.review();
}

bool openReviewOf(int n, const GamesPlace& from) {
    // The pointer leads to the caller's object; an opener that needs the place after the call has
    // to copy it.
    return present(g_openers.reviewOf, "review of a game") && g_openers.reviewOf(n, &from);
}

engine::Scene* menuWithGames(const GamesPlace& place) {
    return present(g_openers.menuWithGames, "menu with the games") ? g_openers.menuWithGames(place) : nullptr;
}

} // namespace screenopeners
