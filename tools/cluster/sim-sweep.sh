#!/bin/sh
# Plays a level folder with `match2 sim` as a Slurm job array, one array task per shard of the
# run, and merges the shards' reports into the report one run on one machine would print.
#
#   tools/cluster/sim-sweep.sh [--shards N] [--out DIR] [--match2 PATH] [--json] [--sbatch "ARGS"] -- SIM_ARGS...
#
#   --shards N      array tasks, each playing every N-th play of the run (default 8)
#   --out DIR       where the shards' reports, logs and the merged report go (default ./sweep-<time>);
#                   it must be reachable from every node (a shared folder)
#   --match2 PATH   the match2 executable, also reachable from every node (default: match2 on PATH)
#   --json          print the merged report as JSON
#   --sbatch "ARGS" more options for sbatch (partition, account, time limit...)
#   SIM_ARGS        the run, as for `match2 sim`: --levels DIR --plays N --policy P --seed S ...
#
# Example: tools/cluster/sim-sweep.sh --shards 32 --out /shared/sweeps/ch2 -- --levels /shared/levels/ch2 --plays 5000 --threads 4
# The merged report is printed and kept in DIR/report.txt (or report.json); the exit code is
# match2 sim-merge's (1 when a play failed), or 2 when the job or a shard failed.
set -eu

shards=8
out=""
match2=$(command -v match2 || true)
json=""
sbatch_args=""
while [ $# -gt 0 ]; do
    case "$1" in
        --shards) shards=$2; shift 2 ;;
        --out) out=$2; shift 2 ;;
        --match2) match2=$2; shift 2 ;;
        --json) json="--json"; shift ;;
        --sbatch) sbatch_args=$2; shift 2 ;;
        --) shift; break ;;
        *) echo "sim-sweep: unknown option $1 (the run's own options go after --)" >&2; exit 2 ;;
    esac
done
case "$shards" in ''|*[!0-9]*|0) echo "sim-sweep: --shards must be a whole number above 0" >&2; exit 2 ;; esac
if [ -z "$match2" ] || [ ! -x "$match2" ]; then echo "sim-sweep: no match2 executable (give --match2 PATH)" >&2; exit 2; fi
if ! command -v sbatch >/dev/null 2>&1; then echo "sim-sweep: sbatch not found (Slurm's client commands are needed)" >&2; exit 2; fi
[ -n "$out" ] || out="sweep-$(date +%Y%m%d-%H%M%S)"
mkdir -p "$out"
out=$(cd "$out" && pwd)
match2=$(cd "$(dirname "$match2")" && pwd)/$(basename "$match2")

# The run's options, each quoted for the batch script.
quoted=""
for a in "$@"; do
    quoted="$quoted '$(printf '%s' "$a" | sed "s/'/'\\\\''/g")'"
done

rm -f "$out"/shard-*.json "$out"/shard-*.log
cat >"$out/shard.sh" <<SCRIPT
#!/bin/sh
# One shard of the sweep: exit code 1 of match2 sim (a play failed) still leaves a whole report.
k=\$SLURM_ARRAY_TASK_ID
'$match2' sim $quoted --shard "\$k/$shards" --json >"$out/shard-\$k.json.part"
code=\$?
[ \$code -le 1 ] || exit \$code
mv "$out/shard-\$k.json.part" "$out/shard-\$k.json"
SCRIPT
chmod +x "$out/shard.sh"

# shellcheck disable=SC2086  # the extra sbatch options are split on purpose
if ! sbatch --wait --array="1-$shards" --job-name=match2-sweep --output="$out/shard-%a.log" $sbatch_args "$out/shard.sh" >"$out/sbatch.log" 2>&1; then
    echo "sim-sweep: the job array failed (see $out/sbatch.log and $out/shard-*.log)" >&2
    cat "$out/sbatch.log" >&2
    exit 2
fi
# The run's options are in the batch script: the argument list now holds the shards' reports.
set --
k=1
while [ "$k" -le "$shards" ]; do
    if [ ! -s "$out/shard-$k.json" ]; then
        echo "sim-sweep: shard $k/$shards left no report (see $out/shard-$k.log)" >&2
        exit 2
    fi
    set -- "$@" "$out/shard-$k.json"
    k=$((k + 1))
done
report="$out/report.txt"
[ -z "$json" ] || report="$out/report.json"
set +e
# shellcheck disable=SC2086  # --json or nothing
"$match2" sim-merge $json "$@" >"$report"
code=$?
set -e
cat "$report"
exit $code
