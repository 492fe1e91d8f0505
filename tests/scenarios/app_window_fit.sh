#!/usr/bin/env bash
# The desktop window on a virtual X display: on a screen smaller than 750x1334 it is scaled
# down to fit with its shape kept, --zoom sets its size exactly, and a script's screenshot is
# still a PNG of the frame size whatever the window's size.
set -euo pipefail
: "${KA2048:?path of the ka2048 binary}"
command -v xvfb-run >/dev/null || { echo "FAIL: xvfb-run is missing (scripts/install-deps)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
unset SDL_VIDEODRIVER # the real window driver, not the offscreen one of the headless tests

printf 'wait 0.1\nscreenshot shot.png\nquit\n' > s.txt
# Runs the game in a window on an 800x600 screen; prints the window size from its log line.
window_size() {
    rm -f run.log
    xvfb-run -a -s "-screen 0 800x600x24" "$KA2048" --data-dir "$work/data" --log run.log --script s.txt "$@" \
        >/dev/null 2>&1 || fail "the windowed run $* exited $?: $(cat run.log 2>/dev/null)"
    sed -n 's/.*frame, window \([0-9]*x[0-9]*\),.*/\1/p' run.log
}

fitted=$(window_size)
[ -n "$fitted" ] || fail "no window line in the log: $(cat run.log)"
width=${fitted%x*}
height=${fitted#*x}
[ "$height" -le 600 ] && [ "$width" -le 800 ] || fail "a ${fitted} window does not fit an 800x600 screen"
# The frame's shape is kept (750 / 1334 within a pixel of rounding).
[ $(( (width * 1334 - height * 750) ** 2 )) -le $(( 1334 * 1334 )) ] || fail "a ${fitted} window is not 750:1334"
[ "$(od -An -tu1 -j16 -N8 shot.png | tr -s ' ')" = " 0 0 2 238 0 0 5 54" ] || fail "the screenshot is not 750x1334"

zoomed=$(window_size --zoom 0.25)
[ "$zoomed" = 188x334 ] || fail "--zoom 0.25 gave a ${zoomed} window, not 188x334"
echo "ok"
