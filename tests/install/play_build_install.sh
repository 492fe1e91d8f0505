#!/usr/bin/env bash
# cmake --install from a folder built as scripts/play builds it: the icons and manual pages the
# install rules copy are there, and the installed copy works.
set -euo pipefail
source "$(dirname "$0")/install_common.bash"
dir=$1
prefix=$work/prefix
cmake --install "$dir" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "cmake --install $dir: $(cat "$work/install.log")"
check_runs_from_elsewhere "$prefix/bin/ka2048"
check_desktop_files "$prefix/share" "$prefix/bin"
check_manuals "$prefix/share/man/man6" "$prefix/bin"
check_simulator "$prefix/bin/ka2048-sim"
echo ok
