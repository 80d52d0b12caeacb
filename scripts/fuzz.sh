#!/usr/bin/env bash
# Runs the libFuzzer targets for longer than CI does (which gives each a few seconds):
#   scripts/fuzz.sh [SECONDS] [TARGET ...]     (default: 600 s, every target; JOBS=3 at once)
# Builds the "fuzz" preset (clang 14 with AddressSanitizer and UndefinedBehaviorSanitizer) first.
# Each target goes on after a fault; every input that found one is left in
# build/fuzz/fuzz-artifacts/<target>/. Once the fault is mended, copy the input to
# tests/data/fuzz/<target>/, where the normal suite reads it again on every run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
if [ $# -gt 0 ]; then shift; fi
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(level catalogue economy profile locale replay guide); fi
jobs=${JOBS:-3}

./scripts/setup.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" >/dev/null

run() {
    local t=$1 dir=build/fuzz
    mkdir -p "$dir/fuzz-corpus/$t" "$dir/fuzz-artifacts/$t" "tests/data/fuzz/$t"
    # One worker process that is started again after a fault, so one fault does not end the run.
    "$dir/tests/fuzz/fuzz_$t" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
        -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
        -artifact_prefix="$dir/fuzz-artifacts/$t/" \
        "$dir/fuzz-corpus/$t" "$dir/fuzz-seeds/$t" "tests/data/fuzz/$t" >"$dir/fuzz-$t.log" 2>&1 || true
    local runs faults
    runs=$(grep -o 'exec/s: [0-9]*\|#[0-9]*:' "$dir/fuzz-$t.log" | grep -o '#[0-9]*' | tail -1 | tr -d '#')
    faults=$(find "$dir/fuzz-artifacts/$t" -type f | wc -l)
    echo "fuzz $t: ${seconds} s, ${runs:-0} executions, $faults inputs with a fault in $dir/fuzz-artifacts/$t/"
}

running=0
for t in "${targets[@]}"; do
    run "$t" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait
