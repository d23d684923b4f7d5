#!/usr/bin/env bash
# Builds the benchmarks in a release build (build/bench) and runs them, each five times with the
# repetitions of all benchmarks interleaved (the disk's speed drifts, and a store and a raw run should
# meet the same drift); the ratios use the medians. Arguments go to each program
# (for example --benchmark_filter=Walk).
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/termwise-ccache}
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTERMWISE_TESTS=OFF -DTERMWISE_BENCH=ON \
  -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build build/bench -j "${BENCH_JOBS:-2}" --target StoreBench
build/bench/bin/StoreBench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true "$@"
