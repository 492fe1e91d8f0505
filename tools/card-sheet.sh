#!/bin/sh
# Builds the card sheet tool and writes every card face (17 kinds x 10 themes, with and without an undo item) to one PNG: tools/card-sheet.sh [OUT.png] [BUILD_DIR]
set -e; root=$(cd "$(dirname "$0")/.." && pwd); build=${2:-$root/build}; out=${1:-$build/card_sheet.png}; cmake -S "$root" -B "$build" >/dev/null && cmake --build "$build" -j6 --target card_sheet >/dev/null && SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen "$build/tools/card_sheet" "$out"
