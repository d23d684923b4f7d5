#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
source scripts/build-env.sh

# Cheap checks first: the program's layers and the code's format.
scripts/check-layers.sh app
scripts/check-format.sh

build=build/asan
termwise_cmake "$build" \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" \
  -DTERMWISE_TEST_COMPILE_OPTIONS="-O0;-fno-sanitize=undefined" \
  -DTERMWISE_SANITIZE=ON \
  -DTERMWISE_BENCH=OFF
cmake --build "$build" -j "$termwise_jobs"

export QT_QPA_PLATFORM=offscreen
# intercept_tls_get_addr=0: LeakSanitizer's own record of the thread-local blocks of libraries loaded
# later (libjpeg, through Qt's JPEG plugin) goes stale here and its leak check then crashes at exit in
# about one run in thirty of a program that decoded a JPEG. Without the interception those blocks are
# found through the thread's own pointers, and leaks are still reported.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$build" --output-on-failure -j "$termwise_jobs" --timeout 300

# Every fuzz target ran above as a CTest replay of its seeds, cut and changed. The coverage-guided
# libFuzzer run needs its own clang build (about ten minutes here), so it runs on request:
# TERMWISE_FUZZ_SMOKE=1 ./test.sh, or scripts/fuzz.sh <target> <seconds>.
if [[ ${TERMWISE_FUZZ_SMOKE:-0} == 1 ]]; then
  scripts/fuzz-smoke.sh
fi
