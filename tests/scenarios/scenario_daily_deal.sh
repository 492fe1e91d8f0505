#!/usr/bin/env bash
# The daily deal from the menu's Daily button: its first cards and its deal's state come from
# the date alone, whatever --seed says; another date deals otherwise; the normal game's board
# keys stay untouched.
source "$(dirname "$0")/scenario_common.bash"

cat > daily.txt <<EOF
wait 0.3
tap-node btnDaily
wait 0.7
tap-node mPanClose
wait 0.3
screenshot daily.png
EOF

# daily_deal SEED DATE: a fresh data folder, the daily deal opened; prints its first cards and state.
daily_deal() {
    local data="$work/data-$1-$2"
    "$KA2048" --headless --data-dir "$data" --seed "$1" --today "$2" --script daily.txt --log "$data.log" \
        >/dev/null 2>&1 || fail "daily run with seed $1 on $2 exited $?; log: $(tail -n 20 "$data.log")"
    [ "$(value "$data" KA_DAILY_GAME_STATUS)" = 1 ] || fail "no daily game running after seed $1 on $2"
    [ -z "$(value "$data" KA_GAME_CARDS)" ] || fail "the daily deal wrote the normal game's board"
    [ "$(value "$data" KA_DAILY_GAME_DATE)" = "${2//-/}" ] || fail "daily game dated $(value "$data" KA_DAILY_GAME_DATE)"
    echo "$(value "$data" KA_DAILY_GAME_CURRENT_CARD) $(value "$data" KA_DAILY_GAME_NEXT_CARD) $(value "$data" KA_DAILY_GAME_RANDOM)"
}

# Each run in an assignment, so that a failed run ends the scenario (set -e).
first=$(daily_deal 1 2026-12-24)
reseeded=$(daily_deal 99 2026-12-24)
nextDay=$(daily_deal 1 2026-12-25)
[ "$reseeded" = "$first" ] || fail "another seed changed the daily deal: $first, then $reseeded"
[ -n "$nextDay" ] && [ "$nextDay" != "$first" ] || fail "the next day dealt the same: $first"
echo "daily deal ok: $first"
