/*
 * Works on dates packed as YYYYMMDD integers and keeps the daily record in the settings store.
 * Three stored integers hold the last finished day, its best score and its streak. bestOn and
 * streakOn check the stored date before they trust the other two, so old values need no clearing.
 * finish is the one writer here and reads the old record before replacing it.
 */
#include "game/DailyDeal.h"

#include "I18N.h"

#include "engine/app/RunOptions.h"
#include "engine/io/SettingsStore.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace daily {

namespace {

constexpr const char* kKeyDate = "KA_DAILY_DATE";
constexpr const char* kKeyBest = "KA_DAILY_BEST";
constexpr const char* kKeyStreak = "KA_DAILY_STREAK";

bool leapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysIn(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return kDays[month - 1] + (month == 2 && leapYear(year) ? 1 : 0);
}

engine::SettingsStore& store() {
    return *engine::SettingsStore::getInstance();
}

} // namespace

int today() {
    if (const auto& given = engine::currentRunOptions().today) {
        return *given;
    }
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    return (utc.tm_year + 1900) * 10000 + (utc.tm_mon + 1) * 100 + utc.tm_mday;
}

int previousDay(int date) {
    int year = date / 10000;
    int month = date / 100 % 100;
    int day = date % 100;
    // 20240301 has its day fall to 0, so the month becomes 2 and the leap year gives 20240229.
    // 20250101 also runs out of months and gives 20241231.
    if (--day < 1) {
        if (--month < 1) {
            month = 12;
            --year;
        }
        day = daysIn(year, month);
    }
    return year * 10000 + month * 100 + day;
}

std::string dateText(int date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date / 10000 % 10000, date / 100 % 100, date % 100);
    return text;
}

std::string badgeText(int date) {
    I18N* texts = I18N::getInstance();
    const std::string months = texts->getStringByKey("MONTHS");
    const int month = date / 100 % 100;
    std::string name;
    // Months count from 1 by the commas passed: month 3 takes the characters between the second
    // and third comma. A list that is too short leaves the name empty, and the badge shows the day
    // alone.
    int index = 1;
    for (const char ch : months) {
        if (ch == ',') {
            ++index;
        } else if (index == month) {
            name += ch;
        }
    }
    std::string badge = texts->getStringByKey("DAILY_BADGE");
    const std::string day = std::to_string(date % 100) + (name.empty() ? "" : " " + name);
    const std::size_t mark = badge.find('#');
    return mark == std::string::npos ? badge + " " + day : badge.replace(mark, 1, day);
}

int bestOn(int date) {
    return store().getIntegerForKey(kKeyDate, 0) == date ? std::max(0, store().getIntegerForKey(kKeyBest, 0))
                                                         : 0;
}

int streakOn(int date) {
    const int last = store().getIntegerForKey(kKeyDate, 0);
    if (last != date && last != previousDay(date)) {
        return 0;
    }
    return std::max(0, store().getIntegerForKey(kKeyStreak, 0));
}

void finish(int date, int score) {
    const int last = store().getIntegerForKey(kKeyDate, 0);
    if (last == date) {
        store().setValues(
            {{kKeyBest, std::max(bestOn(date), score)}, {kKeyStreak, std::max(1, streakOn(date))}});
        return;
    }
    // After a streak of 4 ending 20240229, a finish on 20240301 stores 5; after a longer gap it
    // stores 1.
    const int streak = last == previousDay(date) ? streakOn(date) + 1 : 1;
    store().setValues({{kKeyDate, date}, {kKeyBest, std::max(0, score)}, {kKeyStreak, streak}});
}

} // namespace daily
