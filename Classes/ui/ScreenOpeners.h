#pragma once

namespace engine {
class Scene;
}

// How a screen or service opens one that sits above it in the include order: the pause layer
// and the settings go home to the menu, the hub opens the exit question and the more-games
// list, the keyboard raises the exit request. The game context (GameContext) fills these in with
// the screens' own functions while it lives; the screens themselves never include the one they
// open here. One that is not filled in logs an error and opens nothing.
namespace screenopeners {

// The fade into the menu from the pause layer and into the game from the menu.
constexpr float kFadeSeconds = 0.5f;

// Where the list of finished games (GamesLayer) stood when one of its rows opened a review, so
// that leaving the review finds the list as it was: the row opened (1 the latest game) and how
// far the rows were scrolled down from the top, in design units.
struct GamesPlace {
    int row = 1;
    float scrolled = 0.f;
};

struct Openers {
    engine::Scene* (*menuScene)() = nullptr; // a new menu scene, or null
    void (*exitRequest)() = nullptr;         // the exit request (GameUtils::exitGame)
    void (*exitDialog)() = nullptr;          // opens the exit question on the running scene
    void (*moreGames)() = nullptr;           // opens the more-games list on the running scene
    bool (*canReview)() = nullptr;           // whether a finished game can be reviewed
    bool (*review)() = nullptr;              // leaves for the review of the latest finished game
    // ... of finished game n (1 the latest), opened from the list at `from` (null: from elsewhere)
    bool (*reviewOf)(int n, const GamesPlace* from) = nullptr;
    // A new menu scene with the statistics and the list of finished games open on it at `place`
    engine::Scene* (*menuWithGames)(const GamesPlace& place) = nullptr;
};

// Installs `openers` and returns the ones installed before, to put back.
Openers install(const Openers& openers);

// A new menu scene; null (and an error logged) when none can be made.
engine::Scene* menuScene();
void requestExit();
void openExitDialog();
void openMoreGames();
// Whether the store holds a finished game to review (false, silently, without a game context).
bool canReview();
// Leaves the running screen for the review of the latest finished game; false when it cannot.
bool openReview();
// The same for finished game n of those that replay, 1 the latest (as --export-game counts),
// from the list at `from`: leaving that review goes back to the list there.
bool openReviewOf(int n, const GamesPlace& from);
// A new menu scene with the statistics and the list of finished games over it, the list at
// `place`; null (and an error logged) when none can be made.
engine::Scene* menuWithGames(const GamesPlace& place);

} // namespace screenopeners
