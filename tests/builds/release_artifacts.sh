#!/bin/sh
# Usage: release_artifacts.sh BUILD_DIR CMAKE CTEST CPACK WINDOWS_IMAGE OPTION...
# BUILD_DIR, a release build (the row builds.release, configured with the OPTIONs), passes its
# own checks; cpack then leaves every release artifact in its folder release/: a tarball for
# each Linux, the Debian package and the Windows zip, whose image is WINDOWS_IMAGE byte for byte,
# with a SHA256SUMS that covers each and that sha256sum -c accepts. A second build, in another
# folder and later, gives each artifact's very bytes.
set -u
. "$(dirname "$0")/../harness/lib.sh"
. "$(dirname "$0")/proofs.sh"
build=$1 cmake=$2 ctest=$3 cpack=$4 image=$5
shift 5
release=$build/release
version=$(cached "$build" CMAKE_PROJECT_VERSION)

check_made "$build" "$release/guess-$version-x86_64-linux.tar.gz"
[ "$failed" = 0 ] || fail "$build is no release build"
"$ctest" --test-dir "$build" --output-on-failure --no-tests=error >"$build/checks.log" 2>&1 ||
  fault "the release build's own checks fail: $(sed 's/^/  /' "$build/checks.log")"
(cd "$build" && "$cpack" -G DEB >cpack.log 2>&1) ||
  fail "cpack -G DEB fails in $build: $(cat "$build/cpack.log")"

sums=$release/SHA256SUMS
[ -f "$sums" ] || fail "cpack left no $sums"
(cd "$release" && sha256sum --check --strict --quiet SHA256SUMS) ||
  fault "sha256sum -c does not accept $sums"
for artifact in "guess-$version-x86_64-linux.tar.gz" "guess-$version-aarch64-linux.tar.gz" \
  "guess-$version-win64.zip" "guess_$version-1_amd64.deb"; do
  [ -f "$release/$artifact" ] || fault "$release holds no $artifact"
done
for path in "$release"/*; do
  artifact=${path##*/}
  [ "$artifact" = SHA256SUMS ] || grep -q "^[0-9a-f]\{64\}  $artifact\$" "$sums" ||
    fault "$sums does not cover $artifact"
done
unzip -p "$release/guess-$version-win64.zip" "guess-$version-win64/guess.exe" | cmp -s - "$image" ||
  fault "the zip's guess.exe is not $image, the test build's Windows image"

# The same sources built again, in another folder, after the first build's time.
again=$build-again
rm -rf "$again"
for step in "$cmake -S $(cached "$build" CMAKE_HOME_DIRECTORY) -B $again $*" \
  "$cmake --build $again" "cd $again && $cpack -G DEB"; do
  # shellcheck disable=SC2086 # the step's words; the build's paths hold no blanks
  (eval $step) >"$build/again.log" 2>&1 || fail "a second release build fails at '$step':" \
    "$(tail -n 20 "$build/again.log")"
done
for path in "$release"/*; do
  artifact=${path##*/}
  cmp -s "$release/$artifact" "$again/release/$artifact" ||
    fault "$artifact differs between two builds of the same sources, in $build and $again"
done
[ "$failed" = 0 ] && echo "every artifact of $release is covered by SHA256SUMS and the same" \
  "bytes in a second build: $(ls "$release" | tr '\n' ' ')"
rm -rf "$again"
finish
