#!/usr/bin/env bash
# Headless runs of the binary: a script's screenshot is a PNG of the frame size, the run ends
# with the script (exit 0), and a tall frame gets the tall layout.
set -euo pipefail
: "${KA2048:?path of the ka2048 binary}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Width and height from the PNG header (bytes 16-23, big-endian).
png_size() {
    local b
    read -r -a b < <(od -An -tu1 -j16 -N8 "$1")
    echo "$(( (b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3] ))x$(( (b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7] ))"
}
fail() { echo "FAIL: $*" >&2; exit 1; }

printf 'screenshot out.png\nquit\n' > shot.txt
"$KA2048" --headless --data-dir "$work/data" --script shot.txt || fail "screenshot run exited $?"
[ -f out.png ] || fail "no out.png"
[ "$(png_size out.png)" = 750x1334 ] || fail "out.png is $(png_size out.png), not 750x1334"
[ -d "$work/data" ] || fail "the data directory was not created"

# A script without quit ends the run too; time passes in fixed steps.
printf 'wait 1.5\nscreenshot tall.png\n' > tall.txt
"$KA2048" --headless --data-dir "$work/data" --frame-size 1080x2160 --log run.log --script tall.txt ||
    fail "tall run exited $?"
[ "$(png_size tall.png)" = 1080x2160 ] || fail "tall.png is $(png_size tall.png)"
grep -q "1080x2160 frame, headless" run.log || fail "the log file lacks the view line: $(cat run.log)"
# Where no GL can be had the software renderer draws the same frame.
SDL_VIDEODRIVER=dummy "$KA2048" --headless --data-dir "$work/data" --log soft.log --script shot.txt ||
    fail "software run exited $?"
[ "$(png_size out.png)" = 750x1334 ] || fail "software out.png is $(png_size out.png)"
grep -q "renderer software" soft.log || fail "the dummy driver did not use the software renderer: $(cat soft.log)"
echo "ok"
