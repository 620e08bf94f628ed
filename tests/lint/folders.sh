#!/bin/bash
# Usage: folders.sh SOURCE_DIR
# The product's folders stand on their own. No file of src/, fuzz/, bench/, support/, packaging/
# or cmake/ includes a file of tests/, and no CMake file of theirs names one to build; a file of
# src/ includes nothing outside src/; support/, which the tools share with the tests, has no
# GoogleTest in it. What reaches where is include_graph.sh's. The fixture fixtures/folders, a
# project with one of each fault, goes first and the same way: each of its faults must be found,
# or the check would pass that fault in any file.
set -u
. "$(dirname "$0")/../harness/lib.sh"
source_dir=$1
here=$(cd "$(dirname "$0")" && pwd)
product='src fuzz bench support packaging cmake'

scratch=$(mktemp -d) || fail "mktemp -d"
trap 'rm -rf "$scratch"' EXIT

# Prints a line for each reach of the project in $1 that breaks a rule above, naming the file.
forbidden() {
  local kind from to
  "$here/include_graph.sh" --files "$1" >"$scratch/reaches" ||
    fail "include_graph.sh --files $1 failed"
  while read -r kind from to; do
    if [[ " $product " == *" ${from%%/*} "* && ${to%%/*} == tests ]]; then
      echo "$from $kind $to: the product's folders never reach into tests/"
    elif [[ $kind == includes && ${from%%/*} == src && ${to%%/*} != src ]]; then
      echo "$from includes $to: a file of src/ includes nothing outside src/"
    fi
  done <"$scratch/reaches"
  if [ -d "$1/support" ]; then
    (cd "$1" && grep -rlE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(gtest|gmock)/' support) |
      sed 's/$/ includes GoogleTest: support\/ has no test framework in it/'
  fi
}

fixture=$here/fixtures/folders
forbidden "$fixture" >"$scratch/fixture"
found=$(cat "$scratch/fixture")
for planted in src/game/reach.cpp fuzz/reach.cpp bench/reach.cpp bench/CMakeLists.txt \
  fuzz/CMakeLists.txt support/gtest.hpp; do
  grep -q "^$planted " <<<"$found" ||
    fault "folders.sh passes $planted of $fixture, whose reach it must find: it would pass" \
      "that reach in any file"
done
if grep -q "/fine\." <<<"$found"; then
  fault "folders.sh finds a fault in a file of $fixture that reaches only where it may: $found"
fi
echo "folders.sh rejects $fixture, as it must:"
sed 's/^/  /' <<<"$found"

forbidden "$source_dir" >"$scratch/project"
found=$(cat "$scratch/project")
if [ -n "$found" ]; then
  while IFS= read -r line; do
    fault "$line"
  done <<<"$found"
else
  echo "the product's folders reach nowhere they must not:"
  "$here/include_graph.sh" "$source_dir" | sed 's/^/  /'
fi
finish
