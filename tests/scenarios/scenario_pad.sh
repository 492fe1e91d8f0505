#!/usr/bin/env bash
# A whole game with a game controller only, on the script's virtual pad: A presses play and
# closes the first-game guide and every dialog, the D-pad walks the column cursor and A or
# Down places there, X discards, Y undoes, Back lights the hint, Start pauses and B goes back
# to the game; at the end A on the result screen starts the next game.
source "$(dirname "$0")/scenario_common.bash"

data="$work/data"
{
    printf '%s\n' "wait 1.2" "pad a" "wait 1" "pad a" "wait 0.5"
    printf '%s\n' "pad right" "pad down" "wait 0.6" "pad x" "wait 0.5" "pad back" "wait 0.2"
    printf '%s\n' "pad start" "wait 0.4" "pad b" "wait 0.4"
    for _ in $(seq 300); do printf '%s\n' "pad right" "pad a" "wait 0.5"; done
    printf '%s\n' "wait 4" "screenshot after.png"
} > pad.txt
play "$data" pad.txt --frame-size 750x1334
[ "$(value "$data" KA_FOR_POP)" -ge 2 ] || fail "the pad played no whole game: $(value "$data" KA_FOR_POP) game(s) begun"
[ "$(value "$data" KA_TOTAL_SCORE)" -gt 0 ] || fail "no points were scored"
grep -q "Gamepads: ka2048 virtual pad connected" "$data.log" || fail "the virtual pad was never taken"
echo "ok"
