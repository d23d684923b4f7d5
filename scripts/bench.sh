#!/usr/bin/env bash
# Builds the benchmarks in a release build (build/bench) and runs them, each five times with the
# repetitions of all benchmarks interleaved (the disk's speed drifts, and a store and a raw run should
# meet the same drift); the ratios use the medians. The store and record benchmarks run at 1,000, 10,000
# and 100,000 records (BENCH_SIZES overrides); then the grade recalculation, the registry on a 10 MB file
# and the start-up to the first painted window. Arguments go to each program (for example
# --benchmark_filter=Walk).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-env.sh
termwise_cmake build/bench -DCMAKE_BUILD_TYPE=Release -DTERMWISE_TESTS=OFF -DTERMWISE_BENCH=ON
cmake --build build/bench -j "${BENCH_JOBS:-2}" --target StoreBench RecordBench GradeBench RegistryBench StartupBench
runs=(--benchmark_repetitions=5 --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true)
for records in ${BENCH_SIZES:-1000 10000 100000}; do
  build/bench/bin/StoreBench --records="$records" "${runs[@]}" "$@"
  build/bench/bin/RecordBench --records="$records" "${runs[@]}" "$@"
done
build/bench/bin/GradeBench "${runs[@]}" "$@"
build/bench/bin/RegistryBench "${runs[@]}" "$@"
# Start-up fixes its own repetitions (5 of 10 starts each).
build/bench/bin/StartupBench --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true "$@"
