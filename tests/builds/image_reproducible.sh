#!/bin/sh
# Usage: image_reproducible.sh BUILD_DIR IMAGE
# BUILD_DIR, a clean build of the Windows image in a folder of another name than IMAGE's, and at
# another time (the row builds.windows_again), gives the same bytes as IMAGE, the one the test
# build made: neither the time nor the place of a build gets in.
set -u
. "$(dirname "$0")/../harness/lib.sh"
. "$(dirname "$0")/proofs.sh"
build=$1 image=$2

# Another folder, and every object and the image made after this very configure.
[ "$(cd "$build" && pwd -P)" != "$(cd "$(dirname "$image")" && pwd -P)" ] ||
  fail "$build is the folder of $image itself"
objects=$(find "$build" -path '*/CMakeFiles/*.dir/*.obj')
[ -n "$objects" ] || fail "$build holds no objects"
# shellcheck disable=SC2086 # one path a word: the build's paths hold no blanks
check_made "$build" $objects "$build/guess.exe"
[ "$failed" = 0 ] || fail "$build is no clean build"
cmp "$image" "$build/guess.exe" || fail "a second build of the same sources differs from $image"
echo "a clean build in $build is byte-identical to $image: $(stat -c %s "$image") bytes"
finish
