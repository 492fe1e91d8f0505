#!/usr/bin/env bash
# A data directory that cannot keep the store never stops the game: a regular file in its
# place, and a read-only folder (run as an unprivileged user when the test runs as root) play
# on in memory with one log line and the menu's notice; the read-only store's values are
# loaded. A 1-byte settings.db is moved aside and a fresh store replaces it.
source "$(dirname "$0")/scenario_common.bash"

# The notice must be on the menu (tap-node fails the run when no node has the name).
cat > notice.txt <<EOF2
wait 0.5
tap-node txtStoreNotice
screenshot notice.png
EOF2

# run DATA_DIR LOG [PREFIX...]: one headless run of notice.txt; fails unless it exits 0.
run() {
    local data=$1 log=$2
    shift 2
    "$@" "$KA2048" --headless --data-dir "$data" --seed 7 --script notice.txt --log "$log" >/dev/null 2>&1 ||
        fail "the run on $data exited $?: $(tail -n 5 "$log")"
}

printf 'not a folder' > datafile
run "$work/datafile" datafile.log
[ "$(grep -c "progress cannot be saved" datafile.log)" = 1 ] || fail "not said once: $(cat datafile.log)"
grep -q "datafile (it is not a folder)" datafile.log || fail "the reason is missing: $(cat datafile.log)"
[ "$(cat datafile)" = "not a folder" ] || fail "the file in the data directory's place was changed"
shots unusable-file notice

# A read-only folder with a store in it: its values are read, nothing is written.
store "$work/readonly" KA_TOP_SCORE 4321 KA_LV 3
sqlite3 "$work/readonly/settings.db" "PRAGMA journal_mode=WAL" >/dev/null
before=$(sha256sum "$work/readonly/settings.db")
chmod 755 "$work"
chmod 444 "$work/readonly/settings.db"
chmod 555 "$work/readonly"
as=()
if [ "$(id -u)" = 0 ]; then
    command -v setpriv >/dev/null || fail "setpriv (util-linux) is missing"
    as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    touch readonly.log notice.png && chmod 666 readonly.log notice.png
    chmod 777 "$work"
    # The build may lie below a folder only root can enter (a clone in mktemp -d): the
    # unprivileged run gets a copy of the binary with its resources beside it.
    mkdir "$work/unprivileged"
    cp -r "$KA2048" "$(dirname "$KA2048")/res" "$work/unprivileged/"
    chmod -R a+rX "$work/unprivileged"
    KA2048="$work/unprivileged/$(basename "$KA2048")"
fi
run "$work/readonly" "$work/readonly.log" "${as[@]}"
chmod 755 "$work/readonly"
grep -q "progress cannot be saved in $work/readonly" readonly.log || fail "no notice line: $(cat readonly.log)"
grep -q "read the values of" readonly.log || fail "the read-only store's values were not read: $(cat readonly.log)"
[ "$(sha256sum "$work/readonly/settings.db")" = "$before" ] || fail "the read-only store was changed"
shots unusable-readonly notice

# A 1-byte settings.db is no store: moved aside with one log line, a fresh store in its place,
# and the menu says where the damaged file went (the player finds a fresh profile otherwise).
mkdir "$work/tiny"
printf 'x' > "$work/tiny/settings.db"
cat > play.txt <<EOF2
wait 0.5
tap-node txtStoreNotice
screenshot notice.png
$(step_play)
EOF2
KA_SPEECH_TRANSCRIPT="$work/tiny.said" SPEECHD_ADDRESS="unix_socket:$work/nobody.sock" SPEECHD_CMD=/bin/false \
    "$KA2048" --headless --data-dir "$work/tiny" --seed 7 --script play.txt --log tiny.log --speech >/dev/null 2>&1 ||
    fail "the run with a 1-byte store exited $?"
said_in_order "$work/tiny.said" "^Menu\. Saved progress could not be read and was set aside as $work/tiny/settings.db.damaged"
[ "$(cat "$work/tiny/settings.db.damaged")" = x ] || fail "the 1-byte store was not moved aside"
grep -q "settings.db is damaged or foreign (not an SQLite database)" tiny.log || fail "no log line: $(cat tiny.log)"
expect "$work/tiny" _KA_STATUS 1 "the fresh store keeps the new game"
shots set-aside notice
echo "ok"
