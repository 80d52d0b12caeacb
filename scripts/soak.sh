#!/usr/bin/env bash
# The long soak: the simulator's bots over every shipped level of both presentations for
# TAPS taps in all (default 1,000,000), under AddressSanitizer and UndefinedBehaviorSanitizer,
# checking after every turn that the board holds together (see tests/commands/SoakTest.cpp).
#   scripts/soak.sh [TAPS]        (SHARDS=3 processes at once)
# CI runs the same test with a few thousand taps; the figures of a long run are in bench/RESULTS.md.
set -euo pipefail
cd "$(dirname "$0")/.."
taps=${1:-1000000}
shards=${SHARDS:-3}
./scripts/setup.sh
cmake --preset debug >/dev/null
cmake --build --preset debug -j 4 --target test_commands >/dev/null
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
start=$(date +%s)
pids=()
for k in $(seq 1 "$shards"); do
    MATCH2_SOAK_TAPS=$(( (taps + shards - 1) / shards )) MATCH2_SOAK_SHARD="$k/$shards" \
        build/debug/tests/test_commands --gtest_filter='SoakTest.*' >"build/debug/soak-$k.log" 2>&1 &
    pids+=($!)
done
failed=0
for k in $(seq 1 "$shards"); do
    if ! wait "${pids[$((k - 1))]}"; then failed=1; fi
    grep -h "^soak:" "build/debug/soak-$k.log" || true
done
echo "soak: $(( $(date +%s) - start )) s on $shards processes"
if [ "$failed" -ne 0 ]; then
    grep -h -A3 "Failure" build/debug/soak-*.log | head -40
    exit 1
fi
