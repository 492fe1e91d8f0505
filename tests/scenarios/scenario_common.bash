# Helpers shared by the end-to-end scenarios (sourced, not a test of its own): a scratch
# directory, runs of the binary, and reads and writes of the settings store with sqlite3.
set -euo pipefail
: "${KA2048:?path of the ka2048 binary}"
command -v sqlite3 >/dev/null || { echo "FAIL: the sqlite3 command is missing (scripts/install-deps)" >&2; exit 1; }

# KA_SCENARIO_KEEP=1 keeps the scratch directory (data directories, logs, scripts) to look at.
work=$(mktemp -d)
if [ -n "${KA_SCENARIO_KEEP:-}" ]; then
    trap 'echo "kept $work" >&2' EXIT
else
    trap 'rm -rf "$work"' EXIT
fi
cd "$work"

fail() { echo "FAIL: $*" >&2; exit 1; }

# play DATA_DIR SCRIPT_FILE [OPTIONS...]: one headless run with a fixed deal; its log goes to
# DATA_DIR.log. Any exit but 0 (a failed script, a crash) fails the scenario, and so does a log
# line about a resource or widget the screens could not have.
play() {
    local data=$1 script=$2 trouble
    shift 2
    "$KA2048" --headless --data-dir "$data" --seed 7 --script "$script" --log "$data.log" "$@" >/dev/null 2>&1 ||
        fail "run of $script exited $?; log: $(tail -n 20 "$data.log")"
    trouble=$(grep -Ei 'cannot|not found|missing|failed|widget "' "$data.log" || true)
    [ -z "$trouble" ] || fail "run of $script logged: $trouble"
}

# Script steps the scenarios share, written into a script's here-document with $(...).
# step_play: the menu's play button, and the first-start guide closed.
step_play() { printf '%s\n' "wait 0.3" "tap-node mBtnPlay" "wait 0.7" "tap-node mPanClose" "wait 0.3"; }
# step_place COLUMN DX: the current card dragged onto COLUMN, let go DX left of it (see
# drop_dx), and the time it takes to land.
step_place() { printf '%s\n' "drag-node mPanCurrent imgPlace$1 $2 0" "wait 0.5"; }
# step_pause: the pause button, which saves the game, and the pause screen come up.
step_pause() { printf '%s\n' "tap-node panBtnPause" "wait 0.3"; }
# place COLUMN SLOT: the card in hand dropped on the column's top card, which rests in SLOT
# (slot 1 lies on the column's anchor, each further slot 60 lower; slot 0 is the anchor too).
place() {
    local dy=$((${2} > 1 ? -60 * (${2} - 1) : 0))
    printf '%s\n' "drag-node mPanCurrent imgPlace$1 0 $dy 2" "wait 0.45"
}

# drop_dx FRAME: how far left of a column the finger lets go of a card: nowhere, since the
# dragged card stays under the finger on every layout.
drop_dx() { echo 0; }

# commits LOG: how many commits the settings store made in a run, from the line it logs as it
# closes (empty when the run did not end normally).
commits() { sed -n 's/^Settings store .*: \([0-9]*\) commits$/\1/p' "$1" | tail -n 1; }

# kill_points GAME...: "GAME N" a line for each commit N of GAME's whole run, whose log is
# $work/whole-GAME.log: every point a kill sweep stops a run of GAME at.
kill_points() {
    local game count n
    for game in "$@"; do
        count=$(commits "$work/whole-$game.log")
        echo "$game: $count commits" >&2
        [ -n "$count" ] || fail "the run of $game did not end normally: $(tail -n 5 "$work/whole-$game.log")"
        for ((n = 1; n <= count; n++)); do
            echo "$game $n"
        done
    done
}

# value DATA_DIR KEY: the stored value of KEY, empty when absent.
value() { sqlite3 "$1/settings.db" "SELECT value FROM settings WHERE key = '$2'"; }

# expect DATA_DIR KEY VALUE [WHAT]
expect() {
    local got
    got=$(value "$1" "$2")
    [ "$got" = "$3" ] || fail "${4:-$2}: stored $2 is '$got', expected '$3'"
}

