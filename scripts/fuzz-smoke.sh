#!/usr/bin/env bash
# A short run of every fuzz target (5 s each unless FUZZ_SECONDS says otherwise), for ./test.sh.
# Skipped without clang.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang++ >/dev/null || { echo "fuzz smoke: no clang, skipped"; exit 0; }
scripts/fuzz-build.sh
for binary in build/fuzz/bin/*Fuzz; do
  name=$(basename "$binary" Fuzz)
  log=build/fuzz/smoke-${name,,}.log
  if SKIP_FUZZ_BUILD=1 scripts/fuzz.sh "$name" "${FUZZ_SECONDS:-5}" >"$log" 2>&1; then
    echo "fuzz smoke: $name: $(grep -m1 '^Done' "$log" || echo done)"
  else
    tail -n 40 "$log"
    echo "fuzz smoke: $name FAILED (log: $log)" >&2
    exit 1
  fi
done
