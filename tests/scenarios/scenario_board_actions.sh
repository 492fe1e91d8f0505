#!/usr/bin/env bash
# The helps and rewards of a game, from a resumed board on a normal and a tall frame: a card
# thrown into the discard area; a 1024 on a 1024 making 2048, which clears the column, counts
# the 2048, refills the discards, raises the level and wins a deck, each with its dialog; an
# undo taking a placed card back into the hand. The pause stores all of it.
source "$(dirname "$0")/scenario_common.bash"

# Column 0 holds an 8 and a 1024; columns 2 and 3 hold a few cards that stay as they are.
board="$(board_column 3 10)$(board_column)$(board_column 5 4)$(board_column 1)"

for frame in 750x1334 1080x2160; do
    dx=$(drop_dx "$frame")
    data="$work/data-$frame"
    # In hand an 8, then a 1024; no discard left but one, one undo; decks 0 and 1 owned.
    store "$data" _KA_STATUS 1 KA_GAME_CARDS "'$board'" KA_GAME_CURRENT_CARD 3 KA_GAME_NEXT_CARD 10 \
        KA_GAME_DROP 1 KA_UNDO 1 KA_TOP_SCORE 500 KA_OWEN_THEMES "'1,1,0,0,0,0,0,0,0,0,'"

    # The 2048 link scores 10240 x 1 x 2 = 20480: level 2 (the undo card's dialog) and deck 4
    # ("score 20000 points in a game"), whose dialog comes last and so lies on top.
    cat > actions.txt <<EOF
wait 0.3
tap-node mBtnPlay
wait 0.7
drag-node mPanCurrent panDrop $dx 0
wait 0.5
drag-node mPanCurrent imgPlace0 $dx -60
wait 2.5
screenshot rewards.png
tap-node mPanClose
wait 0.2
screenshot card-dialog.png
tap-node mPanClose
wait 0.2
drag-node mPanCurrent imgPlace1 $dx 0
wait 0.6
screenshot placed.png
tap-node imgUndoBg
wait 0.5
screenshot undone.png
$(step_pause)
EOF
    play "$data" actions.txt --frame-size "$frame"
    expect "$data" KA_2048COUNT 1 "$frame, the 2048 counted"
    expect "$data" KA_GAME_DROP 2 "$frame, the discard used and then refilled by the 2048"
    expect "$data" KA_UNDO 0 "$frame, the undo spent"
    expect "$data" KA_SCORE 20480 "$frame, the 2048 link's points"
    expect "$data" KA_TOP_SCORE 20480 "$frame, a new top score"
    expect "$data" KA_LV 2 "$frame, one level up"
    expect "$data" KA_EXP 15480 "$frame, the experience left over from the level"
    expect "$data" KA_OWEN_THEMES "1,1,0,0,1,0,0,0,0,0," "$frame, deck 4 won"
    expect "$data" _KA_CUR_THEME "" "$frame, closing the deck's dialog keeps the deck in use"
    check_board_shape "$data"
    # Column 0 cleared by the 2048, column 1's card taken back by the undo.
    [ "$(cards_in "$data")" = "0: 1: 2:5,4 3:1" ] || fail "$frame: the board is $(cards_in "$data")"
    shots "actions-$frame" rewards card-dialog placed undone
done
echo "ok"
