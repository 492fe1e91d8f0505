#!/usr/bin/env bash
# --record writes the session's touches as a script; replaying it runs cleanly.
set -euo pipefail
: "${KA2048:?path of the ka2048 binary}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

printf 'wait 0.5\ntap 375 600\nwait 0.25\ndrag 100 100 300 400 3\nwheel 375 600 -1.25\n' > session.txt
"$KA2048" --headless --data-dir data --script session.txt --record recorded.txt || fail "session exited $?"
[ "$(grep -c '^down ' recorded.txt)" = 2 ] || fail "expected 2 presses: $(cat recorded.txt)"
[ "$(grep -c '^move ' recorded.txt)" = 3 ] || fail "expected 3 moves: $(cat recorded.txt)"
grep -q '^up 300.0 400.0$' recorded.txt || fail "the drag's release is missing: $(cat recorded.txt)"
grep -q '^wheel 375.0 600.0 -1.2500$' recorded.txt || fail "the wheel's turn is missing: $(cat recorded.txt)"
grep -q '^wait 0.5000$' recorded.txt || fail "no wait before the first touch: $(cat recorded.txt)"
grep -q '^wait 0.2' recorded.txt || fail "no wait between the touches: $(cat recorded.txt)"

"$KA2048" --headless --data-dir data --script recorded.txt --record again.txt || fail "replay exited $?"
diff recorded.txt again.txt ||
    fail "the replay did not reproduce the session"
echo "ok"
