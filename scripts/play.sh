#!/usr/bin/env bash
# Builds the game (Release) and starts it; extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target match2
exec ./build/release/src/match2 "$@"
