#!/usr/bin/env bash
# From a fresh data directory, on a normal and a tall frame: the menu's play button starts a
# game with the guide over it; cards go onto the columns; pause saves the board and play goes
# on; a deck chosen on the skins screen opened from the pause screen is stored; the sound
# switches of the menu and the pause screen work; the pause screen's restart starts a new game
# on an empty board.
source "$(dirname "$0")/scenario_common.bash"

for frame in 750x1334 1080x2160; do
    dx=$(drop_dx "$frame")

    # First session: play, pause, continue, pause again and change the deck there.
    cat > first.txt <<EOF
wait 0.3
screenshot menu.png
tap-node imgSound
tap-node mBtnPlay
wait 0.7
screenshot guide.png
tap-node mPanClose
wait 0.3
$(step_place 0 "$dx")
$(step_place 1 "$dx")
$(step_pause)
tap-node mBtnPlay
wait 0.3
$(step_place 2 "$dx")
$(step_pause)
screenshot pause.png
tap-node imgSound
tap-node mBtnSkin
wait 0.3
# The last cell of the grid is the last deck.
tap-node scContent/panCell
wait 0.3
screenshot skins.png
tap-node mPanClose
wait 0.3
screenshot pause-after-skins.png
tap-node mBtnPlay
wait 0.3
screenshot game-after-skins.png
EOF

    # Second session: the game resumes; restart from the pause screen, one card on the new board.
    cat > second.txt <<EOF
$(step_play)
$(step_pause)
tap-node mBtnRestart
wait 0.5
screenshot restarted.png
tap-node mPanClose
wait 0.3
$(step_place 3 "$dx")
$(step_pause)
EOF

    data="$work/data-$frame"
    # Every deck owned (a fresh store owns decks 0 and 1 only), so the last one can be chosen.
    store "$data" KA_OWEN_THEMES "'1,1,1,1,1,1,1,1,1,1,'"
    play "$data" first.txt --frame-size "$frame"
    expect "$data" _KA_STATUS 1 "$frame, a game in progress"
    expect "$data" KA_FOR_POP 1 "$frame, one game started"
    expect "$data" KA_GAME_DROP 2 "$frame, two discards"
    expect "$data" _KA_CUR_THEME 9 "$frame, the deck chosen on the pause screen's skins screen"
    expect "$data" _vtSoundOn 1 "$frame, sound switched off on the menu and on again on the pause screen"
    check_board_shape "$data"
    # Three cards on empty columns, none merged: the pause after "play" saved the third one.
    [[ "$(cards_in "$data")" =~ ^0:[1-5]\ 1:[1-5]\ 2:[1-5]\ 3:$ ]] ||
        fail "$frame: saved board $(cards_in "$data"), expected one card in each of columns 0-2"
    shots "theme-$frame" menu guide pause skins pause-after-skins game-after-skins

    play "$data" second.txt --frame-size "$frame"
    expect "$data" KA_FOR_POP 2 "$frame, the restart started a second game"
    expect "$data" _KA_STATUS 1 "$frame, the new game in progress"
    expect "$data" _KA_CUR_THEME 9 "$frame, the deck kept"
    check_board_shape "$data"
    [[ "$(cards_in "$data")" =~ ^0:\ 1:\ 2:\ 3:[1-5]$ ]] ||
        fail "$frame: after the restart the board is $(cards_in "$data"), expected one card in column 3"
    shots "theme-$frame" restarted
done
echo "ok"
