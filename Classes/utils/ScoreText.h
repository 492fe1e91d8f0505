#pragma once

#include <cstdio>
#include <string>

// A score in the form the pause layer, the menu and the statistics write it: "%.2fk" of
// value / 1000 above 1000, else "%d". (The play screen's head-up display writes its own, in
// thousands only above 10000: GameHud::scoreText.)
inline std::string scoreText(int value) {
    constexpr int kThousandsFrom = 1000;
    char buffer[32];
    if (value > kThousandsFrom) {
        std::snprintf(buffer, sizeof buffer, "%.2fk", value / 1000.0);
    } else {
        std::snprintf(buffer, sizeof buffer, "%d", value);
    }
    return buffer;
}
