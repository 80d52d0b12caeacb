#!/bin/sh
# Starts a one-node Slurm cluster on this machine (munge, slurmctld and slurmd, configured in a
# temporary folder), plays a small level set through tools/cluster/sim-sweep.sh as a job array
# and checks that the merged report is the report of the same run on one machine.
#   tests/cluster/slurm_sweep_test.sh MATCH2 SOURCE_DIR
# Exit 77 (the test is skipped) with the reason when the daemons cannot be started here.
set -u
match2=$1
src=$2
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }

for cmd in munged slurmctld slurmd sbatch sinfo scontrol; do
    command -v "$cmd" >/dev/null 2>&1 || skip "$cmd not found: the test needs Debian's slurm-wlm and munge (scripts/setup.sh installs them)"
done
[ "$(id -u)" -eq 0 ] || skip "the daemons of a test cluster are started as root here, and this test runs as $(id -un)"

work=$(mktemp -d /tmp/match2-slurm-XXXXXX)
chmod 755 "$work"
pids=""
cleanup() {
    # Only the daemons this test started, by the ids they wrote.
    for f in "$work/slurmd.pid" "$work/slurmctld.pid" "$work/munged.pid"; do
        [ -s "$f" ] && kill "$(cat "$f")" 2>/dev/null
    done
    sleep 1
    for f in "$work/slurmd.pid" "$work/slurmctld.pid" "$work/munged.pid"; do
        [ -s "$f" ] && kill -9 "$(cat "$f")" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT
show_logs() { for f in "$work"/*.log; do [ -f "$f" ] && { echo "--- $f"; tail -20 "$f"; }; done; }

# munge: a key of our own and a socket in the folder.
dd if=/dev/urandom of="$work/munge.key" bs=1024 count=1 2>/dev/null
chmod 400 "$work/munge.key"
mkdir -m 755 "$work/munge"
munged --force --key-file="$work/munge.key" --socket="$work/munge/munge.socket" --pid-file="$work/munged.pid" \
    --log-file="$work/munged.log" --seed-file="$work/munge.seed" >"$work/munged.out" 2>&1 ||
    { cat "$work/munged.out"; skip "munged does not start here: $(tail -1 "$work/munged.log" 2>/dev/null)"; }

host=$(hostname -s)
base=$(( 20000 + ($$ % 4000) * 2 ))
cpus=$(nproc)
mkdir -p "$work/state" "$work/spool"
cat >"$work/slurm.conf" <<CONF
ClusterName=match2test
SlurmctldHost=$host
SlurmUser=root
SlurmdUser=root
SlurmctldPort=$base
SlurmdPort=$((base + 1))
AuthType=auth/munge
AuthInfo=socket=$work/munge/munge.socket
CredType=cred/munge
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
MpiDefault=none
ReturnToService=2
SlurmdParameters=config_overrides
NodeName=$host NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=sweep Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF="$work/slurm.conf"
slurmctld -i >"$work/slurmctld.out" 2>&1 || { show_logs; skip "slurmctld does not start here: $(tail -1 "$work/slurmctld.log" 2>/dev/null)"; }
slurmd >"$work/slurmd.out" 2>&1 || { show_logs; skip "slurmd does not start here: $(tail -1 "$work/slurmd.log" 2>/dev/null)"; }

i=0
until sinfo -h -o %T 2>/dev/null | grep -q idle; do
    i=$((i + 1))
    if [ $i -ge 60 ]; then
        show_logs
        skip "the test node never became idle: $(sinfo -h -o '%T %E' 2>&1 | head -1)"
    fi
    sleep 0.5
done

# A small level set: three shipped levels, two plays each, over three array tasks.
mkdir "$work/levels"
for n in 0002 0005 0007; do cp "$src/content/v2/Configs/Levels/$n.json" "$work/levels/"; done
run="--levels $work/levels --plays 2 --threads 1 --seed 3"
# shellcheck disable=SC2086
"$match2" sim $run >"$work/single.txt"
[ $? -le 1 ] || fail "the single run failed: $(cat "$work/single.txt")"
# shellcheck disable=SC2086
"$src/tools/cluster/sim-sweep.sh" --shards 3 --out "$work/sweep" --match2 "$match2" -- $run >"$work/merged.txt" 2>"$work/sweep.err"
code=$?
if [ $code -gt 1 ]; then
    show_logs
    cat "$work/sweep.err" "$work/sweep/"*.log 2>/dev/null
    fail "the sweep failed (exit $code)"
fi
# Everything but the run's own line (its time and threads are the shards' together).
grep -v '^run: ' "$work/single.txt" >"$work/single.cmp"
grep -v '^run: ' "$work/merged.txt" >"$work/merged.cmp"
if ! diff -u "$work/single.cmp" "$work/merged.cmp"; then fail "the merged report differs from the single run's"; fi
grep -q '^run: 6 plays' "$work/merged.txt" || fail "the merged report does not count 6 plays: $(grep '^run: ' "$work/merged.txt")"
[ -s "$work/sweep/shard-3.json" ] || fail "no report of shard 3"
echo "PASSED: 3 array tasks merged into the single run's report ($(grep -c '^  plays' "$work/merged.txt") levels)"