# store DATA_DIR KEY VALUE...: writes pairs into a store, creating it as the game would; each
# VALUE is an SQL literal (a text in single quotes).
store() {
    local data=$1 sql="CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
    shift
    while [ $# -ge 2 ]; do
        sql+="INSERT OR REPLACE INTO settings VALUES('$1', $2);"
        shift 2
    done
    mkdir -p "$data"
    sqlite3 "$data/settings.db" "$sql"
}

# board_column KIND...: one column of a saved board, the base card then the given cards from
# slot 1 up, the rest of the eleven slots empty; every entry ends with a comma.
board_column() {
    local text="0," n=0 kind
    for kind in "$@"; do
        text+="$kind,"
        n=$((n + 1))
    done
    for (( ; n < 10; n++)); do text+="-1,"; done
    printf '%s' "$text"
}

# cards_in DATA_DIR: the saved board as one "column:kinds" word per column (slots 1 and up,
# empty slots left out), e.g. "0:1 1:2,3 2: 3:".
cards_in() {
    value "$1" KA_GAME_CARDS | awk -F, '{
        out = ""
        for (c = 0; c < 4; c++) {
            list = ""
            for (s = 1; s < 11; s++) { k = $(c * 11 + s + 1); if (k != -1) list = list (list == "" ? "" : ",") k }
            out = out (c ? " " : "") c ":" list
        }
        print out
    }'
}

# A saved board must be 44 entries with a base card at the foot of every column.
check_board_shape() {
    local text
    text=$(value "$1" KA_GAME_CARDS)
    [ "$(tr -cd , <<<"$text" | wc -c)" = 44 ] || fail "the saved board has not 44 entries: $text"
    [ "$(cut -d, -f1,12,23,34 <<<"$text")" = 0,0,0,0 ] || fail "a column lacks its base card: $text"
}

# shots PREFIX NAME...: each NAME.png must have been written; with KA_SCENARIO_SHOTS set to an
# absolute directory they are kept there as PREFIX-NAME.png to be looked at.
shots() {
    local prefix=$1 name
    shift
    for name in "$@"; do
        [ -s "$name.png" ] || fail "$prefix: no screenshot $name.png"
        if [ -n "${KA_SCENARIO_SHOTS:-}" ]; then
            mkdir -p "$KA_SCENARIO_SHOTS"
            cp "$name.png" "$KA_SCENARIO_SHOTS/$prefix-$name.png"
        fi
        rm "$name.png"
    done
}

# heard DATA_DIR SCRIPT_FILE [OPTIONS...]: play's run with speech on and no speech service
# (nobody listens; the game plays on silent and says so in the log), every sentence said kept
# in DATA_DIR.said, one a line (the test-only transcript).
heard() {
    local data=$1 script=$2
    shift 2
    KA_SPEECH_TRANSCRIPT="$data.said" SPEECHD_ADDRESS="unix_socket:$work/nobody.sock" SPEECHD_CMD=/bin/false \
        "$KA2048" --headless --data-dir "$data" --seed 7 --script "$script" --log "$data.log" --speech "$@" \
        >/dev/null 2>&1 || fail "run of $script exited $?; log: $(tail -n 20 "$data.log")"
    local trouble
    trouble=$(grep -v "Speech: no speech service" "$data.log" | grep -Ei 'cannot|not found|missing|failed|widget "' || true)
    [ -z "$trouble" ] || fail "run of $script logged: $trouble"
}

# said_in_order TRANSCRIPT PATTERN...: for each extended regular expression in turn, a line said
# after the one the previous pattern matched matches it.
said_in_order() {
    local said=$1 at=0 pattern line
    shift
    for pattern in "$@"; do
        line=$(tail -n +$((at + 1)) "$said" | grep -nE -m1 -- "$pattern" | cut -d: -f1 || true)
        [ -n "$line" ] ||
            fail "after line $at of $said nothing said matches /$pattern/; it said (cards and columns left out): $(grep -vE '^(Colu|Discard|Descart)| (on|na|en la) colu' "$said" | head -c 3000)"
        at=$((at + line))
    done
}
