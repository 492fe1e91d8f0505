#!/usr/bin/env bash
# A whole game with the keyboard only, from a first start: Return presses play on the menu and
# closes the first-game guide, the level-up and unlock dialogs; 1-4 place the card in hand (a
# full column refuses); at the end Return on the result screen starts the next game.
source "$(dirname "$0")/scenario_common.bash"

data="$work/data"
{
    printf '%s\n' "wait 1.2" "key return" "wait 1" "key return" "wait 0.5"
    for _ in $(seq 70); do
        for column in 1 2 3 4; do printf '%s\n' "key $column" "wait 0.6"; done
        printf '%s\n' "key return" "wait 0.1"
    done
    printf '%s\n' "wait 4" "screenshot after.png"
} > keys.txt
play "$data" keys.txt --frame-size 750x1334
games=$(value "$data" KA_FOR_POP)
[ "${games:-0}" -ge 2 ] || fail "the keys played no whole game: $games game(s) begun"
[ "$(value "$data" KA_TOTAL_SCORE)" -gt 0 ] || fail "no points were scored"
grep -q "Runtime: unknown key" "$data.log" && fail "a key was not known"
shots keys after
echo "ok"
