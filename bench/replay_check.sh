#!/bin/sh
# Replays the same plays of every shipped level with two builds of match2 (or one build two ways)
# and compares the boards, moves, targets, score, stars and events they print. Used to check that a
# change of the engine or the match code leaves every play as it was.
#   bench/replay_check.sh OLD_MATCH2 NEW_MATCH2 [PLAYS_PER_LEVEL] [REPLAY_FLAGS_OF_NEW ...]
# The taps come from the new build's simulator (smart bot, 1/60 s frames); both builds then replay
# them with `match2 replay --json` at the replay's own default step, the new one with the flags given.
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
    "$new" sim --levels Levels --mode "$mode" --plays "$plays" --step 0.016666666666666666 --jsonl "$work/$mode.jsonl" >/dev/null || true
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
done
exit $status
