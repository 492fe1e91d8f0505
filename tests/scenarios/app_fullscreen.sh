#!/usr/bin/env bash
# Fullscreen in a real window on a virtual X display with a small window manager: F11 fills
# the screen and is remembered, the next start comes up filling it, Alt+Return goes back to
# the window, and --fullscreen fills it for one run without changing what is stored.
source "$(dirname "$0")/scenario_common.bash"
command -v xvfb-run >/dev/null || fail "xvfb-run is missing (scripts/install-deps)"
command -v evilwm >/dev/null || fail "evilwm is missing (scripts/install-deps)"
unset SDL_VIDEODRIVER # the real window driver, not the offscreen one of the headless tests

# windowed WANT SCRIPT [OPTIONS...]: one run in a window on an 800x600 screen managed by
# evilwm (with the X server's built-in font, all it needs); while the script runs, the
# window's size is read from the X server until it is WANT (or the run ends). Prints the size
# last read.
windowed() {
    local want=$1 script=$2
    shift 2
    rm -f run.log
    xvfb-run -a -s "-screen 0 800x600x24 -fp built-ins" bash -c '
        want=$1; shift
        evilwm -fn fixed >/dev/null 2>&1 &
        sleep 0.5
        "$@" >/dev/null 2>&1 &
        game=$!
        size=
        for _ in $(seq 60); do
            sleep 0.1
            size=$(xwininfo -name Ka2048 2>/dev/null | awk "/Width:/ {w=\$2} /Height:/ {h=\$2} END {if (w) print w \"x\" h}")
            [ "$size" != "$want" ] || break
        done
        echo "$size"
        wait $game' _ "$want" "$KA2048" --data-dir "$work/data" --log run.log --script "$script" "$@" ||
        fail "the windowed run of $script exited $?: $(tail -n 20 run.log 2>/dev/null)"
}
stored() { sqlite3 "$work/data/settings.db" "SELECT value FROM settings WHERE key='KA_SET_FULLSCREEN'"; }

printf 'sleep 0.5\nkey f11\nsleep 3\nquit\n' > f11.txt
printf 'sleep 3\nquit\n' > idle.txt
printf 'sleep 0.5\nkey alt+return\nsleep 3\nquit\n' > altreturn.txt

size=$(windowed 800x600 f11.txt)
[ "$size" = 800x600 ] || fail "after F11 the window is ${size:-of no size}, not the 800x600 screen"
[ "$(stored)" = 1 ] || fail "F11 was not stored (KA_SET_FULLSCREEN is '$(stored)')"

size=$(windowed 800x600 idle.txt)
[ "$size" = 800x600 ] || fail "the start after F11 shows a ${size:-sizeless} window, not the whole screen"

# The window the game opens on this screen: scaled down to fit, as app_window_fit checks.
fitted=$(sed -n 's/.*frame, window \([0-9]*x[0-9]*\),.*/\1/p' run.log)
[ -n "$fitted" ] || fail "no window line in the log: $(cat run.log)"
size=$(windowed "$fitted" altreturn.txt)
[ "$size" = "$fitted" ] || fail "after Alt+Return the window is ${size:-of no size}, not the ${fitted} window again"
[ "$(stored)" = 0 ] || fail "Alt+Return was not stored (KA_SET_FULLSCREEN is '$(stored)')"

size=$(windowed 800x600 idle.txt --fullscreen)
[ "$size" = 800x600 ] || fail "--fullscreen gave a ${size:-sizeless} window, not the whole screen"
[ "$(stored)" = 0 ] || fail "--fullscreen changed the stored setting to '$(stored)'"
echo "ok"
