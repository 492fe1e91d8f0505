#!/usr/bin/env bash
# A game's record from the play screen to the review: a saved game two moves from its end is
# played out, `--export-game 1 FILE` writes its record as JSON, and `ka2048-sim --review FILE`
# judges each of its moves. Then the export's and the review's errors, each with its message and
# exit code, and a data folder without a store stays without one.
source "$(dirname "$0")/scenario_common.bash"
: "${KA_SIM:?path of the ka2048-sim binary}"

# The board of the scenario of a game's end: a 4 into slot 10 of column 0 chains twice, the 32
# that follows fills slot 9 and the next card, a 2, fits nowhere.
board="$(board_column 7 8 7 8 7 8 7 3 2)$(board_column 7 8 7 8 7 8 7 9 8)"
board+="$(board_column 8 7 8 7 8 7 8 10 9)$(board_column 9 8 9 8 9 8 9 8 10)"
data="$work/data"
store "$data" _KA_STATUS 1 KA_GAME_CARDS "'$board'" KA_GAME_CURRENT_CARD 2 KA_GAME_NEXT_CARD 5 \
    KA_TOP_SCORE 1000 KA_TOTAL_SCORE 1000 KA_GAME_DROP 2
cat > end.txt <<SCRIPT
wait 0.3
tap-node mBtnPlay
wait 0.7
drag-node mPanCurrent imgPlace0 0 -540
wait 1.5
drag-node mPanCurrent imgPlace0 0 -480
wait 3.5
SCRIPT
play "$data" end.txt

"$KA2048" --export-game 1 game.json --data-dir "$data" > export.out 2>&1 || fail "the export exited $?: $(cat export.out)"
[ ! -s export.out ] || fail "the export said: $(cat export.out)"
summary=$(python3 -c '
import json, sys
r = json.load(open("game.json"))
print(r["version"], r["mode"], r["score"], r["start"]["resumed"], len(r["moves"]), len(r["cards"]))' ) ||
    fail "game.json is no record: $(head -c 300 game.json)"
[ "$summary" = "1 normal 400 True 2 4" ] || fail "the exported record: $summary (version mode score resumed moves cards)"
[ "$(cat game.json)" = "$(sqlite3 "$data/settings.db" 'SELECT record FROM games WHERE finished = 1')" ] ||
    fail "the export differs from the stored record"

"$KA_SIM" --review game.json > review.out 2>&1 || fail "the review exited $?: $(cat review.out)"
mapfile -t lines < review.out
[ "${#lines[@]}" = 3 ] || fail "the review printed ${#lines[@]} lines: $(cat review.out)"
[[ "${lines[0]}" =~ ^1\ column\ 0,\ hand\ 4:\ (best|good|mistake|big\ mistake) ]] || fail "its first line: ${lines[0]}"
[[ "${lines[1]}" =~ ^2\ column\ 0,\ hand\ 32: ]] || fail "its second line: ${lines[1]}"
[[ "${lines[2]}" =~ ^accuracy\ [0-9]+\ %,\ [0-2]\ big\ mistakes?$ ]] || fail "its summary: ${lines[2]}"

# export ARGS... : EXIT TEXT: the export's exit code and a part of what it says.
check_export() {
    local expected_code=$1 expected_text=$2 out code=0
    shift 2
    out=$("$KA2048" "$@" 2>&1) || code=$?
    [ "$code" = "$expected_code" ] || fail "ka2048 $*: exit $code, expected $expected_code: $out"
    [[ "$out" == *"$expected_text"* ]] || fail "ka2048 $*: said \"$out\", expected \"$expected_text\""
}
check_export 2 "N the finished game's number" --data-dir "$data" --export-game 0 x.json
check_export 2 "N the finished game's number" --data-dir "$data" --export-game one x.json
check_export 2 "--export-game" --data-dir "$data" --export-game 1
check_export 1 "no finished game 2 in $data (1 kept, 1 the latest)" --data-dir "$data" --export-game 2 x.json
check_export 1 "cannot write $work/missing/x.json" --data-dir "$data" --export-game 1 "$work/missing/x.json"
mkdir "$work/empty"
check_export 1 "no finished game 1 in $work/empty (none is kept)" --data-dir "$work/empty" --export-game 1 x.json
[ ! -e "$work/empty/settings.db" ] || fail "the export made a store in a folder without one"
[ ! -e x.json ] || fail "a failed export wrote x.json"

# review ARGS... : EXIT TEXT, the same for the simulator.
check_review() {
    local expected_code=$1 expected_text=$2 out code=0
    shift 2
    out=$("$KA_SIM" "$@" 2>&1) || code=$?
    [ "$code" = "$expected_code" ] || fail "ka2048-sim $*: exit $code, expected $expected_code: $out"
    [[ "$out" == *"$expected_text"* ]] || fail "ka2048-sim $*: said \"$out\", expected \"$expected_text\""
}
printf '{"version":1' > cut.json
python3 -c '
import json
r = json.load(open("game.json"))
r["moves"][0][0] = 3
json.dump(r, open("other.json", "w"))'
check_review 2 "--review: cannot read $work/none.json" --review "$work/none.json"
check_review 2 "--review: cut.json is no game record: not a JSON object" --review cut.json
check_review 2 "--review: other.json does not replay: move 1: column 3 is not a move there" --review other.json
check_review 2 "--review judges with the expectimax" --review game.json --policy greedy
echo "ok"
