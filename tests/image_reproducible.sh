#!/bin/bash
# Usage: image_reproducible.sh CMAKE SOURCE_DIR WORK_DIR GENERATOR
# Two clean builds of the Windows image, in directories of different names,
# give the same bytes: neither the time nor the place of a build gets in.
set -u
cmake=$1
source=$2
work=$3
generator=$4

rm -rf "$work"
mkdir -p "$work" || exit 1

build() {
  "$cmake" -S "$source" -B "$work/$1" -G "$generator" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$source/cmake/mingw-w64-x86_64.cmake" >"$work/$1.log" 2>&1 &&
    "$cmake" --build "$work/$1" --target guess >>"$work/$1.log" 2>&1
}

build one &
one=$!
# Builds a second later, so that a time stamp would differ too.
sleep 1
build second-build &
second=$!
failed=0
for pid in $one $second; do
  wait "$pid" || failed=1
done
if [ "$failed" != 0 ]; then
  echo "FAIL: a build failed; see $work/*.log"
  tail -n 20 "$work"/*.log
  exit 1
fi

if ! cmp "$work/one/guess.exe" "$work/second-build/guess.exe"; then
  echo "FAIL: two builds of the same sources differ"
  exit 1
fi
echo "two clean builds are byte-identical: $(stat -c %s "$work/one/guess.exe") bytes"
rm -rf "$work"
