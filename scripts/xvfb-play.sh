#!/usr/bin/env bash
# Plays the first five levels of the window game from a fresh profile in the prod presentation
# on a virtual display, with mouse clicks (scripts/xvfb_play.py), and fails when the game's log
# shows an error. Pictures of every step land in the output folder.
#   scripts/xvfb-play.sh [GAME_BINARY] [OUTPUT_DIR]
# Needs Xvfb, xdotool, ImageMagick and python3; not part of CI.
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/release/src/match2}
out=${2:-build/xvfb-play}
mkdir -p "$out"
storage=$(mktemp -d)
scratch=$(mktemp -d)

game_pid=""
xvfb=""
fifo="$scratch/display"
cleanup() {
    # The game goes first: a display that vanished under it would end it with an X error.
    if [ -n "$game_pid" ]; then
        kill "$game_pid" 2>/dev/null || true
        wait "$game_pid" 2>/dev/null || true
    fi
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$storage" "$scratch"
}
trap cleanup EXIT

# A display of our own: Xvfb picks a free number and writes it to the descriptor.
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1080x1920x24 -nolisten tcp 3>"$fifo" 2>"$out/xvfb.log" &
xvfb=$!
read -r display <"$fifo"
export DISPLAY=":$display"

SDL_AUDIODRIVER=dummy "$game" play --mode prod --storage "$storage" --seed 7 >"$out/game.log" 2>&1 &
game_pid=$!
sleep 4
python3 scripts/xvfb_play.py --out "$out"
cp "$storage/profile.json" "$out/profile.json"
kill "$game_pid" && wait "$game_pid" 2>/dev/null || true
game_pid=""
if grep -E '\[(error|critical)\]' "$out/game.log"; then
    echo "the game logged errors (see $out/game.log)" >&2
    exit 1
fi
echo "no errors in $out/game.log"
