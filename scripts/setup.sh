#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that are missing.
# Idempotent; uses apt only; nothing else is downloaded.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  nlohmann-json3-dev libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libspdlog-dev libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core
)
# The fuzz targets (tests/fuzz) are built with clang and libFuzzer.
packages+=(clang-14 libfuzzer-14-dev)
if [ "${MATCH2_WITH_XVFB:-0}" = "1" ]; then packages+=(xvfb xauth); fi
# The cluster test starts a one-node Slurm cluster (tools/cluster/sim-sweep.sh).
packages+=(slurm-wlm munge)
# The level table's pictures (tools/levels/level-table.py); the game does not use it.
packages+=(python3-matplotlib)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi
echo "setup: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
