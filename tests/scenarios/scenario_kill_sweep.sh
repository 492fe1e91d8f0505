#!/usr/bin/env bash
# Killed at any moment, a game comes back as it was stored. Every run of a few fixed games is
# killed with SIGKILL right after the store's N-th commit (KA_TEST_KILL_AFTER_COMMIT, a test
# hook of the settings store), for N = 1, 2, … up to the run's last commit: chains, a 2048
# clear, a bomb, a discard, an undo, a restart from the pause screen, a game over with the
# new game after it and a game ended by a merging card. After each kill the store must be whole and consistent (a board a game
# can hold, the score and total in step), and the next start must resume exactly that board
# and its counters, or start a new game with a fresh board when the last one was over; the
# running game's record, written in each move's transaction, must end on the stored board (the
# next start logs it as damaged otherwise).
#
# KA_SWEEP_JOBS=N sets how many runs go at once (default: the cores, at most 8).
# KA_SWEEP_SOAK=N (by hand) kills N runs at random moments instead, 0 to 0.25 s into a run (a
# whole game takes about 0.2 s headless), with the same checks: a kill may then fall inside
# SQLite's own writes too.
# The runs happen in a scratch folder: a relative KA2048 (by hand) is made absolute first.
[ -z "${KA2048:-}" ] || KA2048=$(realpath "$KA2048")
source "$(dirname "$0")/scenario_common.bash"

frame=150x267 # small frames draw quickly; the layout is the normal one
jobs=${KA_SWEEP_JOBS:-$(nproc)}
((jobs > 8)) && jobs=8

# A profile past the tutorials and far from its next level, so no dialog covers the board, with
# every counter the checks compare (the start's first commit, the owned decks' list that a
# profile without one gets, may come before any counter is written).
# The stored game has scored 500 already, so a score of 0 means a new game.
profile=(KA_LV 10 KA_TOP_SCORE 1000 KA_TOTAL_SCORE 1500 KA_SCORE 500 KA_UNDO 1 KA_GAME_DROP 2
    KA_EXP 0 KA_2048COUNT 0 KA_TU_BACK 1 KA_TU_MERGED 1 KA_TU_BOMB 1 _KA_STATUS 1)

start() { printf '%s\n' "wait 0.2" "tap-node mBtnPlay" "wait 0.6"; }
# climb FROM CARDS...: on a fresh board, each card onto the column given, aimed one slot lower
# than the last card there (a drop hits the top card within about two slots, so a merge on the
# way does not lose the column).
climb() {
    local -a height=(0 0 0 0)
    local c
    for c in "$@"; do
        place "$c" "${height[$c]}"
        height[$c]=$((height[$c] + 1))
    done
}

# Game "chains": two long chains, a discard, a plain card, an undo, then a restart from the
# pause screen and two cards of the new game.
chains_board="$(board_column 6 5 4 3 2 1)$(board_column 7 6 5 4 3 2)$(board_column 3)$(board_column 5 1)"
chains_script() {
    start
    place 0 6
    echo "wait 1.6"
    place 1 6
    echo "wait 1.6"
    printf '%s\n' "drag-node mPanCurrent panDrop 0 0 2" "wait 0.4"
    place 2 1
    printf '%s\n' "tap-node imgUndoBg" "wait 0.2"
    place 3 2
    printf '%s\n' "tap-node panBtnPause" "wait 0.3" "tap-node mBtnRestart" "wait 0.6"
    climb 0 1 2 3 0 1 2 3 0 1 2 3
}

# Game "clear": a 1024 on a 1024 makes a 2048 that clears its column; then a bomb.
clear_board="$(board_column 2 10)$(board_column 4 3 2 5 1)$(board_column)$(board_column 1)"
clear_script() {
    start
    place 0 2
    echo "wait 2.2"
    place 1 5
    echo "wait 1.4"
    place 2 0
    place 1 0
    place 2 1
    place 1 1
    place 2 2
    place 0 0
    place 0 1
    place 3 1
    place 3 2
    place 1 2
}

