#!/usr/bin/env bash
# By hand: the real mouse in a real window under Xvfb (xdotool) drags the card in hand to ten
# random points of a column's strip (from halfway to each neighbour, from the top of the board
# down to the danger line) and checks from settings.db that each release landed on that column.
# Usage: tools/window-mouse-drops.sh [BINARY] [FRAME] [WINDOWxSIZE]
#   FRAME 750x1334 (normal layout, the default) or 1080x2160 (tall); WINDOWxSIZE resizes the
#   window first (the picture is then letterboxed), e.g. 1200x1000.
set -uo pipefail
bin=${1:-build/ka2048} frame=${2:-750x1334} resize=${3:-}
if [ -z "${KA_IN_XVFB:-}" ]; then
    KA_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1700x24" "$0" "$bin" "$frame" "$resize"
fi
export SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data=$work/data
mkdir -p "$data"
column() { local t="0,"; for _ in $(seq 10); do t+="-1,"; done; printf '%s' "$t"; }
board="$(column)$(column)$(column)$(column)"
# A game in progress on an empty board, for a player past the tutorials.
sqlite3 "$data/settings.db" "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;
INSERT INTO settings VALUES('_KA_STATUS',1),('KA_LV',20),('KA_TOP_SCORE',1),('KA_TU_BACK',1),
('KA_TU_MERGED',1),('KA_TU_BOMB',1),('KA_GAME_CARDS','$board'),('KA_GAME_CURRENT_CARD',1),
('KA_GAME_NEXT_CARD',2),('KA_GAME_DROP',2),('KA_FOR_POP',3);"
"$bin" --data-dir "$data" --frame-size "$frame" --seed 11 &
pid=$!
sleep 3
win=$(xdotool search --sync --name Ka2048 | head -1)
if [ -n "$resize" ]; then xdotool windowsize "$win" "${resize%x*}" "${resize#*x}"; sleep 1; fi
eval "$(xdotool getwindowgeometry --shell "$win")" # X Y WIDTH HEIGHT
fw=${frame%x*} fh=${frame#*x}
# Design units of the layout: the danger line, the board's top, the card in hand.
if python3 -c "import sys; sys.exit(0 if $fw / $fh < 0.52 else 1)"; then
    dh=1564 bottom=625 top=1315 home=310
else
    dh=1334 bottom=455 top=1145 home=200
fi
# The letterbox: the frame as large as the window allows, centred.
read -r ox oy sw sh < <(python3 -c "
s = min($WIDTH / $fw, $HEIGHT / $fh); sw, sh = round($fw * s), round($fh * s)
print(($WIDTH - sw) // 2, ($HEIGHT - sh) // 2, sw, sh)")
to_window() { python3 -c "print(round($X + $ox + $1 / 750 * $sw), round($Y + $oy + (1 - $2 / $dh) * $sh))"; }
# One word per column, "-" for an empty one.
cards() {
    sqlite3 "$data/settings.db" "SELECT value FROM settings WHERE key = 'KA_GAME_CARDS'" | awk -F, '{
        for (c = 0; c < 4; c++) { l = ""; for (s = 1; s < 11; s++) { k = $(c * 11 + s + 1); if (k != -1) l = l k "." }
                                   printf "%s ", (l == "" ? "-" : l) } }'
}
xdotool key --window "$win" Return # the menu's play
sleep 3
landed=0
for i in $(seq 10); do
    c=$((RANDOM % 4))
    px=$((105 + 180 * c - 85 + RANDOM % 171)) py=$((bottom + 5 + RANDOM % (top - bottom - 10)))
    read -r -a before < <(cards)
    read -r hx hy < <(to_window 332 "$home")
    read -r tx ty < <(to_window "$px" "$py")
    xdotool mousemove "$hx" "$hy"; sleep 0.2; xdotool mousedown 1; sleep 0.1
    for s in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $((hx + (tx - hx) * s / 8)) $((hy + (ty - hy) * s / 8)); sleep 0.03
    done
    sleep 0.1; xdotool mouseup 1; sleep 1.5
    read -r -a after < <(cards)
    result=landed
    for k in 0 1 2 3; do
        if { [ "$k" = "$c" ] && [ "${before[$k]}" = "${after[$k]}" ]; } ||
           { [ "$k" != "$c" ] && [ "${before[$k]}" != "${after[$k]}" ]; }; then
            result=MISSED
        fi
    done
    [ $result = landed ] && landed=$((landed + 1))
    echo "release $i: column $c at ($px, $py), window pixel ($tx, $ty): $result"
done
kill "$pid"; wait "$pid" 2>/dev/null
echo "$frame in a ${WIDTH}x${HEIGHT} window: $landed of 10 landed"
[ "$landed" = 10 ]
