#!/usr/bin/env bash
# Builds DIR as scripts/play does, through scripts/play itself, with no display: --version
# opens no window, so it prints and ends. Both programs answer --version.
set -euo pipefail
: "${KA_SOURCE_DIR:?the source directory}" "${KA_VERSION:?the project version}"
fail() { echo "FAIL: $*" >&2; exit 1; }
dir=$1
out=$(env -u DISPLAY -u WAYLAND_DISPLAY BUILD_DIR="$dir" JOBS=2 bash "$KA_SOURCE_DIR/scripts/play" --version) ||
    fail "scripts/play --version exited $? without a display"
[ "$out" = "ka2048 $KA_VERSION" ] || fail "scripts/play --version printed \"$out\""
out=$("$dir/sim/ka2048-sim" --version) || fail "ka2048-sim --version exited $?"
[ "$out" = "ka2048-sim $KA_VERSION" ] || fail "ka2048-sim --version printed \"$out\""
if env -u DISPLAY -u WAYLAND_DISPLAY BUILD_DIR="$dir" bash "$KA_SOURCE_DIR/scripts/play" --zoom 1 2>"$dir/nodisplay.err"; then
    fail "scripts/play opened a game without a display"
fi
grep -q "no display" "$dir/nodisplay.err" || fail "no display, yet: $(cat "$dir/nodisplay.err")"
echo ok