# Game "over": a chain on a full board, then the card that ends the game, the result screen
# and a new game from it (the board of the scenario of a game's end).
over_board="$(board_column 7 8 7 8 7 8 7 3 2)$(board_column 7 8 7 8 7 8 7 9 8)"
over_board+="$(board_column 8 7 8 7 8 7 8 10 9)$(board_column 9 8 9 8 9 8 9 8 10)"
over_script() {
    start
    place 0 9
    echo "wait 1.0"
    place 0 8
    printf '%s\n' "wait 3.3" "tap-node mBtnPlay" "wait 0.5"
    climb 0 2 1 3 0 2 1 3 0 2 1 3 0 2 1 3
}

# Game "ending": the card that ends the game merges: the move's save records the end with it,
# so a kill during the link that follows finds the game over, counted once. Then the result
# screen and a new game.
ending_board="$(board_column 7 8 7 8 7 8 7 8 2)$(board_column 7 8 7 8 7 8 7 9 8)"
ending_board+="$(board_column 8 7 8 7 8 7 8 10 9)$(board_column 9 8 9 8 9 8 9 8 10)"
ending_script() {
    start
    place 0 9
    printf '%s\n' "wait 3.6" "tap-node mBtnPlay" "wait 0.5"
    climb 0 2 1 3 0 2
}

# Game "ended": the last game is over but its board is still stored; the play button deals a
# new game, which must never bring that board back.
ended_script() {
    start
    climb 0 1 2 3 0 1 2 3 0 1 2 3 0 1 2 3 0 1 2 3 0 1
}

# Game "wild": a chain down a tall column, a wild card on a pair, undos spent on the way.
wild_board="$(board_column 1)$(board_column)$(board_column 8 7 6 5 4 3)$(board_column 3 2)"
wild_script() {
    start
    place 2 6
    echo "wait 1.8"
    place 3 2
    echo "wait 1.0"
    place 0 1
    printf '%s\n' "tap-node imgUndoBg" "wait 0.2"
    place 1 0
    printf '%s\n' "tap-node imgUndoBg" "wait 0.2"
    place 1 0
    place 0 1
    place 1 1
    place 1 2
    place 0 2
    place 1 3
    place 0 3
}

# Each game's stored start, copied for every run.
store "$work/start-chains" "${profile[@]}" KA_GAME_CARDS "'$chains_board'" KA_GAME_CURRENT_CARD 1 KA_GAME_NEXT_CARD 2
store "$work/start-clear" "${profile[@]}" KA_GAME_CARDS "'$clear_board'" KA_GAME_CURRENT_CARD 10 KA_GAME_NEXT_CARD 16
store "$work/start-over" "${profile[@]}" KA_GAME_CARDS "'$over_board'" KA_GAME_CURRENT_CARD 2 KA_GAME_NEXT_CARD 5
store "$work/start-ending" "${profile[@]}" KA_GAME_CARDS "'$ending_board'" KA_GAME_CURRENT_CARD 2 KA_GAME_NEXT_CARD 5
store "$work/start-ended" "${profile[@]}" _KA_STATUS 2 KA_GAME_CARDS "'$over_board'" KA_GAME_CURRENT_CARD 2 \
    KA_GAME_NEXT_CARD 5
store "$work/start-wild" "${profile[@]}" KA_UNDO 3 KA_GAME_CARDS "'$wild_board'" KA_GAME_CURRENT_CARD 3 \
    KA_GAME_NEXT_CARD 15
games=(chains clear over ending ended wild)
for game in "${games[@]}"; do
    "${game}_script" > "$game.txt"
done
printf '%s\n' "wait 0.2" "tap-node mBtnPlay" "wait 0.6" "tap-node panBtnPause" "wait 0.2" > resume.txt

# row DIR: the stored values the checks compare, one line.
row() {
    sqlite3 "$1/settings.db" "SELECT group_concat(key || '=' || value, ' ') FROM (SELECT key, value FROM settings
        WHERE key IN ('_KA_STATUS','KA_GAME_CARDS','KA_GAME_CURRENT_CARD','KA_GAME_NEXT_CARD','KA_SCORE',
        'KA_TOP_SCORE','KA_TOTAL_SCORE','KA_EXP','KA_LV','KA_UNDO','KA_GAME_DROP','KA_2048COUNT') ORDER BY key)"
}

