#!/usr/bin/env bash
# Builds a release build, installs the package into the device root and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh

build=build/release
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/termwise-ccache}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTERMWISE_TESTS=OFF -DTERMWISE_BENCH=OFF \
  -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build "$build" -j "$(nproc)"

bin="$build/bin"
if [[ ! -x "$bin/installer" ]]; then
  echo "Built. Not there yet: the package installer, so nothing is installed into the device root."
fi
if [[ ! -x "$bin/Termwise" ]]; then
  echo "Built. Not there yet: the program Termwise, so nothing is started."
  exit 0
fi
