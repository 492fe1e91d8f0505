#!/usr/bin/env bash
# A headless run draws only for its screenshots; drawing every frame as a window does gives
# the same pictures. One script, run both ways on the same deal: the menu's fade into a resumed
# game, a chain of merges, a bomb in its bursts, the pause screen, each caught mid-animation.
source "$(dirname "$0")/scenario_common.bash"

# Column 0 ends in an 8 and a 4 (the 4 in hand chains twice); column 1 is tall for the bomb.
board="$(board_column 7 8 3 2)$(board_column 5 6 5 6 5 6 4)$(board_column 9 3)$(board_column 1)"
script="wait 0.3
tap-node mBtnPlay
wait 0.25
screenshot fade.png
wait 0.6
drag-node mPanCurrent imgPlace0 0 -180
wait 0.2
screenshot chain-1.png
wait 0.4
screenshot chain-2.png
wait 0.6
drag-node mPanCurrent imgPlace1 0 -360
wait 0.15
screenshot bomb-1.png
wait 0.55
screenshot bomb-2.png
wait 2
tap-node panBtnPause
wait 0.1
screenshot pause.png"
echo "$script" >frames.txt

for way in drawn-when-seen drawn-every-frame; do
    data="$work/data-$way"
    store "$data" _KA_STATUS 1 KA_GAME_CARDS "'$board'" KA_GAME_CURRENT_CARD 2 KA_GAME_NEXT_CARD 16 \
        KA_TOP_SCORE 500 KA_LV 20 KA_TU_BACK 1 KA_TU_MERGED 1 KA_TU_BOMB 1
    mkdir -p "$way"
    (
        cd "$way"
        extra=()
        [ "$way" = drawn-every-frame ] && extra=(--draw-every-frame)
        play "$data" ../frames.txt "${extra[@]}"
    )
done

for shot in fade chain-1 chain-2 bomb-1 bomb-2 pause; do
    [ -s "drawn-when-seen/$shot.png" ] || fail "no $shot.png"
    cmp -s "drawn-when-seen/$shot.png" "drawn-every-frame/$shot.png" ||
        fail "$shot.png differs between a run drawn only for its screenshots and one drawn every frame"
done
# The moments are really different pictures (the script caught the animations).
[ "$(md5sum drawn-when-seen/*.png | cut -d' ' -f1 | sort -u | wc -l)" = 6 ] || fail "some screenshots are alike"
for shot in fade chain-1 bomb-1 pause; do
    cp "drawn-when-seen/$shot.png" "when-seen-$shot.png"
done
shots frames when-seen-fade when-seen-chain-1 when-seen-bomb-1 when-seen-pause
echo "ok"
