#!/bin/bash
# Usage: lint.sh SOURCE_DIR BUILD_DIR
# Every C++ file is formatted as .clang-format says, and the game's own
# sources pass clang-tidy as .clang-tidy configures it.
set -u
source_dir=$1
build_dir=$2
cd "$source_dir" || exit 1
if ! command -v clang-format >/dev/null || ! command -v clang-tidy >/dev/null; then
  echo "skipped: clang-format or clang-tidy not found"
  exit 77
fi
failed=0
mapfile -t sources < <(find src tests bench fuzz -name '*.cpp' -o -name '*.hpp' 2>/dev/null | sort)
clang-format --dry-run -Werror "${sources[@]}" || failed=1
mapfile -t game < <(find src -name '*.cpp' ! -name '*-win32.cpp' | sort)
# The compile commands may be g++'s, with link-time optimisation flags that clang
# does not know.
report=$(clang-tidy --quiet -p "$build_dir" --extra-arg=-Wno-ignored-optimization-argument \
  "${game[@]}" 2>&1) || failed=1
grep -v 'warnings generated' <<<"$report"
exit "$failed"
