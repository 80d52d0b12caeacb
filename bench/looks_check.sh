#!/bin/sh
# Checks that leaving out the looks (what the simulator does) changes no play: the smart bot's
# plays of every shipped level are replayed with and without `--no-looks`, and the boards, moves,
# targets, score, stars and the whole list of sound, assembly and explosion events compared.
#   bench/looks_check.sh MATCH2 [PLAYS_PER_LEVEL]
set -eu
bin=$1
plays=${2:-2}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for mode in tests dev; do
    "$bin" sim --levels Levels --mode "$mode" --plays "$plays" --step 0.016666666666666666 --jsonl "$work/$mode.jsonl" >/dev/null || true
    python3 - "$work/$mode.jsonl" "$mode" >"$work/$mode.cmds" <<'PY'
import json, sys
for line in open(sys.argv[1]):
    p = json.loads(line)
    print("%s\t%s\t%s\t%s" % (p["level"], p["seed"], sys.argv[2], p["taps"]))
PY
    n=0
    while IFS="$(printf '\t')" read -r level seed m taps; do
        n=$((n + 1))
        a=$("$bin" replay --level "$level" --mode "$m" --seed "$seed" --taps "$taps" --json 2>&1 || true)
        b=$("$bin" replay --level "$level" --mode "$m" --seed "$seed" --taps "$taps" --json --no-looks 2>&1 || true)
        if [ "$a" != "$b" ]; then
            echo "differs: $m $level seed $seed"
            status=1
        fi
    done <"$work/$mode.cmds"
    echo "$mode: $n plays compared"
done
exit $status
