#!/bin/sh
# Replays the same plays of every shipped level with two builds of match2 (or one build two ways)
# and compares the boards, moves, targets, score, stars and events they print. Used to check that a
# change of the engine or the match code leaves every play as it was.
#   bench/replay_check.sh OLD_MATCH2 NEW_MATCH2 [PLAYS_PER_LEVEL] [REPLAY_FLAGS_OF_NEW ...]
# The taps come from the new build's simulator (smart bot, 1/60 s frames); both builds then replay
# them with `match2 replay --json` at the replay's own default step, the new one with the flags given.
# With RANDOM_PLAYS=N both builds' simulators also play N random-bot plays of every level of both
# folders (`match2 sim --policy random --jsonl`) and every play's taps, one by one, and outcome are
# compared; SIM_FLAGS_NEW (e.g. --every-frame) goes to the new build's simulator.
#   RANDOM_PLAYS=125 bench/replay_check.sh OLD NEW 3 --no-looks --skip-frames   (20,000 random plays)
set -eu
old=$1
new=$2
plays=${3:-3}
shift 2
[ $# -gt 0 ] && shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for mode in tests dev; do
    "$new" sim --levels Levels --mode "$mode" --plays "$plays" --threads "${THREADS:-4}" --step 0.016666666666666666 --jsonl "$work/$mode.jsonl" >/dev/null || true
    python3 - "$work/$mode.jsonl" "$mode" >"$work/$mode.cmds" <<'PY'
import json, sys
for line in open(sys.argv[1]):
    p = json.loads(line)
    print("%s\t%s\t%s\t%s" % (p["level"], p["seed"], sys.argv[2], p["taps"]))
PY
    n=0
    while IFS="$(printf '\t')" read -r level seed m taps; do
        n=$((n + 1))
        a=$("$old" replay --level "$level" --mode "$m" --seed "$seed" --taps "$taps" --json 2>&1 || true)
        b=$("$new" replay --level "$level" --mode "$m" --seed "$seed" --taps "$taps" --json "$@" 2>&1 || true)
        if [ "$a" != "$b" ]; then
            echo "differs: $m $level seed $seed"
            status=1
        fi
    done <"$work/$mode.cmds"
    echo "$mode: $n plays compared"
    if [ "${RANDOM_PLAYS:-0}" -gt 0 ]; then
        "$old" sim --levels Levels --mode "$mode" --plays "$RANDOM_PLAYS" --policy random --threads "${THREADS:-4}" --jsonl "$work/old-$mode.jsonl" >/dev/null || true
        # shellcheck disable=SC2086  # the flags are split on purpose
        "$new" sim --levels Levels --mode "$mode" --plays "$RANDOM_PLAYS" --policy random --threads "${THREADS:-4}" --jsonl "$work/new-$mode.jsonl" ${SIM_FLAGS_NEW:-} >/dev/null || true
        python3 - "$work/old-$mode.jsonl" "$work/new-$mode.jsonl" "$mode" <<'PY' || status=1
import json, sys
def plays(path):
    out = []
    for line in open(path):
        p = json.loads(line)
        p.pop("seconds", None)  # wall time
        out.append(p)
    return out
a, b = plays(sys.argv[1]), plays(sys.argv[2])
bad = [x for x, y in zip(a, b) if x != y]
for x in bad[:10]:
    print("differs: %s random %s seed %s" % (sys.argv[3], x["level"], x["seed"]))
print("%s: %d random plays compared, %d differ%s" % (sys.argv[3], len(a), len(bad), "" if len(a) == len(b) else " (and the counts differ)"))
sys.exit(1 if bad or len(a) != len(b) or not a else 0)
PY
    fi
done
exit $status
