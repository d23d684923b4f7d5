#!/usr/bin/env bash
# Builds the benchmarks in a release build (build/bench) and runs them, each five times with the
# repetitions of all benchmarks interleaved (the disk's speed drifts, and a store and a raw run should
# meet the same drift); the ratios use the medians. Arguments go to each program
# (for example --benchmark_filter=Walk).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-env.sh
termwise_cmake build/bench -DCMAKE_BUILD_TYPE=Release -DTERMWISE_TESTS=OFF -DTERMWISE_BENCH=ON
cmake --build build/bench -j "${BENCH_JOBS:-2}" --target StoreBench
build/bench/bin/StoreBench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true "$@"
