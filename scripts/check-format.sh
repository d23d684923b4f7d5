#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from what .clang-format makes of it, naming each file.
# scripts/check-format.sh --fix rewrites them instead.
set -uo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "check-format: clang-format is missing (scripts/deps.sh installs it)"; exit 1; }
mapfile -t files < <(git ls-files '*.h' '*.cpp' 2>/dev/null || find . -path ./build -prune -o \( -name '*.h' -o -name '*.cpp' \) -print)
if [[ ${1:-} == --fix ]]; then
  clang-format -i "${files[@]}"
  exit 0
fi
# One clang-format run over all files; it names each file it would change in its warnings.
mapfile -t bad < <(clang-format --dry-run --Werror "${files[@]}" 2>&1 | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if [[ ${#bad[@]} -gt 0 ]]; then
  printf 'not formatted as .clang-format says: %s\n' "${bad[@]}"
  echo "check-format: ${#bad[@]} file(s); scripts/check-format.sh --fix formats them"
  exit 1
fi
echo "check-format: ${#files[@]} files follow .clang-format"
