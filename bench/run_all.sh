#!/bin/sh
# Runs the performance suite of bench/RESULTS.md on a release build and prints every figure.
#   bench/run_all.sh [BUILD_DIR]        (default: build/release)
# Two cores are asked for with taskset where it exists; the window figures need xvfb-run.
set -u
build=${1:-build/release}
match2=$build/src/match2
pin2=""
pin1=""
if command -v taskset >/dev/null 2>&1; then
    pin2="taskset -c 0,1"
    pin1="taskset -c 2"
fi

echo "== machine"
lscpu | grep -E "Model name|^CPU\(s\)" || true
g++ --version | head -1

echo "== plays per second, smart bot, 25-move level (Levels/0007.json), two threads"
# Long runs: short ones are slowed by the machine's own frequency changes.
for i in 1 2 3; do $pin2 "$match2" sim --level Levels/0007.json --plays 10000 --threads 2 --policy smart | tail -1; done
echo "   the same at a step of 0.05 s (the same boards, events in another order)"
for i in 1 2 3; do $pin2 "$match2" sim --level Levels/0007.json --plays 10000 --threads 2 --policy smart --step 0.05 | tail -1; done

echo "== bare rules kernel against the engine headless, same 9 x 9 level and taps"
$pin1 "$build/bench/bench_match" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true

echo "== frame cost of the heaviest turns at 1/60 s"
$pin1 "$build/bench/bench_turns" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true

echo "== start-up headless, from the game scene's start to its first interactive frame"
$pin1 "$build/bench/bench_startup" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true

if command -v xvfb-run >/dev/null 2>&1; then
    echo "== start-up in a window (after the preloader, and with the preloader skipped)"
    for i in 1 2 3; do
        xvfb-run -a -s "-screen 0 1080x1920x24" "$match2" play --mode prod --seed 1 --frames 400 --measure-startup 2>/dev/null | grep startup
        xvfb-run -a -s "-screen 0 1080x1920x24" "$match2" play --mode prod --seed 1 --frames 100 --skip-preloader --measure-startup 2>/dev/null | grep startup
    done
    echo "== peak memory of the game in a window (map, then the first level), 10 s"
    for mode in prod tests; do
        xvfb-run -a -s "-screen 0 1080x1920x24" /usr/bin/time -v "$match2" play --mode $mode --seed 1 --frames 600 2>&1 |
            grep "Maximum resident" | sed "s/^/$mode: /"
    done
fi

echo "== peak memory of the simulator, one thread and two"
for t in 1 2; do
    /usr/bin/time -v "$match2" sim --level Levels/0007.json --plays 1000 --threads $t 2>&1 | grep -E "Maximum resident|^run:"
done

echo "== the simulator's frame step against 1/60 s"
python3 "$(dirname "$0")/step_check.py" "$match2" --plays 3 --steps 0.025,0.03333333333333333,0.05,0.1,0.2 | grep -v differs

echo "== the simulator leaves out the looks: every shipped level's plays replayed with and without them"
"$(dirname "$0")/looks_check.sh" "$match2" 2
