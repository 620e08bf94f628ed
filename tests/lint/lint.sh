#!/bin/bash
# Usage: lint.sh SOURCE_DIR BUILD_DIR
# Every C++ file of SOURCE_DIR is formatted as .clang-format says, and the game's own sources pass
# clang-tidy as .clang-tidy configures it, with the compile commands of BUILD_DIR.
set -u
. "$(dirname "$0")/../harness/lib.sh"
source_dir=$1 build_dir=$2
cd "$source_dir" || fail "cannot enter $source_dir"
if need clang-format clang-format "the formatting is not checked"; then
  mapfile -t sources < <(find src tests bench fuzz -name '*.cpp' -o -name '*.hpp' 2>/dev/null |
    sort)
  clang-format --dry-run -Werror "${sources[@]}" ||
    fault "clang-format: the files above are not formatted"
fi
if need clang-tidy clang-tidy "the game's sources are not checked by clang-tidy"; then
  mapfile -t game < <(find src -name '*.cpp' ! -name '*-win32.cpp' | sort)
  # The compile commands may be g++'s, with link-time optimisation flags that clang does not
  # know.
  report=$(clang-tidy --quiet -p "$build_dir" --extra-arg=-Wno-ignored-optimization-argument \
    "${game[@]}" 2>&1) || fault "clang-tidy reports the faults below"
  grep -v 'warnings generated' <<<"$report"
fi
finish
