#!/bin/bash
# Frame times of the window game on the heaviest shipped level while bomb combinations go off:
# runs bench_render in a window on a virtual X display (Xvfb) and prints the machine, the
# renderer SDL picked and p50 / p99 / worst of logic, render and present per frame.
#
#   bench/render_smoothness.sh [BUILD_DIR] [RUNS]
#
# BUILD_DIR defaults to build/release (configured with MATCH2_BENCH=ON); RUNS (default 3) runs
# one after another, each with its own frame profile in BUILD_DIR/bench/render-frames-N.csv.
# The machine's load average is printed with each run: other work on the machine slows the
# software rasteriser's threads and shows in present.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/release}
runs=${2:-3}
bench=$build/bench/bench_render
if [[ ! -x $bench ]]; then
    echo "no $bench: configure with -DMATCH2_BENCH=ON and build bench_render" >&2
    exit 2
fi
command -v xvfb-run > /dev/null || { echo "xvfb-run is not installed" >&2; exit 2; }

echo "machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), $(nproc) threads"
for ((i = 1; i <= runs; ++i)); do
    csv=$build/bench/render-frames-$i.csv
    out=$(MATCH2_PROFILE_FRAMES=$csv xvfb-run -a -s "-screen 0 1080x1920x24" "$bench" --benchmark_format=json 2> /dev/null)
    echo "run $i (load average $(cut -d' ' -f1-3 /proc/loadavg)):"
    python3 - "$out" <<'PY'
import json, sys
b = json.loads(sys.argv[1])["benchmarks"][0]
print(f"  {b['label']}")
print(f"  level {int(b['level'])}, {int(b['combo_frames'])} frames during combinations of {int(b['frames'])}")
for part in ("frame", "logic", "render", "present"):
    print(f"  {part:8s} p50 {b[part + '_p50_ms']:6.2f}  p99 {b[part + '_p99_ms']:6.2f}  max {b[part + '_max_ms']:6.2f} ms")
print("  p99 by combination: " + ", ".join(f"{k[:-7]} {v:.2f}" for k, v in sorted(b.items()) if k.endswith("_p99_ms")
                                          and k.split("_")[0] not in ("frame", "logic", "render", "present")))
PY
done
