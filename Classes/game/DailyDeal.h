#pragma once

#include <string>

// The daily deal: one deal a day, the same for every player. Its cards come from the deal's
// random source seeded with the UTC date as the integer YYYYMMDD, at a fixed deal level, so that
// a player's own level never changes which cards come. Its record: the best score of the last
// day a daily game was finished ("KA_DAILY_DATE", "KA_DAILY_BEST") and the streak of
// consecutive days, up to that one, each with a finished daily game ("KA_DAILY_STREAK").
namespace daily {

// The level the daily deal deals at: every special card and undo items are in it.
inline constexpr int kDealLevel = 4;

// Today as YYYYMMDD: --today when given, else the UTC clock.
int today();
// The day before `date` (YYYYMMDD), across months, years and leap days.
int previousDay(int date);
// "YYYY-MM-DD".
std::string dateText(int date);
// The badge over the daily board: "Daily · 4 Jan", in the language's words (DAILY_BADGE with
// the day and the month's short name from MONTHS).
std::string badgeText(int date);

// Today's best finished daily score (0 when none finished today).
int bestOn(int date);
// The streak as of `date`: the stored one when its last day is `date` or the day before, else 0.
int streakOn(int date);
// A daily game finished on `date` with `score`: the best of the day and the streak move on.
// The caller holds the transaction.
void finish(int date, int score);

} // namespace daily
