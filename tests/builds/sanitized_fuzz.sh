#!/bin/bash
# Usage: sanitized_fuzz.sh BUILD_DIR SOURCE_DIR VALGRIND
# BUILD_DIR, built by clang with the reader's libFuzzer target (the row builds.sanitized_fuzz),
# has that target, under AddressSanitizer and UndefinedBehaviorSanitizer. Its game is not
# instrumented, so binary_checks.sh runs on it too, under VALGRIND, the suite's configure's (empty
# where it found none): clang's link, unlike Debian's g++, does not drop libraries that nothing
# uses unless told to. Then the fuzzer runs over a bounded number of
# inputs, starting from a copy of the seed corpus: 500,000, or GUESS_FUZZ_RUNS.
set -u
. "$(dirname "$0")/../harness/lib.sh"
. "$(dirname "$0")/proofs.sh"
build=$1 source_dir=$2 valgrind=$3
fuzz_runs=${GUESS_FUZZ_RUNS:-500000}
fuzzer=$build/fuzz/reader_fuzz

[ "$(cached "$build" GUESS_FUZZ)" = ON ] || fail "$build was not configured with GUESS_FUZZ=ON"
check_made "$build" "$fuzzer" "$build/guess"
[ "$failed" = 0 ] || fail "$build has no fuzz target and game of its own"
if need nm binutils "the fuzz target is not seen to link libFuzzer"; then
  nm "$fuzzer" | grep -q ' T LLVMFuzzerRunDriver$' ||
    fault "$fuzzer does not link libFuzzer: no LLVMFuzzerRunDriver"
fi
check_sanitized "$fuzzer"
[ "$failed" = 0 ] || fail "$build is no fuzz build: its run would prove nothing"

checks=$("$source_dir/tests/game/binary_checks.sh" "$build/guess" "$valgrind")
status=$?
sed 's/^/  /' <<<"$checks"
case $status in
  0) ;;
  77) lack "binary_checks.sh on the game built with clang++: $(sed -n 's/^SKIP: //p' <<<"$checks")" ;;
  *) fault "binary_checks.sh fails on the game built with clang++" ;;
esac
# The fuzzer adds what it finds to its corpus: a copy keeps the seeds as they are.
step rm -rf "$build/corpus"
step cp -r "$source_dir/fuzz/corpus" "$build/corpus"
# libFuzzer's own status for a fault it finds is 77 unless told otherwise.
export UBSAN_OPTIONS=print_stacktrace=1
step "$fuzzer" -runs="$fuzz_runs" -max_len=512 -dict="$source_dir/fuzz/reader.dict" \
  -error_exitcode=1 -timeout_exitcode=1 -artifact_prefix="$build/" "$build/corpus"
finish
