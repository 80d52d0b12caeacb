#!/bin/sh
# Checks that leaving out the looks (what the simulator does) changes no play: the smart bot's
# plays of every shipped level are replayed with and without `--no-looks`, and the boards, moves,
# targets, score, stars and the whole list of sound, assembly and explosion events compared.
#   bench/looks_check.sh MATCH2 [PLAYS_PER_LEVEL]
exec "$(dirname "$0")/replay_check.sh" "$1" "$1" "${2:-2}" --no-looks
