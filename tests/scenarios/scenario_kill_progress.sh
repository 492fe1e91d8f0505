#!/usr/bin/env bash
# Killed at the moments that change the profile, not only the board: a level gained in a chain,
# a deck unlocked by the game that ends, the daily deal's last move and its result, and a reset
# of the progress. Each run is killed with SIGKILL right after the settings store's N-th commit
# (KA_TEST_KILL_AFTER_COMMIT), for every N the run makes. After each kill the store must be
# whole and hold one side of each change or the other, never half of it (a level with the
# experience it came from, a finished game with its deck, its statistics and its record, a reset
# that took everything or nothing), and the next start must resume the stored board and
# counters exactly. Opening the review of a finished game makes no commit at all.
[ -z "${KA2048:-}" ] || KA2048=$(realpath "$KA2048")
source "$(dirname "$0")/scenario_common.bash"

frame=150x267 # small frames draw quickly; the layout is the normal one
today=2027-01-04
jobs=${KA_SWEEP_JOBS:-$(nproc)}
((jobs > 8)) && jobs=8

# Past the tutorials, deck 2 one finished game away ("Play 5 games"), the total 1000 above the
# score.
profile=(KA_TOP_SCORE 1000 KA_TOTAL_SCORE 1500 KA_SCORE 500 KA_UNDO 1 KA_GAME_DROP 2 KA_2048COUNT 0
    KA_TU_BACK 1 KA_TU_MERGED 1 KA_TU_BOMB 1 _KA_STATUS 1 _KA_PLAYTIME 4 KA_STAT_GAMES 4
    KA_OWEN_THEMES "'1,1,0,0,0,0,0,0,0,0,'")
# Whatever dialogs came (a level, a card or a deck), closed by their default button.
dialogs() { printf '%s\n' "wait 0.6" "key return" "wait 0.6" "key return" "wait 0.6"; }

# "level": a chain down column 0 takes the experience past level 1's 5000.
store "$work/start-level" "${profile[@]}" KA_LV 1 KA_EXP 4990 \
    KA_GAME_CARDS "'$(board_column 6 5 4 3 2 1)$(board_column 3)$(board_column)$(board_column 5)'" \
    KA_GAME_CURRENT_CARD 1 KA_GAME_NEXT_CARD 2
{ printf '%s\n' "wait 0.2" "tap-node mBtnPlay" "wait 0.6"; place 0 6; echo "wait 1.6"; dialogs; place 2 0; place 2 1
} > level.txt
# "deck": the card that ends the game (after a chain), the new deck and the result screen closed
# by Return, and a new game.
over="$(board_column 7 8 7 8 7 8 7 3 2)$(board_column 7 8 7 8 7 8 7 9 8)"
over+="$(board_column 8 7 8 7 8 7 8 10 9)$(board_column 9 8 9 8 9 8 9 8 10)"
store "$work/start-deck" "${profile[@]}" KA_LV 10 KA_EXP 0 KA_GAME_CARDS "'$over'" KA_GAME_CURRENT_CARD 2 \
    KA_GAME_NEXT_CARD 5
{ printf '%s\n' "wait 0.2" "tap-node mBtnPlay" "wait 0.6"; place 0 9; echo "wait 1.0"; place 0 8; echo "wait 3.3"
  dialogs; place 0 0; place 1 0; } > deck.txt
# "daily": the same end in today's daily deal.
store "$work/start-daily" "${profile[@]}" KA_LV 10 KA_EXP 0 KA_DAILY_GAME_CARDS "'$over'" \
    KA_DAILY_GAME_CURRENT_CARD 2 KA_DAILY_GAME_NEXT_CARD 5 KA_DAILY_GAME_STATUS 1 KA_DAILY_GAME_SCORE 300 \
    KA_DAILY_GAME_DROP 2 KA_DAILY_GAME_UNDO 0 KA_DAILY_GAME_DATE "${today//-/}" KA_DAILY_GAME_RANDOM "'12345'"
{ printf '%s\n' "wait 0.2" "tap-node btnDaily" "wait 0.6"; place 0 9; echo "wait 1.0"; place 0 8; echo "wait 3.3"
  dialogs; } > daily.txt
# "reset": a player with a finished game (its record, statistics and deck) resets the progress.
cp -r "$work/start-deck" "$work/start-reset"
"$KA2048" --headless --data-dir "$work/start-reset" --seed 7 --frame-size "$frame" --today "$today" \
    --script deck.txt >/dev/null 2>&1 || fail "the reset's player could not be made"
[ "$(value "$work/start-reset" KA_STAT_GAMES)" = 5 ] || fail "the reset's player has no finished game"
printf '%s\n' "wait 0.2" "tap-node btnSettings" "wait 0.5" "tap-node btnReset" "wait 0.4" "tap-node btnResetYes" \
    "wait 0.8" "tap-node mBtnPlay" "wait 0.6" > reset.txt

