#!/usr/bin/env python3
"""Which frame steps play the shipped levels exactly as 1/60 s does.

    bench/step_check.py MATCH2 [--plays N] [--steps 0.05,0.1,...] [--jobs J]

The smart bot plays every shipped level of both configuration folders at 1/60 s (`match2 sim
--jsonl`); each of those plays is then replayed with the same seed and taps at 1/60 s and at every
candidate step (`match2 replay --json`). A step keeps a play when the replay prints the same board,
moves, targets, score, stars, end and the same list of sound, assembly and explosion events in the
same order. Sounds of one turn may come in another order at a coarser step (pops that fall in one
frame); the script counts, per step, the plays that are identical, that end on the same board, that
set off the same explosions and assemblies in the same order, and that make the same sounds.
"""
import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

REFERENCE = 1.0 / 60.0


def replay(match2, level, mode, seed, taps, step):
    out = subprocess.run(
        [match2, "replay", "--level", level, "--mode", mode, "--seed", str(seed), "--taps", taps, "--step", repr(step), "--json"],
        capture_output=True, text=True)
    return out.stdout if out.returncode == 0 else "exit %d: %s%s" % (out.returncode, out.stdout, out.stderr)


def Compare(a, b):
    """What of a replay's output at another step is as at 1/60 s."""
    try:
        ja, jb = json.loads(a), json.loads(b)
    except ValueError:
        return {k: a == b for k in ("all", "board", "rules", "rulesAnyOrder", "sounds")}
    ea, eb = ja.pop("events"), jb.pop("events")
    rules = lambda ev: [e for e in ev if "sound" not in e]
    sounds = lambda ev: sorted(e["sound"] for e in ev if "sound" in e)
    key = lambda e: json.dumps(e, sort_keys=True)
    return {"all": a == b, "board": ja == jb, "rules": rules(ea) == rules(eb),
            "rulesAnyOrder": sorted(map(key, rules(ea))) == sorted(map(key, rules(eb))), "sounds": sounds(ea) == sounds(eb)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("match2")
    parser.add_argument("--plays", type=int, default=3)
    parser.add_argument("--steps", default="0.025,0.03333333333333333,0.05,0.0625,0.075,0.1,0.125,0.15,0.2")
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    steps = [float(s) for s in args.steps.split(",")]

    plays = []
    with tempfile.TemporaryDirectory() as work:
        for mode in ("tests", "dev"):
            jsonl = os.path.join(work, mode + ".jsonl")
            subprocess.run([args.match2, "sim", "--levels", "Levels", "--mode", mode, "--plays", str(args.plays), "--seed",
                            str(args.seed), "--step", repr(REFERENCE), "--jsonl", jsonl], stdout=subprocess.DEVNULL, check=False)
            for line in open(jsonl):
                p = json.loads(line)
                plays.append((p["level"], mode, p["seed"], p["taps"]))

    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        reference = list(pool.map(lambda p: replay(args.match2, *p, REFERENCE), plays))
        print("%d plays of %d levels in two folders, %d taps; reference step 1/60 s" %
              (len(plays), len({(p[0], p[1]) for p in plays}), sum(len(p[3].split()) for p in plays)))
        largest_kept = REFERENCE
        for step in steps:
            results = list(pool.map(lambda p: replay(args.match2, *p, step), plays))
            tally = {"all": 0, "board": 0, "rules": 0, "rulesAnyOrder": 0, "sounds": 0}
            differ = []
            for p, a, b in zip(plays, reference, results):
                same = Compare(a, b)
                for k in tally:
                    tally[k] += same[k]
                if not (same["board"] and same["rules"]):
                    differ.append(p)
            print("step %-8.5g of %d plays: identical %d, same board %d, same explosions and assemblies in order %d, "
                  "in any order %d, same sounds in any order %d" %
                  (step, len(plays), tally["all"], tally["board"], tally["rules"], tally["rulesAnyOrder"], tally["sounds"]))
            for level, mode, seed, _ in differ[:3]:
                print("    differs: --mode %s --level %s --seed %s" % (mode, level, seed))
            if not differ and step > largest_kept:
                largest_kept = step
        print("largest step that kept the board and the order of explosions and assemblies of every play: %g s" % largest_kept)
    return 0


if __name__ == "__main__":
    sys.exit(main())