# A resting board: 44 entries, a base card at the foot of each column, kinds a card can have
# with no gap below, and no equal pair on top (it would have merged).
board_ok() {
    awk -F, '{
        if (NF != 45) exit 1
        for (c = 0; c < 4; c++) {
            if ($(c * 11 + 1) != 0) exit 1
            top = 0
            for (s = 1; s < 11; s++) {
                k = $(c * 11 + s + 1)
                if (k == -1) continue
                if (k < 1 || k > 10 || $(c * 11 + s) == -1) exit 1
                top = s
            }
            if (top >= 2 && $(c * 11 + top + 1) == $(c * 11 + top)) exit 1
        }
    }' <<<"$1"
}

# stuck BOARD CURRENT: true when no card can go anywhere (every column full, none of their top
# cards the one in hand, which is no wild card or bomb): a game that is over.
stuck() {
    awk -F, -v current="$2" '{
        if (current == 15 || current == 16) exit 1
        for (c = 0; c < 4; c++) {
            top = 0
            for (s = 1; s < 11; s++) if ($(c * 11 + s + 1) != -1) top = s
            if (top < 9 || $(c * 11 + top + 1) == current) exit 1
        }
    }' <<<"$1"
}

# check_stored WHAT DATA: the checks of a store a run left, killed or not, then the next start
# on it; prints "FAIL: WHAT: …" or nothing.
check_stored() {
    local what=$1 data=$2 cards playing total score top before after pops finished counted
    [ "$(sqlite3 "$data/settings.db" 'PRAGMA integrity_check')" = ok ] || { echo "FAIL: $what: the store is damaged"; return; }
    cards=$(value "$data" KA_GAME_CARDS)
    playing=$(value "$data" _KA_STATUS)
    total=$(value "$data" KA_TOTAL_SCORE)
    score=$(value "$data" KA_SCORE)
    top=$(value "$data" KA_TOP_SCORE)
    # The profile starts with a total 1000 above the score; within a game both grow together, a
    # new game sets the score back to 0.
    ((total - score >= 1000 && top >= score)) || { echo "FAIL: $what: score $score, total $total, top $top"; return; }
    # A finished game is counted by the profile and the statistics in the same transaction.
    finished=$(value "$data" _KA_PLAYTIME)
    counted=$(value "$data" KA_STAT_GAMES)
    [ "${finished:-0}" = "${counted:-0}" ] ||
        { echo "FAIL: $what: ${finished:-0} games finished, ${counted:-0} in the statistics"; return; }
    if [ "$playing" = 1 ]; then
        board_ok "$cards" || { echo "FAIL: $what: stored board $cards"; return; }
        ! stuck "$cards" "$(value "$data" KA_GAME_CURRENT_CARD)" ||
            { echo "FAIL: $what: a game without a move is stored as running: $cards"; return; }
        # A new game (score 0) stores its own board: the one of the game before never stays.
        [ "$score" != 0 ] || [ "$cards" != "$(value "$work/start-${what%%[ ,]*}" KA_GAME_CARDS)" ] ||
            { echo "FAIL: $what: the new game kept the board of the game before"; return; }
    fi
    before=$(row "$data")
    pops=$(value "$data" KA_FOR_POP)
    "$KA2048" --headless --data-dir "$data" --seed 11 --frame-size "$frame" --script resume.txt \
        --log "$data.log" >/dev/null 2>&1 || { echo "FAIL: $what: the next start failed"; return; }
    ! grep -q "damaged" "$data.log" || { echo "FAIL: $what: $(grep damaged "$data.log")"; return; }
    after=$(row "$data")
    [ "$(value "$data" _KA_PLAYTIME)" = "$finished" ] || { echo "FAIL: $what: the next start finished a game"; return; }
    if [ "$playing" = 1 ] && [ -n "$cards" ]; then
        # Resumed as stored: the pause right after stores the same board and counters.
        [ "$after" = "$before" ] || { echo "FAIL: $what: stored $before, resumed $after"; return; }
        [ "$(value "$data" KA_FOR_POP)" = "$pops" ] || { echo "FAIL: $what: a new game began"; return; }
    else
        # The last game was over: a new game with a fresh board, never the old one.
        [ "$(value "$data" KA_GAME_CARDS)" = "$(board_column)$(board_column)$(board_column)$(board_column)" ] ||
            { echo "FAIL: $what: after a finished game the board is $(value "$data" KA_GAME_CARDS)"; return; }
    fi
}

