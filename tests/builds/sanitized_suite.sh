#!/bin/bash
# Usage: sanitized_suite.sh BUILD_DIR CTEST
# BUILD_DIR, built under AddressSanitizer and UndefinedBehaviorSanitizer (the row
# builds.sanitized_suite), carries them in the game and in each test program its suite runs;
# then that suite passes there, where the first fault ends the program.
set -u
. "$(dirname "$0")/../harness/lib.sh"
. "$(dirname "$0")/proofs.sh"
build=$1 ctest=$2

# The linters, the scripts of packaging/ and documents/ (NAME, where their GoogleTest cases are
# Suite.Case) and CI's script run no instrumented code, so they are left out here, and so is the
# spread of the secret: the same few lines over thousands of games, each slower under the
# sanitizers.
left_out='^(lint\..*|packaging\.[a-z_]+|documents\.[a-z_]+|ci\..*|game\.Secret\.EveryNumberComesUpAboutEquallyOften)$'

# The programs of this build that its suite runs, as ctest names them, quoted where a path holds
# a blank. The scripts among them hold no code to instrument, and the tools outside the build
# were built by others.
programs=("$build/guess")
while IFS= read -r program; do
  case $program in
    "$build"/*) [ "$(head -c 4 "$program")" = "$(printf '\177ELF')" ] && programs+=("$program") ;;
  esac
done < <("$ctest" --test-dir "$build" -N -V --exclude-regex "$left_out" |
  sed -n 's/^[0-9]*: Test command: "\([^"]*\)".*/\1/p; s/^[0-9]*: Test command: \([^ "]*\).*/\1/p' |
  sort -u)
[ "${#programs[@]}" -gt 1 ] || fail "the suite of $build runs no test program"
check_sanitized "${programs[@]}"
[ "$failed" = 0 ] || fail "$build is no sanitized build: its suite would prove nothing"
echo "the game and the $((${#programs[@]} - 1)) test programs that the suite runs carry both" \
  "sanitizers"

# A test that the suite skips is a part of it not run under the sanitizers. The suite runs on the
# processors that the row books.
export UBSAN_OPTIONS=print_stacktrace=1
"$ctest" --test-dir "$build" --output-on-failure --parallel "${GUESS_PROCESSORS:-1}" \
  --timeout 300 --no-tests=error \
  --exclude-regex "$left_out" >"$build/suite.log" 2>&1
status=$?
sed 's/^/  /' "$build/suite.log"
[ "$status" = 0 ] || fail "the suite of $build failed"
skipped=$(sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) .*\*\*\*Skipped.*/\1/p' \
  "$build/suite.log")
[ -z "$skipped" ] || lack "the sanitized suite skipped" $skipped
finish
