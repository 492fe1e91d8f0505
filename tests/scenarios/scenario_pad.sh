#!/usr/bin/env bash
# Games with a game controller only, on the script's virtual pad, with speech on (the test-only
# transcript keeps what is said). First whole games: A presses play and closes the first-game
# guide and every dialog, the column cursor shows at once on column 1 (the menu was driven by
# the pad), the D-pad walks it and A or Down places there, X
# discards, Y undoes, Back lights the hint, Start pauses and B goes back to the game; at the end
# A on the result screen starts the next game. Then a game of 30 moves and back: Down shows the
# menu's focus on Play, A plays, Right and Down place, Start pauses, Down walks the pause
# screen's buttons to Menu, A goes back to the menu, and A there resumes the stored game.
source "$(dirname "$0")/scenario_common.bash"

data="$work/data"
{
    printf '%s\n' "wait 1.2" "pad a" "wait 1" "pad a" "wait 0.5"
    printf '%s\n' "pad down" "wait 0.6" "pad x" "wait 0.5" "pad back" "wait 0.2"
    printf '%s\n' "pad start" "wait 0.4" "pad b" "wait 0.4"
    for _ in $(seq 300); do printf '%s\n' "pad right" "pad a" "wait 0.5"; done
    printf '%s\n' "wait 4" "screenshot after.png"
} > pad.txt
heard "$data" pad.txt --frame-size 750x1334
[ "$(value "$data" KA_FOR_POP)" -ge 2 ] || fail "the pad played no whole game: $(value "$data" KA_FOR_POP) game(s) begun"
[ "$(value "$data" KA_TOTAL_SCORE)" -gt 0 ] || fail "no points were scored"
grep -q "Gamepads: ka2048 virtual pad connected" "$data.log" || fail "the virtual pad was never taken"
said_in_order "$data.said" "^Menu$" "^Game\. In hand " "^1\. Drag the card" "^[0-9]+ on column 1; " \
    "discarded; discards left: 1\. In hand " "^Paused, your game is saved\. " "on column [1-4]; " \
    "^Game over, score [0-9,]+$" "^Game over\. Score [0-9,]+, best [0-9,]+, level [0-9]+" "^Game\. In hand "

back="$work/back"
{
    printf '%s\n' "wait 1.2" "pad down" "wait 0.2" "pad a" "wait 1" "pad a" "wait 0.5"
    for _ in $(seq 30); do printf '%s\n' "pad right" "pad down" "wait 0.5"; done
    printf '%s\n' "pad start" "wait 0.4"
    for _ in $(seq 6); do printf '%s\n' "pad down" "wait 0.1"; done
    printf '%s\n' "pad a" "wait 1" "pad a" "wait 1"
} > back.txt
heard "$back" back.txt
said_in_order "$back.said" "^Menu$" "^Play, button$" "^Game\. In hand " "^Column 1: " "on column [1-4]; " \
    "^Paused, your game is saved\. Score [0-9,]+, best " "^Play, button$" "^Menu, button$" "^Menu$" "^Game\. In hand "
placed=$(grep -cE " on column [1-4]; " "$back.said" || true)
[ "$placed" -ge 20 ] || fail "30 presses placed only $placed cards"
! grep -q "^Game over" "$back.said" || fail "30 moves cannot end a game, yet it ended"
expect "$back" _KA_STATUS 1 "the game left for the menu and resumed"
echo "ok"
