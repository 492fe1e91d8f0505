#!/usr/bin/env bash
# cpack -G DEB: the package's fields and files, lintian on it, and the unpacked copy run from
# another directory. Nothing is installed on the machine.
set -euo pipefail
source "$(dirname "$0")/install_common.bash"

(cd "$KA_BUILD_DIR" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1 || fail "cpack: $(cat "$work/cpack.log")"
deb=$(ls "$work"/out/*.deb)
[ "$(basename "$deb")" = "ka2048_${KA_VERSION}_$(dpkg --print-architecture).deb" ] || fail "package file $deb"

info=$(dpkg-deb -I "$deb")
field() { sed -n "s/^ $1: //p" <<<"$info"; }
[ "$(field Package)" = ka2048 ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$KA_VERSION" ] || fail "Version: $(field Version)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
[[ "$(field Maintainer)" =~ ^The\ Ka2048\ developers\ \<.+@.+\>$ ]] || fail "Maintainer: $(field Maintainer)"
depends=$(field Depends)
for lib in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsqlite3-0 libcurl4 fonts-dejavu-core; do
    grep -q "\b$lib\b" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

listing=$(dpkg-deb -c "$deb")
for path in usr/games/ka2048 usr/games/ka2048-sim usr/share/applications/org.ka2048.Ka2048.desktop \
    usr/share/metainfo/org.ka2048.Ka2048.metainfo.xml usr/share/man/man6/ka2048.6.gz \
    usr/share/icons/hicolor/512x512/apps/org.ka2048.Ka2048.png usr/share/doc/ka2048/copyright \
    usr/share/doc/ka2048/changelog.gz usr/share/ka2048/res/csb/menu.csb; do
    grep -q " \./$path\( \|$\)" <<<"$listing" || fail "the package lacks /$path"
done

lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || fail "lintian reports errors: $(cat "$work/lintian.log")"

root=$work/root
dpkg-deb -x "$deb" "$root"
# The fonts are links into the font package the package depends on: they resolve on a system
# that has it, and that package is in Depends.
for font in "$root"/usr/share/ka2048/res/fonts/*.ttf; do
    target=$(realpath -m "/usr/share/ka2048/res/fonts/$(readlink "$font")")
    owner=$(dpkg -S "$target" 2>/dev/null | cut -d: -f1) || fail "no package ships $target"
    grep -q "\b$owner\b" <<<"$depends" || fail "$target comes from $owner, which Depends lacks"
done
# The unpacked tree stands in for /usr; its fonts come from the machine, as the dependency would.
ln -s /usr/share/fonts "$root/usr/share/fonts"
check_runs_from_elsewhere "$root/usr/games/ka2048"
check_desktop_files "$root/usr/share" "$root/usr/games"
check_manuals "$root/usr/share/man/man6" "$root/usr/games"
check_simulator "$root/usr/games/ka2048-sim"
echo ok
