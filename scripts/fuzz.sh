#!/usr/bin/env bash
# Runs one fuzz target for a set time: scripts/fuzz.sh mount 60 (target name without "Fuzz", any case).
# The corpus grows in build/fuzz/corpus/<name>; crashes are written to build/fuzz/crashes/<name>.
set -euo pipefail
cd "$(dirname "$0")/.."
name=${1:?usage: scripts/fuzz.sh <target> <seconds>}
seconds=${2:-60}
[[ ${SKIP_FUZZ_BUILD:-0} == 1 ]] || scripts/fuzz-build.sh
binary=""
for candidate in build/fuzz/bin/*Fuzz; do
  base=$(basename "$candidate")
  if [[ ${base,,} == "${name,,}fuzz" ]]; then binary=$candidate; fi
done
[[ -n $binary ]] || { echo "no fuzz target named $name" >&2; exit 2; }
corpus=build/fuzz/corpus/${name,,}
crashes=build/fuzz/crashes/${name,,}
mkdir -p "$corpus" "$crashes"
export TERMWISE_FUZZ_SEED_DIR=$corpus
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} "$binary" -max_total_time="$seconds" -max_len=65536 \
  -artifact_prefix="$crashes/" -print_final_stats=1 "$corpus"
