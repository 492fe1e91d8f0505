#!/usr/bin/env bash
# A saved game two moves from its end resumes from the menu; the first move starts a chain of
# two merges on a full column, the second fills the board and ends the game; the result screen
# comes up and its play or restart button starts a new game. Every point of the chain reaches
# the stored totals, and the game's end is stored. When that game is the fifth, the deck it
# unlocks waits under the result screen and its dialog's play button takes it.
source "$(dirname "$0")/scenario_common.bash"

# Column 0 ends in 8 (kind 3) and 4 (kind 2) in slots 8 and 9; the other columns are full with
# tops of 256 and more, which the deal never gives at level 1. The current card, a 4, goes into
# slot 10 of column 0: 4 + 4 (80 points), then 8 + 8 (320 points), leaving a 16 in slot 8 and
# room in the column. The next card, a 32, then fills slot 9; the fixed deal's next card is a
# 2, which no column takes.
board="$(board_column 7 8 7 8 7 8 7 3 2)$(board_column 7 8 7 8 7 8 7 9 8)"
board+="$(board_column 8 7 8 7 8 7 8 10 9)$(board_column 9 8 9 8 9 8 9 8 10)"

# frame : the result screen's button that starts again : games finished before this one
for case in 750x1334:mBtnPlay:4 1080x2160:mBtnRestart:0; do
    IFS=: read -r frame button before <<<"$case"
    dx=$(drop_dx "$frame")
    data="$work/data-$frame"
    # Only decks 0 and 1 owned; deck 2 comes with the fifth finished game.
    store "$data" _KA_STATUS 1 KA_GAME_CARDS "'$board'" KA_GAME_CURRENT_CARD 2 KA_GAME_NEXT_CARD 5 \
        KA_TOP_SCORE 1000 KA_TOTAL_SCORE 1000 KA_GAME_DROP 2 _KA_PLAYTIME "$before" \
        KA_OWEN_THEMES "'1,1,0,0,0,0,0,0,0,0,'"
    unlock=""
    [ "$before" = 4 ] && unlock="screenshot unlocked.png
tap-node mBtnPlay
wait 0.3"

    # Slot s of a column lies 60 (s - 1) below its anchor.
    cat > end.txt <<EOF
wait 0.3
tap-node mBtnPlay
wait 0.7
screenshot resumed.png
drag-node mPanCurrent imgPlace0 $dx -540
wait 0.5
screenshot chain.png
wait 1.0
drag-node mPanCurrent imgPlace0 $dx -480
wait 0.5
screenshot over.png
wait 3.0
screenshot result.png
tap-node $button
wait 0.5
$unlock
screenshot again.png
$(step_place 0 "$dx")
$(step_pause)
EOF
    play "$data" end.txt --frame-size "$frame"
    expect "$data" _KA_PLAYTIME $((before + 1)) "$frame, one more game finished"
    if [ "$before" = 4 ]; then
        expect "$data" KA_OWEN_THEMES "1,1,1,0,0,0,0,0,0,0," "$frame, deck 2 won by the fifth game"
        expect "$data" _KA_CUR_THEME 2 "$frame, deck 2 taken from its dialog"
    else
        expect "$data" KA_OWEN_THEMES "1,1,0,0,0,0,0,0,0,0," "$frame, nothing won by the first game"
        expect "$data" _KA_CUR_THEME "" "$frame, the deck unchanged"
    fi
    expect "$data" KA_TOTAL_SCORE 1400 "$frame, both links of the last chain in the total"
    expect "$data" KA_TOP_SCORE 1000 "$frame, a top score the game did not beat"
    expect "$data" KA_EXP 0 "$frame, experience of the new game"
    expect "$data" KA_LV 1 "$frame, still level 1"
    expect "$data" _KA_STATUS 1 "$frame, the new game in progress"
    expect "$data" KA_FOR_POP 1 "$frame, the resumed game was not a new one, the next was"
    expect "$data" KA_SCORE 0 "$frame, the new game's score at its pause"
    expect "$data" KA_GAME_DROP 2 "$frame, two discards in the new game"
    check_board_shape "$data"
    [[ "$(cards_in "$data")" =~ ^0:[1-5]\ 1:\ 2:\ 3:$ ]] ||
        fail "$frame: the new game's board is $(cards_in "$data"), expected one card in column 0"
    shots "over-$frame" resumed chain over result again
    [ "$before" != 4 ] || shots "over-$frame" unlocked
done
echo "ok"
