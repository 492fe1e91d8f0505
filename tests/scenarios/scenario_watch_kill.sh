#!/usr/bin/env bash
# Killed while Watch plays, the player loses and gains nothing: a player with a game in progress
# opens Watch on the menu, and the run is killed with SIGKILL as soon as the transcript shows the
# demo has said K sentences (its pill, then one a move; headless runs fast, so the kill lands
# some moves later, a chain or a fade often still playing). Every table of the store must then
# be as the menu left it (the saved game, score, statistics, records), and the next start must
# resume the player's own board. The demo's whole run makes no commit the menu alone does not.
[ -z "${KA2048:-}" ] || KA2048=$(realpath "$KA2048")
source "$(dirname "$0")/scenario_common.bash"

frame=150x267
# Past the tutorials and far from the next level, with a game of some cards in progress.
board="$(board_column 6 5 4 3)$(board_column 7 6)$(board_column 3)$(board_column 5 1)"
store player KA_LV 10 KA_TOP_SCORE 1000 KA_TOTAL_SCORE 1500 KA_SCORE 500 KA_UNDO 1 KA_GAME_DROP 2 \
    KA_EXP 0 KA_2048COUNT 0 KA_TU_BACK 1 KA_TU_MERGED 1 KA_TU_BOMB 1 _KA_STATUS 1 \
    KA_GAME_CARDS "'$board'" KA_GAME_CURRENT_CARD 1 KA_GAME_NEXT_CARD 2
# Two moves of the player's own, so the games table holds their running game's record.
printf '%s\n' "wait 0.2" "tap-node mBtnPlay" "wait 0.6" "drag-node mPanCurrent imgPlace2 0 0 2" "wait 0.6" \
    "drag-node mPanCurrent imgPlace3 0 0 2" "wait 0.6" "tap-node panBtnPause" "wait 0.2" "tap-node btnMenu" \
    "wait 0.6" > own.txt
play player own.txt --frame-size "$frame"
[ "$(sqlite3 player/settings.db 'SELECT count(*) FROM games')" -ge 1 ] || fail "the player's game has no record"

printf '%s\n' "wait 0.3" "wait 1" > menu.txt
printf '%s\n' "wait 0.3" "tap-node mBtnRestart" "wait 12" "key escape" "wait 1" > watch.txt
printf '%s\n' "wait 0.2" "tap-node mBtnPlay" "wait 0.6" "tap-node panBtnPause" "wait 0.2" > resume.txt

# What the menu alone leaves: the tables every killed run is compared with.
cp -r player menu
KA_TEST_KILL_AFTER_COMMIT=1000000 play menu menu.txt --frame-size "$frame"
sqlite3 menu/settings.db .dump > menu.dump
board=$(value menu KA_GAME_CARDS)
cp -r player whole
KA_TEST_KILL_AFTER_COMMIT=1000000 heard whole watch.txt --frame-size "$frame"
[ "$(commits whole.log)" = "$(commits menu.log)" ] ||
    fail "Watch made $(commits whole.log) commits, the menu alone $(commits menu.log)"
grep -q "^Demo" whole.said || fail "the demo never started: $(head -c 600 whole.said)"
moves=$(sed -n '/^Demo/,$p' whole.said | wc -l)
((moves >= 5)) || fail "the demo said only $moves sentences in 12 s"

killed=0
for ((k = 1; k <= 6; k++)); do
    data=kill-$k
    cp -r player "$data"
    KA_SPEECH_TRANSCRIPT="$data.said" SPEECHD_ADDRESS="unix_socket:$work/nobody.sock" SPEECHD_CMD=/bin/false \
        "$KA2048" --headless --data-dir "$data" --seed 7 --frame-size "$frame" --script watch.txt --speech \
        >/dev/null 2>&1 &
    runner=$!
    # Until the demo has said K sentences (at most 30 s).
    for ((i = 0; i < 600; i++)); do
        [ "$(sed -n '/^Demo/,$p' "$data.said" 2>/dev/null | wc -l)" -ge "$k" ] && break
        kill -0 "$runner" 2>/dev/null || break
        sleep 0.05
    done
    kill -KILL "$runner" 2>/dev/null && killed=$((killed + 1))
    wait "$runner" 2>/dev/null || true
    [ "$(sqlite3 "$data/settings.db" 'PRAGMA integrity_check')" = ok ] || fail "kill $k: the store is damaged"
    sqlite3 "$data/settings.db" .dump > "$data.dump"
    diff -q menu.dump "$data.dump" >/dev/null ||
        fail "kill $k: the store differs from the menu's: $(diff menu.dump "$data.dump" | head -n 10)"
    play "$data" resume.txt --frame-size "$frame"
    ! grep -q damaged "$data.log" || fail "kill $k: $(grep damaged "$data.log")"
    [ "$(value "$data" KA_GAME_CARDS)" = "$board" ] || fail "kill $k: resumed $(value "$data" KA_GAME_CARDS), not $board"
done
((killed >= 4)) || fail "only $killed of 6 runs were killed while the demo played"
echo "ok: $killed kills during Watch"
