#!/usr/bin/env bash
# Checks the layers of the program's folders (app/ or the folder given):
#  - every include of a file of app/ is written from app/ ("grades/GradeCalculation.h");
#  - no folder includes from a folder above it, so the folders form no circle;
#  - the logic (common, courses, grades, shell without gui/) includes no Qt header.
# Prints each fault with file and line; exits 1 when there is any. Run by ./test.sh.
set -uo pipefail
app=${1:-"$(dirname "$0")/../app"}
cd "$app" || { echo "check-layers: no folder $app" >&2; exit 2; }

# Rank of each folder: a file may include only from folders of the same or a lower rank.
rank() {
  case "$1" in
    common) echo 0 ;;
    courses) echo 1 ;;
    grades) echo 2 ;;
    shell) echo 3 ;;
    controls) echo 4 ;;
    courses/gui | grades/gui) echo 5 ;;
    shell/gui) echo 6 ;;
    testing) echo 7 ;;
    .) echo 8 ;;  # the umbrella headers and main.cpp
    *) echo -1 ;;
  esac
}
is_logic() { case "$1" in common | courses | grades | shell | testing) return 0 ;; *) return 1 ;; esac; }

include_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*(["<])([^">]+)[">]'
# Every file's path, for telling an include of app/ written without its folder.
all_files=$(find . \( -name '*.h' -o -name '*.cpp' \) | sed 's|^\./||' | sort)
faults=0
fault() { echo "$1"; faults=$((faults + 1)); }
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT

while IFS= read -r file; do
  file=${file#./}
  dir=$(dirname "$file")
  from=$(rank "$dir")
  # A test is no part of its library: it may use the fixtures and the umbrella headers.
  test=0
  [[ $file == *_test.cpp ]] && test=1
  [[ $from -lt 0 ]] && { fault "$file: folder $dir has no place in the layers (scripts/check-layers.sh)"; continue; }
  n=0
  while IFS= read -r line; do
    n=$((n + 1))
    [[ $line =~ $include_re ]] || continue
    kind=${BASH_REMATCH[1]}
    target=${BASH_REMATCH[2]}
    if [[ $kind == "<" ]]; then
      if is_logic "$dir" && [[ $target =~ ^Q[A-Za-z]*$ || $target =~ ^Qt ]]; then
        fault "$file:$n: the program's logic includes the Qt header <$target>"
      fi
      continue
    fi
    if [[ -f $target ]]; then
      tdir=$(dirname "$target")
      to=$(rank "$tdir")
      [[ $test -eq 0 ]] && echo "$dir $tdir" >>"$edges"
      if [[ $test -eq 0 && $to -gt $from ]]; then
        fault "$file:$n: $dir may not include from $tdir, a layer above it ($target)"
      fi
    else
      written=$(grep -m1 -E "(^|/)${target//./\\.}\$" <<<"$all_files")
      [[ -n $written ]] && fault "$file:$n: write the include from app/: \"$written\""
    fi
    if is_logic "$dir" && [[ -f ../platform/ui/$target || -f ../platform/ui/ipc/$target ]]; then
      fault "$file:$n: the program's logic includes the Qt glue header $target"
    fi
  done <"$file"
done < <(find . \( -name '*.h' -o -name '*.cpp' \) | sort)

# The folder graph must have no circle; tsort names one if there is.
if ! awk '$1 != $2' "$edges" | sort -u | tsort >/dev/null 2>"$edges.err"; then
  fault "the folders include each other in a circle: $(tr '\n' ' ' <"$edges.err")"
fi
rm -f "$edges.err"

if [[ $faults -gt 0 ]]; then
  echo "check-layers: $faults fault(s) in $(pwd)"
  exit 1
fi
echo "check-layers: the folders of $(pwd) keep their layers"
