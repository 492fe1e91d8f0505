#!/usr/bin/env bash
# The package of one commit built in two folders is the same file, byte for byte; its programs
# carry Debian's hardening, and lintian, pedantic and with its info tags, has nothing to say.
set -euo pipefail
source "$(dirname "$0")/install_common.bash"
debs=()
for dir in "$@"; do
    out=$work/$(basename "$dir")
    (cd "$dir" && cpack -G DEB -B "$out") >"$work/cpack.log" 2>&1 || fail "cpack in $dir: $(cat "$work/cpack.log")"
    debs+=("$(ls "$out"/*.deb)")
done
if ! cmp "${debs[0]}" "${debs[1]}"; then
    dpkg-deb -R "${debs[0]}" "$work/unpacked-a"
    dpkg-deb -R "${debs[1]}" "$work/unpacked-b"
    fail "the two packages differ: $(diff -r --brief "$work/unpacked-a" "$work/unpacked-b" | head -20)"
fi
# Every file of the package has the release's time, not the build's.
epoch=$(date -u -d "$(sed -n 's/^ -- .*>  //p' "$KA_SOURCE_DIR/desktop/linux/changelog" | head -1)" +%Y-%m-%d)
stamps=$(dpkg-deb -c "${debs[0]}" | awk '{print $4}' | sort -u)
[ "$stamps" = "$epoch" ] || fail "the package's files are dated $stamps, not $epoch"

root=$work/root
dpkg-deb -x "${debs[0]}" "$root"
for program in "$root"/usr/games/*; do
    header=$(readelf -d -S -l -W "$program")
    grep -q "BIND_NOW" <<<"$header" || fail "$program is not bound at load (-z now)"
    grep -q "GNU_RELRO" <<<"$header" || fail "$program has no relro"
    ! grep -q " \.comment " <<<"$header" || fail "$program keeps its .comment section"
    grep -qE "__[a-z]+printf_chk@" <<<"$(readelf --dyn-syms -W "$program")" || fail "$program calls no fortified function"
done
lintian --allow-root --pedantic -I -E "${debs[0]}" >"$work/lintian.log" 2>&1 || fail "lintian failed: $(cat "$work/lintian.log")"
[ ! -s "$work/lintian.log" ] || fail "lintian has tags: $(cat "$work/lintian.log")"
echo ok
