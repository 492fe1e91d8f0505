#!/usr/bin/env bash
# A whole game by ear, with the keyboard only: a real Speech Dispatcher daemon on a socket of
# the scenario's own takes what the game says (--speech; KA_SPEECH_TRANSCRIPT keeps a copy of
# every sentence said), Left and Right walk the column cursor, Return places there (or presses
# a dialog's default button), Shift+1, b and s ask about the board. Then the same game without
# the daemon: it plays on and the log tells why.
source "$(dirname "$0")/scenario_common.bash"
command -v speech-dispatcher >/dev/null || fail "speech-dispatcher is missing (scripts/install-deps test)"

mkdir -p sd/conf sd/log
printf '%s\n' "LogLevel 3" "LogDir \"$work/sd/log\"" 'AudioOutputMethod "libao"' \
    'AddModule "dummy" "sd_dummy" ""' "DefaultModule dummy" > sd/conf/speechd.conf
speech-dispatcher --run-single --communication-method unix_socket --socket-path "$work/sd/sock" \
    --config-dir "$work/sd/conf" --pid-file "$work/sd/pid" --timeout 0 >sd/out.txt 2>&1 &
daemon=$!
trap 'kill $daemon 2>/dev/null || true; wait $daemon 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -S sd/sock ] && break; sleep 0.05; done
[ -S sd/sock ] || fail "the speech daemon made no socket: $(cat sd/out.txt)"

{
    printf '%s\n' "wait 1.2" "key return" "wait 1" "key return" "wait 0.5"
    printf '%s\n' "key shift+1" "key b" "key s" "wait 0.1"
    for _ in $(seq 300); do printf '%s\n' "key right" "key return" "wait 0.5"; done
    printf '%s\n' "wait 4" "screenshot after.png"
} > ear.txt
KA_SPEECH_TRANSCRIPT="$work/said.txt" SPEECHD_ADDRESS="unix_socket:$work/sd/sock" play "$work/data" ear.txt --speech
[ "$(value "$work/data" KA_FOR_POP)" -ge 2 ] || fail "the cursor keys played no whole game"
[ -z "$(value "$work/data" KA_SET_SPEECH)" ] || fail "--speech changed the stored setting"
for said in "^Menu$" "^Game\. In hand [0-9]*, next " "^Column 1: " "^Column 1: .*\. Column 4: " \
    "^Score [0-9,]*; discards left: 2; undos: 0$" "on column [1-4]; .*score [0-9,]*\. In hand " \
    "chain of [0-9]*, [0-9,]* points" "discarded; discards left: 1" "^Discard; discards left: " \
    "^Game over, score [0-9,]*$"; do
    grep -qE "$said" said.txt || fail "the game never said /$said/; it said: $(head -c 2000 said.txt)"
done
grep -q "Speech: connected" "$work/data.log" || fail "no connection to the daemon in the log"

kill $daemon
wait $daemon 2>/dev/null || true
SPEECHD_ADDRESS="unix_socket:$work/sd/sock" SPEECHD_CMD=/bin/false "$KA2048" --headless --data-dir "$work/quiet" --seed 7 --script ear.txt --log quiet.log --speech >/dev/null 2>&1 ||
    fail "without the daemon the game exited $?: $(tail -n 5 quiet.log)"
grep -q "Speech: no speech service" quiet.log || fail "the log does not say the speech service is missing"
[ "$(value "$work/quiet" KA_FOR_POP)" -ge 2 ] || fail "without the daemon the game did not play on"
echo "ok"
