#pragma once

#include "card/CTheme.h"

#include <array>
#include <string>

// What a theme's unlock task counts; the counter lives in KaCardGame.
enum SkinTaskType : int {
    SKIN_TASK_NONE = 0,        // met at once
    SKIN_TASK_GAME_SCORE = 1,  // points in one game (tested when points are scored)
    SKIN_TASK_TOTAL_SCORE = 2, // points in total (tested when points are scored)
    SKIN_TASK_LEVEL = 3,       // reach a level (tested when points are scored)
    SKIN_TASK_GAMES = 4,       // finish games (tested when a game ends)
};

// A theme's unlock task: what to do, how much of it, and how the dialogs word it.
class CSkinTask {
public:
    CSkinTask(std::string key, std::string picture, SkinTaskType kind, std::string description,
              int threshold);

    // The description key's translation with its first "#" replaced by the threshold
    // ("%dk" of threshold / 1000 above 1000, else "%d").
    std::string getDesc() const;

    // "%d / %d", or "%dk / %dk" (both divided by 1000) when the threshold is above 1000.
    static std::string progressText(int progress, int threshold);
    // progress × 100 / threshold in integer arithmetic; above 100 once the task is overdone,
    // 100 for a threshold of 0 or less (such a task is met at once).
    static int progressPercent(int progress, int threshold);

    // The deck's short name in the current language ("Mandala"), the text table's "DECK_" and
    // the key in capitals.
    std::string getName() const;

    // The task of a theme; a theme outside 0 … 9 reads theme 0's task.
    static const CSkinTask& get(CardTheme theme);

    std::string key;     // names the deck's name in the text table
    std::string picture; // the theme's deck picture
    SkinTaskType kind;
    std::string description; // a language-table key with one "#" where the number goes
    int threshold;
};
