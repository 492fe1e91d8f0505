#!/usr/bin/env bash
# Random input against the real binary: each seed's script (random_input.py) is played
# headless on a fresh data folder, then one seed in a window under Xvfb whose size changes
# while it plays. Any crash, sanitizer report (the sanitizer build stops on its first report),
# failed script or hang fails the run, naming the seed and the command that repeats it.
#
# Usage: tests/random/random_play.sh BINARY [SEED...]
#   default seeds: the fixed list below. KA_RANDOM_STEPS (default 1000) sets a script's length,
#   KA_RANDOM_JOBS (default 2) how many run at once, KA_RANDOM_WINDOW=0 leaves out the window.
#   For hours by hand: KA_RANDOM_SOAK=SECONDS plays fresh seeds until that much time has passed.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$(realpath "${1:?usage: random_play.sh BINARY [SEED...]}")
shift
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(1 2 3 5 8 13 34 55)
steps=${KA_RANDOM_STEPS:-1000}
jobs=${KA_RANDOM_JOBS:-2}
# A headless run takes a few seconds; one that takes this long has stopped making frames.
hang=${KA_RANDOM_HANG:-90}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy bin steps hang work here

# play_seed SEED: one headless run; prints "ok SEED SECONDS" or "FAIL SEED: why".
play_seed() {
    local seed=$1 dir="$work/$1" start code
    mkdir -p "$dir"
    python3 "$here/random_input.py" "$seed" "$steps" --shot "$dir/end.png" > "$dir/script.txt"
    start=$(date +%s.%N)
    timeout -k 5 "$hang" "$bin" --headless --data-dir "$dir/data" --seed "$seed" --frame-size 750x1334 \
        --script "$dir/script.txt" --log "$dir/log.txt" >"$dir/out.txt" 2>"$dir/err.txt"
    code=$?
    local took
    took=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }')
    if [ "$code" = 124 ] || [ "$code" = 137 ]; then
        echo "FAIL $seed: no end after ${hang} s (a hang)"
    elif [ "$code" != 0 ] || grep -q "runtime error:\|ERROR: AddressSanitizer\|ERROR: LeakSanitizer" "$dir/err.txt"; then
        echo "FAIL $seed: exit $code: $(grep -m1 -A3 'ERROR\|runtime error\|script:' "$dir/err.txt" | tr '\n' ' ' | cut -c1-400)"
    else
        # A tap on "yes" of "Leave the game?" ends a run before its script: fine, but worth a note.
        echo "ok $seed $took s$([ -e "$dir/end.png" ] || echo ", left early")"
        return 0
    fi
    echo "  repeat: python3 tests/random/random_input.py $seed $steps > s.txt && $bin --headless --seed $seed --frame-size 750x1334 --data-dir \$(mktemp -d) --script s.txt"
}
export -f play_seed

failed=0
began=$(date +%s)
if [ -n "${KA_RANDOM_SOAK:-}" ]; then
    n=$(( $(date +%s) % 1000000 * 1000 ))
    while (( $(date +%s) - began < KA_RANDOM_SOAK )); do
        printf '%s\n' $(seq "$n" $((n + jobs * 4 - 1))) | xargs -P "$jobs" -n 1 bash -c 'play_seed "$0"' | tee -a "$work/results.txt" | grep -A1 '^FAIL'
        n=$((n + jobs * 4))
        rm -rf "${work:?}"/[0-9]*
    done
    runs=$(grep -c '^ok\|^FAIL' "$work/results.txt")
    bad=$(grep -c '^FAIL' "$work/results.txt")
    echo "random input: $runs runs in $(( $(date +%s) - began )) s, $bad failed"
    [ "$bad" = 0 ]
    exit
fi
printf '%s\n' "${seeds[@]}" | xargs -P "$jobs" -n 1 bash -c 'play_seed "$0"' > "$work/results.txt"
cat "$work/results.txt"
grep -q '^FAIL' "$work/results.txt" && failed=1

# The window: the same kind of script, ended with quit, while the window is resized to random
# sizes (the picture letterboxed into each); the mouse commands arrive through the script.
if [ "${KA_RANDOM_WINDOW:-1}" != 0 ]; then
    if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null; then
        echo "FAIL window: xvfb-run and xdotool are needed (scripts/install-deps)"
        failed=1
    else
        seed=${seeds[0]}
        python3 "$here/random_input.py" "$seed" "${KA_RANDOM_WINDOW_STEPS:-40}" --quit > "$work/window.txt"
        cat > "$work/window.sh" <<'EOF'
"$bin" --data-dir "$work/window-data" --seed 1 --frame-size 750x1334 --zoom 0.5 --script "$work/window.txt" \
    --log "$work/window-log.txt" 2>"$work/window-err.txt" &
pid=$!
win=
for _ in $(seq 100); do
    win=$(xdotool search --name Ka2048 2>/dev/null | head -1)
    [ -n "$win" ] && break
    sleep 0.1
done
i=0
while kill -0 "$pid" 2>/dev/null; do
    if [ -n "$win" ]; then
        xdotool windowsize "$win" $((200 + (i * 337) % 1000)) $((200 + (i * 211) % 1300)) 2>/dev/null
    fi
    i=$((i + 1))
    sleep 0.7
done
wait "$pid"
EOF
        start=$(date +%s)
        timeout -k 5 "$hang" xvfb-run -a -s "-screen 0 1280x1600x24" bash "$work/window.sh"
        code=$?
        if [ "$code" != 0 ] || grep -q "runtime error:\|ERROR: AddressSanitizer\|ERROR: LeakSanitizer" "$work/window-err.txt"; then
            echo "FAIL window $seed: exit $code: $(grep -m1 -A3 'ERROR\|runtime error' "$work/window-err.txt" | tr '\n' ' ' | cut -c1-400)"
            failed=1
        else
            echo "ok window $seed $(( $(date +%s) - start ))"
        fi
    fi
fi
echo "random input: ${#seeds[@]} seeds headless$([ "${KA_RANDOM_WINDOW:-1}" = 0 ] || echo " and a window"), $(( $(date +%s) - began )) s"
exit $failed
