#!/usr/bin/env bash
# A touch held while its screen goes away: every screen change a button or a key can make runs
# under a press that is still down, then moves and is released after the change. The widget
# pressed must get its CANCELED while its screen still lives (under the sanitizer build a late
# one is a use after free), and a card held while the play screen leaves is no move.
source "$(dirname "$0")/scenario_common.bash"

# moves_and_up: twenty frames of moves after the change, then the release far from any button.
moves_and_up() {
    local i
    for i in $(seq 20); do echo "move $((300 + i * 5)) $((400 + i * 9))"; done
    echo "up 5 5"
    echo "wait 0.5"
}
into_game() { printf '%s\n' "wait 1.2" "tap-node mBtnPlay" "wait 0.7" "key return" "wait 0.3"; }

declare -A cases
cases[menu-to-play-after-tap]=$(printf '%s\n' "wait 1.2" "tap-node mBtnPlay" "down-node btnStats" "wait 1")
cases[menu-to-play-by-return]=$(printf '%s\n' "wait 1.2" "down-node btnStats" "key return" "wait 1")
cases[menu-to-daily]=$(printf '%s\n' "wait 1.2" "tap-node btnDaily" "down-node btnSettings" "wait 1")
cases[statistics-closed]=$(printf '%s\n' "wait 1.2" "tap-node btnStats" "wait 0.5" "down-node btnBack" "key escape" "wait 0.5")
cases[settings-closed]=$(printf '%s\n' "wait 1.2" "tap-node btnSettings" "wait 0.5" "down-node btnSound" "key escape" "wait 0.5")
cases[decks-closed]=$(printf '%s\n' "wait 1.2" "tap-node mBtnSkin" "wait 0.5" "down-node mPanClose" "key escape" "wait 0.5")
cases[exit-question-over-held-play]=$(printf '%s\n' "wait 1.2" "down-node mBtnPlay" "key escape" "wait 0.3" "key escape" "wait 0.3")
cases[exit-question-closed-under-held-no]=$(printf '%s\n' "wait 1.2" "key escape" "wait 0.3" "down-node btnNo" "key escape" "wait 0.3")
cases[pause-closed-under-held-statistics]=$(into_game; printf '%s\n' "tap-node panBtnPause" "wait 0.3" "down-node btnStats" "key escape" "wait 0.5")
cases[pause-to-menu]=$(into_game; printf '%s\n' "tap-node panBtnPause" "wait 0.3" "tap-node btnMenu" "down-node panBtnPause" "wait 1")
cases[card-held-as-a-dialog-opens]=$(into_game; printf '%s\n' "down-node mPanCurrent" "move 200 500" "key escape" "wait 0.3" "move 250 520" "key escape" "wait 0.3")
cases[card-held-as-the-play-screen-leaves]=$(into_game; printf '%s\n' "tap-node panBtnPause" "wait 0.3" "tap-node btnMenu" "down-node mPanCurrent" "wait 1")

for name in "${!cases[@]}"; do
    { echo "${cases[$name]}"; moves_and_up; } > "$name.txt"
    play "$work/$name" "$name.txt"
done
# The card held while its screen left went home: the board is as the game started.
[ "$(cards_in "$work/card-held-as-the-play-screen-leaves")" = "0: 1: 2: 3:" ] ||
    fail "a card held while the play screen left was placed: $(cards_in "$work/card-held-as-the-play-screen-leaves")"
echo "ok"
