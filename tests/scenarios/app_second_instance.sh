#!/usr/bin/env bash
# One game per data folder: while a game runs on a folder, a second one started on it opens no
# window, prints one line naming the folder and the first one's process id, and exits 0 when
# started for a window (after a notice window in the device's language says the same), 1
# headless. The lock is close-on-exec and goes with its process, even
# a killed one.
source "$(dirname "$0")/scenario_common.bash"

data="$work/data"
printf '%s\n' "sleep 30" > long.txt
printf '%s\n' "wait 0.1" > short.txt

# start_holder: a headless game that holds the folder until it is killed; its pid in $holder.
start_holder() {
    "$KA2048" --headless --data-dir "$data" --script long.txt >/dev/null 2>&1 &
    holder=$!
    for _ in $(seq 100); do
        [ "$(cat "$data/ka2048.lock" 2>/dev/null)" = "$holder" ] && return 0
        sleep 0.1
    done
    fail "the first game never took the lock"
}

# Started for a window, the second game also says it in a notice window (SDL's message box,
# which goes through zenity where there is one): a stand-in zenity on the PATH keeps what it
# was asked to show.
mkdir -p bin
printf '%s\n' '#!/bin/sh' "printf '%s\\n' \"\$@\" > '$work/notice.txt'" > bin/zenity
chmod +x bin/zenity

start_holder
trap 'kill -9 "$holder" 2>/dev/null || true; rm -rf "$work"' EXIT
for mode in headless window window-pt; do
    args=(--data-dir "$data")
    expected=0
    if [ "$mode" = headless ]; then args+=(--headless --script short.txt); expected=1; fi
    language=en_GB.UTF-8
    [ "$mode" = window-pt ] && language=pt_BR.UTF-8
    code=0
    rm -f notice.txt
    # No display is needed: the second game stops before any window opens.
    DISPLAY= WAYLAND_DISPLAY= LC_ALL= LC_MESSAGES= LANG=$language PATH="$work/bin:$PATH" timeout 20 "$KA2048" \
        "${args[@]}" >out.txt 2>err.txt || code=$?
    [ "$code" = "$expected" ] || fail "second game ($mode) exited $code, expected $expected: $(cat err.txt)"
    [ "$(wc -l <err.txt)" = 1 ] && [ ! -s out.txt ] || fail "second game ($mode) printed: $(cat out.txt err.txt)"
    grep -q "already running on $data (process $holder)" err.txt || fail "second game ($mode) said: $(cat err.txt)"
    case $mode in
    headless) [ ! -e notice.txt ] || fail "a headless second game showed a notice: $(cat notice.txt)" ;;
    window)
        grep -qx Ka2048 notice.txt && grep -q "already running on this data folder ($data)" notice.txt ||
            fail "the second game's notice: $(cat notice.txt 2>/dev/null || echo none)" ;;
    window-pt)
        grep -q "já está aberto nesta pasta de dados ($data)" notice.txt ||
            fail "the second game's notice in Portuguese: $(cat notice.txt 2>/dev/null || echo none)" ;;
    esac
done

# The lock's descriptor is closed on exec (O_CLOEXEC, 02000000 in the octal flags).
fd=$(for f in /proc/"$holder"/fd/*; do [ "$(readlink "$f")" != "$data/ka2048.lock" ] || basename "$f"; done)
[ -n "$fd" ] || fail "the first game holds no descriptor on the lock file"
flags=$(awk '/^flags:/ {print $2}' /proc/"$holder"/fdinfo/"$fd")
(( (8#$flags & 8#2000000) != 0 )) || fail "the lock's descriptor is not close-on-exec (flags $flags)"

# A killed holder leaves the folder free, and so does one that ended.
kill -9 "$holder"
wait "$holder" 2>/dev/null || true
"$KA2048" --headless --data-dir "$data" --script short.txt >/dev/null 2>err.txt || fail "after a kill: $(cat err.txt)"
"$KA2048" --headless --data-dir "$data" --script short.txt >/dev/null 2>err.txt || fail "after an end: $(cat err.txt)"
echo "ok"
