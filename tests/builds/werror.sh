#!/bin/sh
# Usage: werror.sh BUILD_DIR TEST_BUILD_DIR CMAKE
# BUILD_DIR, configured with GUESS_WERROR=ON in the environment and nothing on the command line
# (the row builds.werror_from_environment), as CI's is, compiles with -Werror, and so it does
# when configured again with it after a configure that turned it off. TEST_BUILD_DIR, the build
# under test, compiles with -Werror exactly when its cache has GUESS_WERROR on.
set -u
. "$(dirname "$0")/../harness/lib.sh"
. "$(dirname "$0")/proofs.sh"
build=$1 test_build=$2 cmake=$3

[ -f "$build/compile_commands.json" ] ||
  skip "the generator writes no compile_commands.json: the compiler's flags are not seen"
check_werror "$build" yes "configured with GUESS_WERROR=ON in the environment"
env -u GUESS_WERROR "$cmake" -DGUESS_WERROR=OFF "$build" >"$build/off.log" 2>&1 &&
  "$cmake" "$build" >"$build/on.log" 2>&1 ||
  fail "configuring $build again failed: $(sed 's/^/  /' "$build/off.log" "$build/on.log")"
check_werror "$build" yes \
  "configured with GUESS_WERROR=ON in the environment after a configure with it off"

case $(cached "$test_build" GUESS_WERROR) in
  ON | on | TRUE | true | YES | yes | Y | y | 1) werror=yes ;;
  *) werror=no ;;
esac
check_werror "$test_build" "$werror" \
  "with GUESS_WERROR=$(cached "$test_build" GUESS_WERROR) in its cache"
finish
