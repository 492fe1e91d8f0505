#!/usr/bin/env bash
# Leaving mid-game and starting again, on a tall frame: the board as it was left resumes with
# its current and next cards, whether the player paused or not; resuming starts no new game. A
# pause as a 2048 forms saves its column cleared.
source "$(dirname "$0")/scenario_common.bash"

frame=1080x2160
dx=$(drop_dx "$frame")
data="$work/data"

# First session: two cards, pause, leave.
cat > first.txt <<EOF
$(step_play)
$(step_place 0 "$dx")
$(step_place 1 "$dx")
$(step_pause)
screenshot paused.png
EOF
play "$data" first.txt --frame-size "$frame"
check_board_shape "$data"
saved=$(cards_in "$data")
current=$(value "$data" KA_GAME_CURRENT_CARD)
next=$(value "$data" KA_GAME_NEXT_CARD)
[[ "$saved" =~ ^0:[1-5]\ 1:[1-5]\ 2:\ 3:$ ]] || fail "first session saved $saved"
[[ "$current" =~ ^[1-5]$ && "$next" =~ ^[1-5]$ ]] || fail "current card '$current', next '$next'"

# Second session: the game resumes; two more cards, then leave without pausing: every card
# placed is stored as it is placed.
cat > second.txt <<EOF
$(step_play)
screenshot resumed.png
$(step_place 2 "$dx")
$(step_place 3 "$dx")
EOF
play "$data" second.txt --frame-size "$frame"
check_board_shape "$data"
left="${saved% 2: 3:} 2:$current 3:$next"
[ "$(cards_in "$data")" = "$left" ] || fail "left without a pause: $(cards_in "$data"), expected $left"
current=$(value "$data" KA_GAME_CURRENT_CARD)
next=$(value "$data" KA_GAME_NEXT_CARD)
expect "$data" _KA_STATUS 1 "the game still in progress"

# Third session: the board as it was left comes back with its current and next cards, and a
# pause stores it unchanged; resuming is no new game.
cat > third.txt <<EOF
$(step_play)
$(step_pause)
EOF
play "$data" third.txt --frame-size "$frame"
[ "$(cards_in "$data")" = "$left" ] || fail "resumed: $(cards_in "$data"), expected $left"
expect "$data" KA_GAME_CURRENT_CARD "$current" "the current card resumed"
expect "$data" KA_GAME_NEXT_CARD "$next" "the next card resumed"
expect "$data" KA_FOR_POP 1 "resuming is no new game"
shots "resume-$frame" paused resumed

# A pause as a 1024 on a 1024 turns into 2048, before the clear starts, saves the column as the
# clear leaves it: a 2048 never comes back onto the board. (Level 10, so that no level-up
# dialog covers the pause button.)
data="$work/data-2048"
store "$data" _KA_STATUS 1 KA_LV 10 KA_TOP_SCORE 100 KA_GAME_CURRENT_CARD 10 KA_GAME_NEXT_CARD 2 \
    KA_GAME_CARDS "'$(board_column 1 10)$(board_column 3)$(board_column)$(board_column)'"
# The link's middle, where the 2048 forms, is 0.38 s after the drop; its clear starts at 0.56 s.
cat > forming.txt <<EOF
wait 0.3
tap-node mBtnPlay
wait 0.7
drag-node mPanCurrent imgPlace0 $dx -60 2
wait 0.43
$(step_pause)
EOF
play "$data" forming.txt --frame-size "$frame"
[ "$(cards_in "$data")" = "0: 1:3 2: 3:" ] || fail "paused as a 2048 formed: $(cards_in "$data")"
expect "$data" KA_SCORE 20480 "the 2048 link's points"

# SIGTERM (a session ending) stops the run at the next frame like a closed window: the game is
# stored and flushed on the way out, and the next start resumes it.
# The script sleeps in real time after its screenshot: a long `wait` in headless frames can run
# out before a busy machine delivers the signal, and the run would end on its own.
data="$work/data-term"
cat > term.txt <<EOF2
$(step_play)
$(step_place 0 "$dx")
$(step_place 1 "$dx")
screenshot placed.png
sleep 120
EOF2
"$KA2048" --headless --data-dir "$data" --seed 7 --script term.txt --log "$data.log" --frame-size "$frame" \
    >/dev/null 2>&1 &
runner=$!
for ((i = 0; i < 600; i++)); do [ -e placed.png ] && break; sleep 0.1; done
[ -e placed.png ] || fail "the run never placed its cards"
kill -TERM "$runner"
wait "$runner" || fail "SIGTERM ended the run with exit $?"
grep -q "asked to stop" "$data.log" || fail "the run did not stop on SIGTERM"
[ ! -e "$data/settings.db-wal" ] || [ ! -s "$data/settings.db-wal" ] || fail "the store was not flushed"
[[ "$(cards_in "$data")" =~ ^0:[1-5]\ 1:[1-5]\ 2:\ 3:$ ]] || fail "after SIGTERM the board is $(cards_in "$data")"
rm placed.png
echo "ok"
