#!/usr/bin/env bash
# The game against a local game server, end to end: `ka2048 --server URL` fetches the
# configuration, the more-games list and the picture archive on its first start; the cached
# configuration keeps the promotion switched on for the next starts, and the fifth call of the
# start-up promotion opens the more-games layer, which shows the unpacked pictures. A touch on a
# game opens its link; the close button removes the layer.
#
# Set KA_NET_SHOT=FILE to keep the screenshot of the layer.
set -euo pipefail
: "${KA2048:?path of the ka2048 binary}"
: "${KA_FILE_SERVER:?path of the ka_file_server binary}"
: "${KA_SOURCE_DIR:?source root}"
here="$KA_SOURCE_DIR/tests/net/e2e"
work=$(mktemp -d)
server_pid=""
cleanup() {
    if [ -n "$server_pid" ]; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The server's files: the configuration and list replies, and the archive of three pictures in
# a folder (made by Debian's zip, so the folder has an entry of its own).
mkdir -p "$work/www/f12" "$work/www/download" "$work/pics/games" "$work/data"
for svg in "$here"/games/*.svg; do
    rsvg-convert -f png -o "$work/pics/games/$(basename "${svg%.svg}").png" "$svg"
done
(cd "$work/pics" && zip -q -r "$work/www/download/a002.zip" games)
printf 'praise=1&mg=1&mgv=1&mc=a002' > "$work/www/f12/gameInfo"
printf '%s' 'g1@games/tile_garden.png@https://games.example/tile-garden#' \
    'g2@games/comet_sort.png@https://games.example/comet-sort#' \
    'g3@games/honey_words.png@https://games.example/honey-words#' > "$work/www/f12/mgInfo"

"$KA_FILE_SERVER" "$work/www" "$work/port" "$work/requests.log" 2> "$work/server.err" &
server_pid=$!
for _ in $(seq 100); do
    [ -s "$work/port" ] && break
    kill -0 "$server_pid" 2>/dev/null || fail "the file server ended: $(cat "$work/server.err")"
    sleep 0.05
done
[ -s "$work/port" ] || fail "the file server did not start"
url="http://127.0.0.1:$(cat "$work/port")"

run() { # run LOG SCRIPT-LINES...: one start of the game on the shared data directory
    local log=$1
    shift
    printf '%s\n' "$@" > "$work/script.txt"
    "$KA2048" --headless --data-dir "$work/data" --seed 7 --server "$url" --log "$work/$log" \
        --script "$work/script.txt"
}

# First start: headless frames run far faster than the clock, so the script sleeps (real time)
# to leave the replies time to arrive.
run start1.log 'sleep 6' 'quit' || fail "first start exited $?"
expected=$(printf '%s\n' 'POST /f12/gameInfo p1=3&ga=f1&ver=2' 'POST /f12/mgInfo ga=f1&ver=2&mc=a002' \
    'POST /download/a002.zip ')
[ "$(cat "$work/requests.log")" = "$expected" ] ||
    fail "the first start sent: $(cat "$work/requests.log")"
grep -q "mgFile compeled" "$work/start1.log" || fail "the archive reply was not handled: $(cat "$work/start1.log")"
# With --data-dir the download sits in the data folder's own cache folder, beside the store.
mg=$work/data/cache/more-games
[ -f "$mg/mg.zip" ] || fail "no mg.zip in $mg"
[ ! -e "$work/data/mg.zip" ] || fail "mg.zip in the data folder itself"
for png in "$work"/pics/games/*.png; do
    cmp -s "$png" "$mg/games/$(basename "$png")" || fail "games/$(basename "$png") was not unpacked"
done

# Later starts within the 300-second window send nothing and apply the cached reply. The
# promotion opens on the fifth counted start: the fifth launch, or the sixth when the first
# reply came only after the first start's promotion call (which then did not count).
# Each start looks for the layer's list (line 3 of the script); when it is there, it touches
# the middle game, closes the layer, and looks for the list again (line 6), which must be gone.
shown=""
for launch in 2 3 4 5 6; do
    status=0
    run "start$launch.log" 'wait 2' "screenshot $work/layer.png" 'tap-node mScContent' \
        'wait 0.5' 'tap-node mBtnClose' 'tap-node mScContent' 2> "$work/err.txt" || status=$?
    if grep -q 'script:3: no node matches "mScContent"' "$work/err.txt"; then
        continue
    fi
    grep -q 'script:6: no node matches "mScContent"' "$work/err.txt" ||
        fail "start $launch: the layer did not close, or the run failed (exit $status): $(cat "$work/err.txt")"
    shown=$launch
    break
done
[ -n "$shown" ] || fail "the more-games layer never opened"
[ "$shown" -ge 5 ] || fail "the more-games layer opened on start $shown, before the fifth counted start"
[ "$(wc -l < "$work/requests.log")" -eq 3 ] || fail "later starts sent requests: $(cat "$work/requests.log")"
log="$work/start$shown.log"
for png in tile_garden comet_sort honey_words; do
    grep -q "MgLayer: showing $mg/games/$png.png" "$log" || fail "games/$png.png was not shown: $(cat "$log")"
done
# The middle of the list is the second game.
grep -q "MgLayer: opening https://games.example/comet-sort" "$log" || fail "a touch on a game did not open its link: $(cat "$log")"
if grep -q "is not inside the data folder\|is missing\|not shown\|cannot load picture\|picture not found" "$log"; then
    fail "the layer reported a problem: $(cat "$log")"
fi
[ -f "$work/layer.png" ] || fail "no screenshot of the layer"
if [ -n "${KA_NET_SHOT:-}" ]; then
    cp "$work/layer.png" "$KA_NET_SHOT"
fi
echo "ok: the promotion opened on start $shown"
