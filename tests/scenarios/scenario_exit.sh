#!/usr/bin/env bash
# The back key asks before leaving, over the menu and over a game: "no" and the close button
# leave the player where they were, "yes" ends the game at once (the rest of the script never
# runs) with every card placed stored, the last one after the pause included.
source "$(dirname "$0")/scenario_common.bash"

data="$work/data"
cat > leave.txt <<EOF
wait 0.3
key escape
wait 0.3
screenshot menu-question.png
tap-node btnNo
wait 0.3
tap-node mBtnPlay
wait 0.7
tap-node mPanClose
wait 0.2
key escape
wait 0.3
tap-node btnClose
wait 0.3
drag-node mPanCurrent imgPlace0
wait 0.5
$(step_pause)
tap-node mBtnPlay
wait 0.3
drag-node mPanCurrent imgPlace1
wait 0.5
key escape
wait 0.3
screenshot game-question.png
tap-node btnYes
wait 0.5
screenshot never.png
EOF
play "$data" leave.txt
[ ! -e never.png ] || fail "the script went on after \"yes\""
grep -q -- "----exitGame here-2---" "$data.log" || fail "the exit question was not put on the running scene"
expect "$data" KA_FOR_POP 1 "play started after \"no\" on the menu"
# The pause stored the first card; the second, placed afterwards, is stored too.
[[ "$(cards_in "$data")" =~ ^0:[1-5]\ 1:[1-5]\ 2:\ 3:$ ]] || fail "the saved board is $(cards_in "$data")"
shots exit menu-question game-question
echo "ok"
