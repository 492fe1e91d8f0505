# Shared by the install tests: checks of an installed copy of the game. Sourced, not run.
: "${KA_BUILD_DIR:?the build directory}"
: "${KA_VERSION:?the project version}"
export SDL_AUDIODRIVER=dummy

fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Width and height from the PNG header (bytes 16-23, big-endian).
png_size() {
    local b
    read -r -a b < <(od -An -tu1 -j16 -N8 "$1")
    echo "$(((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3]))x$(((b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7]))"
}

# A PNG of SIZE that decodes and shows a real screen: hundreds of colours, not one flat fill.
check_picture() {
    local file=$1 size=$2 colours
    [ -s "$file" ] || fail "no picture $file"
    [ "$(png_size "$file")" = "$size" ] || fail "$file is $(png_size "$file"), not $size"
    colours=$(pngtopnm "$file" | ppmhist -noheader | wc -l) || fail "$file does not decode"
    [ "$colours" -ge 100 ] || fail "$file has only $colours colours: not a drawn screen"
}

# BIN answers --version and --help with the project's version and, started from a directory
# that holds nothing of the game, finds its resources and draws the menu.
check_runs_from_elsewhere() {
    local bin=$1 out
    out=$("$bin" --version) || fail "$bin --version exited $?"
    [ "$out" = "ka2048 $KA_VERSION" ] || fail "--version printed \"$out\""
    "$bin" --help | grep -q "ka2048 $KA_VERSION" || fail "--help does not name the version"
    mkdir -p "$work/elsewhere"
    (
        cd "$work/elsewhere"
        printf 'wait 1\nscreenshot menu.png\n' >menu.txt
        "$bin" --headless --data-dir "$work/data" --log run.log --script menu.txt ||
            fail "the headless run exited $?: $(cat run.log)"
        if grep -E "not found|cannot|no res/" run.log; then
            fail "the installed copy misses resources (log above)"
        fi
        check_picture menu.png 750x1334
    )
}

# The desktop entry, the AppStream metadata and the icons of the tree under SHARE, which the
# programs in BIN_DIR come with.
check_desktop_files() {
    local share=$1 bin_dir=$2 id=org.ka2048.Ka2048 size exec icon font
    desktop-file-validate "$share/applications/$id.desktop" || fail "desktop-file-validate"
    appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
    grep -q "<release version=\"$KA_VERSION\"" "$share/metainfo/$id.metainfo.xml" ||
        fail "the metadata's latest release is not $KA_VERSION"
    check_translations "$share/applications/$id.desktop" "$share/metainfo/$id.metainfo.xml"
    exec=$(sed -n 's/^Exec=//p' "$share/applications/$id.desktop")
    [ -x "$bin_dir/${exec%% *}" ] || fail "Exec=$exec is not a program in $bin_dir"
    icon=$(sed -n 's/^Icon=//p' "$share/applications/$id.desktop")
    for size in 16 24 32 48 64 128 256 512; do
        [ "$(png_size "$share/icons/hicolor/${size}x$size/apps/$icon.png")" = "${size}x$size" ] ||
            fail "no ${size}x$size icon $icon.png"
    done
    [ -s "$share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon"
    [ -s "$share/doc/ka2048/copyright" ] || fail "no copyright file"
    grep -q "The Ka2048 developers" "$share/doc/ka2048/copyright" || fail "copyright names no holder"
    # Every font the game ships (as a link) is named in the copyright file, with its licence.
    for font in "$share"/ka2048/res/fonts/*; do
        grep -q "^Files:.*/$(basename "$font")\b" "$share/doc/ka2048/copyright" ||
            fail "the copyright file does not name $(basename "$font")"
    done
    zcat "$share/doc/ka2048/changelog.gz" | head -1 | grep -q "^ka2048 ($KA_VERSION)" ||
        fail "the changelog does not start with $KA_VERSION"
}

# The menu entry and the metadata speak the game's languages: each text of the entry in pt and
# es, not left in English, and the metadata's summary, paragraphs and keywords; the content
# rating names what the game has.
check_translations() {
    local desktop=$1 metainfo=$2 lang field english translated tag
    for lang in pt es; do
        for field in Name GenericName Comment Keywords; do
            english=$(sed -n "s/^$field=//p" "$desktop")
            translated=$(sed -n "s/^$field\[$lang\]=//p" "$desktop")
            [ -n "$translated" ] || fail "the desktop entry has no $field[$lang]"
            [ "$field" = Name ] || [ "$translated" != "$english" ] || fail "$field[$lang] is the English text"
        done
        for tag in name summary p li keyword; do
            grep -q "<$tag xml:lang=\"$lang\">" "$metainfo" || fail "the metadata has no <$tag> in $lang"
        done
    done
    for attribute in violence-cartoon money-purchasing money-gambling; do
        grep -q "<content_attribute id=\"$attribute\">none</content_attribute>" "$metainfo" ||
            fail "the content rating does not say $attribute none"
    done
}

# The manual page renders without a warning and documents every option --help lists, and the
# sections given after the program.
check_manual() {
    local page=$1 bin=$2 text option section
    shift 2
    text=$(MANWIDTH=100 man --warnings -l "$page" 2>"$work/man.err" | col -b) || fail "man -l $page"
    [ ! -s "$work/man.err" ] || fail "$page has warnings: $(cat "$work/man.err")"
    # A character help2man could not encode comes out as question marks.
    ! grep -qF '???' <<<"$text" || fail "$page has ??? where --help has text: $(grep -F '???' <<<"$text")"
    for option in $("$bin" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
        grep -qF -- "$option" <<<"$text" || fail "$page lacks $option"
    done
    for section in "$@"; do
        grep -q "^$section" <<<"$text" || fail "$page lacks a $section section"
    done
}

# Both programs' manuals under MAN_DIR, for the programs in BIN_DIR.
check_manuals() {
    local man_dir=$1 bin_dir=$2
    check_manual "$man_dir/ka2048.6.gz" "$bin_dir/ka2048" "EXIT STATUS" FILES SCRIPTS ENVIRONMENT
    check_manual "$man_dir/ka2048-sim.6.gz" "$bin_dir/ka2048-sim"
}

# The simulator installed beside the game plays a game.
check_simulator() {
    "$1" --games 2 --jobs 1 --seed 7 >"$work/sim.out" || fail "$1 exited $?: $(cat "$work/sim.out")"
}
