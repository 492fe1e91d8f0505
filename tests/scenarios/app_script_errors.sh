#!/usr/bin/env bash
# A broken script stops the run with "script:LINE: message" and exit code 2; so do usage
# errors and a headless run with nothing to end it. A resource folder without the game's
# resources is one line naming it and exit code 1, before any window opens.
set -uo pipefail
: "${KA2048:?path of the ka2048 binary}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

# expect CODE TEXT ARGS...: the run exits with CODE and its stderr contains TEXT.
expect() {
    local code=$1 text=$2
    shift 2
    "$KA2048" "$@" 2> err.txt >/dev/null
    local got=$?
    [ "$got" = "$code" ] || fail "$* exited $got, not $code: $(cat err.txt)"
    grep -qF -- "$text" err.txt || fail "$* did not say '$text': $(cat err.txt)"
}

printf 'wait 0.1\n# comment\njump 1 2\n' > unknown.txt
printf 'tap 100 abc\n' > number.txt
printf 'wait 0.2\ntap-node mPan/noSuchButton\nquit\n' > path.txt
expect 2 'script:3: unknown command "jump"' --headless --data-dir data --script unknown.txt
expect 2 'script:1: bad number "abc"' --headless --data-dir data --script number.txt
expect 2 'script:2: no node matches "mPan/noSuchButton"' --headless --data-dir data --script path.txt
expect 2 'script: cannot read missing.txt' --headless --data-dir data --script missing.txt
expect 2 '--headless needs --script' --headless --data-dir data
expect 2 '--frame-size' --headless --frame-size 1080by2160 --script path.txt

# No display at all: the check comes before a window would be made.
mkdir empty-res
for res in /nonexistent "$work/empty-res"; do
    env -u DISPLAY -u WAYLAND_DISPLAY "$KA2048" --data-dir data --res "$res" 2> err.txt >/dev/null
    got=$?
    [ "$got" = 1 ] || fail "--res $res exited $got, not 1: $(cat err.txt)"
    [ "$(wc -l < err.txt)" = 1 ] || fail "--res $res said more than one line: $(cat err.txt)"
    grep -qF -- "$res" err.txt || fail "--res $res did not name the folder: $(cat err.txt)"
done
echo "ok"