# sweep GAME N: one kill point; prints "killed", "done" (the run ended before its N-th commit)
# or "FAIL: …".
sweep() {
    local game=$1 n=$2 data="$work/$1-$2" status problem
    cp -r "$work/start-$game" "$data"
    # In the background, so that the shell does not report the kill.
    if [ -n "${KA_SWEEP_SOAK:-}" ]; then
        "$KA2048" --headless --data-dir "$data" --seed 7 --frame-size "$frame" --script "$game.txt" \
            >/dev/null 2>&1 &
        local runner=$!
        sleep "$(awk -v seed="$n" 'BEGIN { srand(seed); printf "%.3f", rand() * 0.25 }')"
        kill -KILL "$runner" 2>/dev/null
    else
        KA_TEST_KILL_AFTER_COMMIT=$n "$KA2048" --headless --data-dir "$data" --seed 7 --frame-size "$frame" \
            --script "$game.txt" >/dev/null 2>&1 &
    fi
    wait $! 2>/dev/null
    status=$?
    if [ "$status" = 0 ]; then
        echo "done"
    elif [ "$status" != 137 ]; then
        echo "FAIL: $game at commit $n: exit $status"
    else
        problem=$(check_stored "$game at commit $n" "$data")
        echo "${problem:-killed}"
    fi
    rm -rf "$data" "$data.log"
}
export -f sweep check_stored row board_ok stuck value board_column
export KA2048 work frame

# A run of each game that is not killed says how many commits it makes; each of them is a
# kill point.
for game in "${games[@]}"; do
    cp -r "$work/start-$game" "$work/whole-$game"
    KA_TEST_KILL_AFTER_COMMIT=1000000 "$KA2048" --headless --data-dir "$work/whole-$game" --seed 7 \
        --frame-size "$frame" --script "$game.txt" --log "$work/whole-$game.log" >/dev/null 2>&1 &
done
wait
if [ -n "${KA_SWEEP_SOAK:-}" ]; then
    for ((n = 1; n <= KA_SWEEP_SOAK; n++)); do
        echo "${games[n % ${#games[@]}]} $((RANDOM * 32768 + RANDOM))"
    done | xargs -P "$jobs" -n 2 bash -c 'cd "$work" && sweep "$0" "$1"' > results.txt
    grep '^FAIL' results.txt >&2 && fail "$(grep -c '^FAIL' results.txt) of $KA_SWEEP_SOAK soak runs failed"
    echo "ok: $(grep -c '^killed' results.txt) runs killed, $(grep -c '^done' results.txt) ended first"
    exit 0
fi
kill_points "${games[@]}" | xargs -P "$jobs" -n 2 bash -c 'cd "$work" && sweep "$0" "$1"' > results.txt

# The runs that were not killed: stored and resumed like the others.
for game in "${games[@]}"; do
    problem=$(check_stored "$game, not killed" "$work/whole-$game")
    [ -z "$problem" ] || fail "$problem"
done

failures=$(grep -c '^FAIL' results.txt || true)
killed=$(grep -c '^killed' results.txt || true)
if [ "$failures" != 0 ]; then
    grep '^FAIL' results.txt | head -n 20 >&2
    fail "$failures of the kill points failed"
fi
((killed >= 100)) || fail "only $killed kill points in the games (at least 100 wanted)"
! grep -q '^done' results.txt || fail "a run made fewer commits than the same run unkilled"
echo "ok: $killed kill points"
