#!/usr/bin/env bash
# Builds every libFuzzer target (termwise_fuzz_target) with clang, AddressSanitizer and the fuzzer's
# instrumentation in build/fuzz. Used by fuzz.sh and fuzz-smoke.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/fuzz
source scripts/build-env.sh
flags="-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer -g1 -O1"
termwise_cmake "$build" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address" \
  -DTERMWISE_FUZZ=ON -DTERMWISE_TESTS=OFF -DTERMWISE_BENCH=OFF
cmake --build "$build" -j "${FUZZ_JOBS:-2}" --target termwise_fuzzers
