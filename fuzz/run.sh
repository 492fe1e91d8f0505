#!/usr/bin/env bash
# Runs every fuzz target for a bounded time, all in parallel, and lists what they found.
#   fuzz/run.sh [BUILD_DIR] [SECONDS] [TARGET...]     (defaults: build-fuzz, 120, all)
# New corpus entries and findings go to BUILD_DIR/fuzz-work/<target>/; the committed seeds in
# fuzz/corpus/<target>/ are only read. The engine log is silenced (-close_fd_mask=2); sanitizer
# reports still come through. Replay one input with its log: BUILD_DIR/fuzz/fuzz_<target> FILE
set -uo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="$(realpath "${1:-$here/../build-fuzz}")"
seconds="${2:-120}"
shift $(( $# < 2 ? $# : 2 ))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for bin in "$build"/fuzz/fuzz_*; do
        [ -x "$bin" ] && targets+=("$(basename "$bin" | sed 's/^fuzz_//')")
    done
fi
if [ ${#targets[@]} -eq 0 ]; then
    echo "run.sh: no fuzz targets in $build/fuzz (configure with -DKA_FUZZ=ON and build the 'fuzzers' target)" >&2
    exit 2
fi
for t in "${targets[@]}"; do
    if [ ! -x "$build/fuzz/fuzz_$t" ]; then
        echo "run.sh: no target fuzz_$t in $build/fuzz" >&2
        exit 2
    fi
done

export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen
pids=()
for t in "${targets[@]}"; do
    work="$build/fuzz-work/$t"
    mkdir -p "$work/corpus" "$work/artifacts"
    dict=()
    [ -f "$here/dict/$t.dict" ] && dict=("-dict=$here/dict/$t.dict")
    "$build/fuzz/fuzz_$t" "$work/corpus" "$here/corpus/$t" "${dict[@]}" \
        -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -close_fd_mask=2 \
        -artifact_prefix="$work/artifacts/" -print_final_stats=1 >"$work/fuzz.log" 2>&1 &
    pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || status=1
    t="${targets[$i]}"
    found=$(find "$build/fuzz-work/$t/artifacts" -type f | wc -l)
    echo "fuzz_$t: $(grep -o 'stat::number_of_executed_units: [0-9]*' "$build/fuzz-work/$t/fuzz.log" | awk '{print $2}') runs, $found finding(s)"
done
exit $status