resume_normal=$(printf '%s\n' "wait 0.2" "tap-node mBtnPlay" "wait 0.6" "tap-node panBtnPause" "wait 0.2")
resume_daily=$(printf '%s\n' "wait 0.2" "tap-node btnDaily" "wait 0.6" "tap-node panBtnPause" "wait 0.2")
echo "$resume_normal" > resume-normal.txt
echo "$resume_daily" > resume-daily.txt

# row DIR [daily]: the stored values a resume must keep, one line.
row() {
    local prefix=KA_GAME_ status=_KA_STATUS
    [ "${2:-}" = daily ] && prefix=KA_DAILY_GAME_ status=KA_DAILY_GAME_STATUS
    sqlite3 "$1/settings.db" "SELECT group_concat(key || '=' || value, ' ') FROM (SELECT key, value FROM settings
        WHERE key LIKE '${prefix}%' OR key IN ('$status','KA_SCORE','KA_TOP_SCORE','KA_TOTAL_SCORE','KA_EXP',
        'KA_LV','KA_UNDO','KA_GAME_DROP','KA_2048COUNT','KA_OWEN_THEMES','_KA_PLAYTIME','KA_STAT_GAMES',
        'KA_DAILY_BEST','KA_DAILY_STREAK') ORDER BY key)"
}
finished_rows() { sqlite3 "$1/settings.db" "SELECT count(*) FROM games WHERE finished > 0"; }

# consistent GAME DATA: the store is one a game can leave; prints why not, or nothing.
consistent() {
    local game=$1 data=$2 level exp played themes
    [ "$(sqlite3 "$data/settings.db" 'PRAGMA integrity_check')" = ok ] || { echo "the store is damaged"; return; }
    level=$(value "$data" KA_LV)
    exp=$(value "$data" KA_EXP)
    played=$(value "$data" _KA_PLAYTIME)
    themes=$(value "$data" KA_OWEN_THEMES)
    case $game in
    level)
        # A level with the experience past it, or the level before with the experience short of it.
        { [ "$level" = 1 ] && ((exp >= 4990 && exp < 5000)); } || { [ "$level" = 2 ] && ((exp < 15000)); } ||
            { echo "level $level with experience $exp"; return; }
        (($(value "$data" KA_TOTAL_SCORE) - $(value "$data" KA_SCORE) == 1000)) ||
            { echo "score $(value "$data" KA_SCORE), total $(value "$data" KA_TOTAL_SCORE)"; return; } ;;
    deck)
        # The end counted once, with the deck it unlocks and the game's finished record.
        { [ "$played" = 4 ] && [ "$themes" = 1,1,0,0,0,0,0,0,0,0, ] && [ "$(finished_rows "$data")" = 0 ]; } ||
            { [ "$played" = 5 ] && [ "${themes:4:1}" = 1 ] && [ "$(finished_rows "$data")" = 1 ]; } ||
            { echo "$played games finished, decks $themes, $(finished_rows "$data") finished records"; return; }
        [ "$(value "$data" KA_STAT_GAMES)" = "$played" ] ||
            { echo "$played games finished, $(value "$data" KA_STAT_GAMES) in the statistics"; return; } ;;
    daily)
        # The daily end: the statistics, the day's best and streak and the record together.
        local status best
        status=$(value "$data" KA_DAILY_GAME_STATUS)
        best=$(value "$data" KA_DAILY_BEST)
        if [ -z "$best" ]; then
            [ "$status" = 1 ] && [ "$(value "$data" KA_STAT_GAMES)" = 4 ] && [ "$(finished_rows "$data")" = 0 ] ||
                { echo "no daily best, yet $(row "$data" daily), $(finished_rows "$data") records"; return; }
        else
            # (a finished daily game may be followed by another deal of the day)
            { [ "$status" = 1 ] || [ "$best" = "$(value "$data" KA_DAILY_GAME_SCORE)" ]; } &&
                [ "$(value "$data" KA_STAT_GAMES)" = 5 ] && [ "$(value "$data" KA_DAILY_STREAK)" = 1 ] &&
                [ "$(finished_rows "$data")" = 1 ] ||
                { echo "a finished daily game: best '$best', $(row "$data" daily), $(finished_rows "$data") records"; return; }
        fi
        [ "$played" = 4 ] || { echo "the daily game counted as a normal game finished"; return; } ;;
    reset)
        # Everything or nothing: the profile, the statistics and the records go together.
        if [ "$level" = 10 ]; then
            [ "$played" = 5 ] && [ "$(value "$data" KA_STAT_GAMES)" = 5 ] && [ "$(finished_rows "$data")" = 1 ] ||
                { echo "half a reset: $(row "$data"), $(finished_rows "$data") records"; return; }
        else
            [ "${level:-1}" = 1 ] && [ "${played:-0}" = 0 ] && [ "$(value "$data" KA_STAT_GAMES)" = "" ] ||
                [ "$(value "$data" KA_STAT_GAMES)" = 0 ] ||
                { echo "half a reset: $(row "$data"), $(finished_rows "$data") records"; return; }
            [ "$(finished_rows "$data")" = 0 ] && (($(value "$data" KA_TOTAL_SCORE) + 0 <= $(value "$data" KA_SCORE) + 0)) ||
                { echo "half a reset: $(row "$data"), $(finished_rows "$data") records"; return; }
        fi ;;
    esac
}

