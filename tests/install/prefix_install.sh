#!/usr/bin/env bash
# cmake --install into a temporary prefix: the installed game runs from another directory, and
# its desktop entry, metadata, icons and manual page are what desktops and man expect.
set -euo pipefail
source "$(dirname "$0")/install_common.bash"

prefix=$work/prefix
cmake --install "$KA_BUILD_DIR" --prefix "$prefix" >"$work/install.log" || fail "cmake --install: $(cat "$work/install.log")"
for font in "$prefix"/share/ka2048/res/fonts/*.ttf; do
    [ -f "$font" ] || fail "the font link $font leads nowhere ($(readlink "$font"))"
done
check_runs_from_elsewhere "$prefix/bin/ka2048"
check_desktop_files "$prefix/share" "$prefix/bin"
appstreamcli validate-tree --no-net "$prefix" || fail "appstreamcli validate-tree"
check_manuals "$prefix/share/man/man6" "$prefix/bin"
check_simulator "$prefix/bin/ka2048-sim"

# The window's class is the desktop entry's StartupWMClass, so a desktop ties the running
# window to its entry and icon.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$prefix/share/applications/org.ka2048.Ka2048.desktop")
cat >"$work/window.bash" <<WINDOW
set -u
cd "$work/elsewhere"
printf 'wait 0.2\nscreenshot shown.png\n' >shown.txt
"$prefix/bin/ka2048" --data-dir "$work/data" --zoom 0.25 --script shown.txt >/dev/null 2>&1 &
game=\$!
for _ in \$(seq 100); do [ -s shown.png ] && break; sleep 0.1; done
for w in \$(xwininfo -root -children | grep -oE '^ +0x[0-9a-f]+' ); do
    xprop -id "\$w" WM_CLASS 2>/dev/null
done
kill "\$game"
wait "\$game" 2>/dev/null
true
WINDOW
# Xvfb servers started at the same moment by other tests may race for a display: try again.
classes=
for _ in 1 2 3; do
    classes=$(SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 800x600x24" bash "$work/window.bash") && [ -n "$classes" ] &&
        break
    sleep 1
done
grep -q "WM_CLASS(STRING) = \"$wm_class\", \"$wm_class\"" <<<"$classes" ||
    fail "no window of class $wm_class; the windows have: $classes"
echo ok
