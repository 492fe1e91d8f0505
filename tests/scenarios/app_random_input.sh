#!/usr/bin/env bash
# Random input in every build: two seeds of the generator's scripts (taps, drags, presses held
# across screen changes, keys, quick repeats, pauses) played headless; no crash, failed script or
# hang. The sanitizer stage of CI plays more seeds and a resized window (tests/random/).
source "$(dirname "$0")/scenario_common.bash"
KA_RANDOM_WINDOW=0 bash "$KA_SOURCE_DIR/tests/random/random_play.sh" "$KA2048" 4 7 || fail "random input failed"
echo "ok"
