#!/bin/sh
# Usage: image_reproducible.sh CMAKE SOURCE_DIR WORK_DIR GENERATOR IMAGE
# A clean build of the Windows image from SOURCE_DIR, in a directory of another name under
# WORK_DIR and at another time, gives the same bytes as IMAGE, the one the test build made:
# neither the time nor the place of a build gets in.
set -u
. "$(dirname "$0")/../harness/lib.sh"
cmake=$1 source=$2 work=$3 generator=$4 image=$5

fresh_dir "$work"
{ "$cmake" -S "$source" -B "$work/again" -G "$generator" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$source/cmake/mingw-w64-x86_64.cmake" &&
  "$cmake" --build "$work/again" --target guess; } >"$work/build.log" 2>&1 ||
  fail "the build failed: $(tail -n 20 "$work/build.log")"
cmp "$image" "$work/again/guess.exe" ||
  fail "a second build of the same sources differs from $image"
echo "a clean build is byte-identical to $image: $(stat -c %s "$image") bytes"
rm -rf "$work"
finish
