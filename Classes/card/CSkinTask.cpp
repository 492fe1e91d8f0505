/*
 * Holds the fixed table of unlock tasks, one row per theme, and turns a task into the texts and
 * percentage shown for it. get() picks the row; the row's strings are lookup keys that getDesc()
 * and getName() translate on each call, so they follow the current language. Progress is passed in
 * by the caller, as nothing here counts.
 */
#include "card/CSkinTask.h"

#include "I18N.h"

#include <cstdio>
#include <utility>

namespace {

constexpr int kKiloLimit = 1000;

std::string formatInt(const char* format, int value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

std::string numberText(int threshold) {
    // Exactly 1000 still prints in full. Above that the division drops the remainder: 20000 gives
    // "20k", 1500 gives "1k".
    return threshold > kKiloLimit ? formatInt("%dk", threshold / 1000) : formatInt("%d", threshold);
}

// The row's position is the theme number, so reordering rows moves tasks to other themes. Built on
// first call and kept, which keeps references from get() valid.
const std::array<CSkinTask, kThemeCount>& taskTable() {
    static const std::array<CSkinTask, kThemeCount> tasks = {
        CSkinTask("skin1", "skin01.png", SKIN_TASK_TOTAL_SCORE, "Score # points in total", 0),
        CSkinTask("skin2", "skin02.png", SKIN_TASK_GAME_SCORE, "Score # points in a game", 0),
        CSkinTask("skin3", "skin03.png", SKIN_TASK_GAMES, "Play # games", 5),
        CSkinTask("skin4", "skin04.png", SKIN_TASK_TOTAL_SCORE, "Score # points in total", 500000),
        CSkinTask("skin5", "skin05.png", SKIN_TASK_GAME_SCORE, "Score # points in a game", 20000),
        CSkinTask("skin6", "skin06.png", SKIN_TASK_GAMES, "Play # games", 20),
        CSkinTask("skin7", "skin07.png", SKIN_TASK_LEVEL, "Reach level #", 15),
        CSkinTask("skin8", "skin08.png", SKIN_TASK_GAME_SCORE, "Score # points in a game", 2000000),
        CSkinTask("skin9", "skin09.png", SKIN_TASK_GAMES, "Play # games", 40),
        CSkinTask("skin10", "skin10.png", SKIN_TASK_GAMES, "Play # games", 80),
    };
    return tasks;
}

} // namespace

CSkinTask::CSkinTask(std::string aKey, std::string aPicture, SkinTaskType aKind, std::string aDescription,
                     int aThreshold)
    : key(std::move(aKey)), picture(std::move(aPicture)), kind(aKind), description(std::move(aDescription)),
      threshold(aThreshold) {}

std::string CSkinTask::getDesc() const {
    std::string text = I18N::getInstance()->getStringByKey(description);
    const std::size_t mark = text.find('#');
    // A translation without the mark is returned unchanged.
    if (mark != std::string::npos) {
        text.replace(mark, 1, numberText(threshold));
    }
    return text;
}

std::string CSkinTask::getName() const {
    std::string nameKey = "DECK_";
    for (const char c : key) {
        // Only a to z are raised, digits pass through: "skin1" looks up "DECK_SKIN1".
        nameKey += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    return I18N::getInstance()->getStringByKey(nameKey);
}

std::string CSkinTask::progressText(int progress, int threshold) {
    char buffer[64];
    // The threshold alone picks the unit for both numbers, so 999 of 20000 reads "0k / 20k".
    if (threshold > kKiloLimit) {
        std::snprintf(buffer, sizeof buffer, "%dk / %dk", progress / 1000, threshold / 1000);
    } else {
        std::snprintf(buffer, sizeof buffer, "%d / %d", progress, threshold);
    }
    return buffer;
}

int CSkinTask::progressPercent(int progress, int threshold) {
    if (threshold <= 0) {
        return 100;
    }
    // Widened before multiplying, since 30000000 * 100 would overflow a 32-bit int. Truncation
    // keeps an unmet task below 100: 19999 of 20000 gives 99.
    return static_cast<int>(static_cast<long long>(progress) * 100 / threshold);
}

const CSkinTask& CSkinTask::get(CardTheme theme) {
    // The range is tested before the cast, which would turn a negative theme into a huge index.
    return taskTable()[static_cast<std::size_t>(theme >= 0 && theme < kThemeCount ? theme : 0)];
}