# check GAME DATA: consistent, then the next start resumes what is stored; prints "FAIL: …" or nothing.
check() {
    local game=$1 data=$2 problem mode=normal before after
    problem=$(consistent "$game" "$data")
    [ -z "$problem" ] || { echo "FAIL: $game: $problem"; return; }
    [ "$game" = daily ] && mode=daily
    before=$(row "$data" $mode)
    "$KA2048" --headless --data-dir "$data" --seed 11 --frame-size "$frame" --today "$today" \
        --script "resume-$mode.txt" --log "$data.log" >/dev/null 2>&1 || { echo "FAIL: $game: the next start failed"; return; }
    ! grep -q "damaged" "$data.log" || { echo "FAIL: $game: $(grep damaged "$data.log")"; return; }
    after=$(row "$data" $mode)
    local status=_KA_STATUS
    [ $mode = daily ] && status=KA_DAILY_GAME_STATUS
    if [ "$(value "$data" $status)" = 1 ] && [[ "$before" == *"${status}=1"* ]]; then
        [ "$after" = "$before" ] || { echo "FAIL: $game: stored $before, resumed $after"; return; }
    fi
    problem=$(consistent "$game" "$data")
    [ -z "$problem" ] || { echo "FAIL: $game: after the next start: $problem"; return; }
}

sweep() {
    local game=$1 n=$2 data="$work/$1-$2" status problem
    cp -r "$work/start-$game" "$data"
    KA_TEST_KILL_AFTER_COMMIT=$n "$KA2048" --headless --data-dir "$data" --seed 7 --frame-size "$frame" \
        --today "$today" --script "$game.txt" >/dev/null 2>&1 &
    wait $! 2>/dev/null
    status=$?
    if [ "$status" = 0 ]; then
        echo "done"
    elif [ "$status" != 137 ]; then
        echo "FAIL: $game at commit $n: exit $status"
    else
        problem=$(check "$game" "$data")
        echo "${problem:-killed}"
    fi
    rm -rf "$data" "$data.log"
}
export -f sweep check consistent row finished_rows value
export KA2048 work frame today

games=(level deck daily reset)
for game in "${games[@]}"; do
    cp -r "$work/start-$game" "$work/whole-$game"
    KA_TEST_KILL_AFTER_COMMIT=1000000 "$KA2048" --headless --data-dir "$work/whole-$game" --seed 7 \
        --frame-size "$frame" --today "$today" --script "$game.txt" --log "$work/whole-$game.log" >/dev/null 2>&1 &
done
wait
# Each run does what it is there for.
[ "$(value "$work/whole-level" KA_LV)" = 2 ] || fail "the chain gained no level"
[ "$(value "$work/whole-deck" KA_OWEN_THEMES)" = 1,1,1,0,0,0,0,0,0,0, ] || fail "the end unlocked no deck"
[ "$(value "$work/whole-daily" KA_DAILY_GAME_STATUS)" = 2 ] || fail "the daily game did not end"
[ "$(value "$work/whole-reset" KA_STAT_GAMES)" = 0 ] || fail "the reset kept the statistics"
kill_points "${games[@]}" | xargs -P "$jobs" -n 2 bash -c 'cd "$work" && sweep "$0" "$1"' > results.txt
for game in "${games[@]}"; do
    problem=$(check "$game" "$work/whole-$game")
    [ -z "$problem" ] || fail "$problem (not killed)"
done
failures=$(grep -c '^FAIL' results.txt || true)
if [ "$failures" != 0 ]; then
    grep '^FAIL' results.txt | head -n 20 >&2
    fail "$failures of the kill points failed"
fi
! grep -q '^done' results.txt || fail "a run made fewer commits than the same run unkilled"

# The review of the finished game, stepped and played, commits nothing: the store stays as the
# statistics screen alone leaves it.
printf '%s\n' "wait 0.2" "tap-node btnStats" "wait 0.5" "tap-node btnBack" "wait 0.5" > stats.txt
printf '%s\n' "wait 0.2" "tap-node btnStats" "wait 0.5" "tap-node btnReview" "wait 0.5" "tap-node rowGame1" "wait 1" "key right" "key right" \
    "key space" "wait 2" "key left" "key escape" "wait 0.8" > review.txt
for run in stats review; do
    cp -r "$work/whole-deck" "$run"
    KA_TEST_KILL_AFTER_COMMIT=1000000 play "$run" "$run.txt" --frame-size "$frame"
    sqlite3 "$run/settings.db" .dump > "$run.dump"
done
[ "$(commits review.log)" = "$(commits stats.log)" ] ||
    fail "the review made $(commits review.log) commits, the statistics screen alone $(commits stats.log)"
diff -q stats.dump review.dump >/dev/null || fail "the review changed the store: $(diff stats.dump review.dump | head)"
echo "ok: $(grep -c '^killed' results.txt) kill points"
