#!/bin/bash
# Usage: sanitize.sh suite|fuzz SOURCE_DIR BUILD_DIR GENERATOR
# Builds SOURCE_DIR again with clang into BUILD_DIR, under AddressSanitizer and
# UndefinedBehaviorSanitizer, where the first fault ends the program, and then:
#   suite: runs the whole test suite of that build.
#   fuzz:  runs the reader's fuzzer over a bounded number of inputs, starting from a copy of the
#          seed corpus: 500,000, or GUESS_FUZZ_RUNS. The game of that build is not instrumented,
#          so binary_checks.sh runs on it too: clang's link, unlike Debian's g++, does not drop
#          libraries that nothing uses unless told to.
set -u
. "$(dirname "$0")/../harness/lib.sh"
mode=$1 source_dir=$2 build_dir=$3 generator=$4
fuzz_runs=${GUESS_FUZZ_RUNS:-500000}

sanitizers=address,undefined
case $mode in
  suite) probe_source='int main() { return 0; }' ;;
  fuzz)
    sanitizers=fuzzer,$sanitizers
    probe_source='extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }'
    ;;
  *) fail "unknown mode: $mode" ;;
esac

need clang++ clang || finish
probe=$(mktemp -d) || fail "mktemp"
trap 'rm -rf "$probe"' EXIT
clang++ -x c++ -fsanitize="$sanitizers" -o "$probe/probe" - <<<"$probe_source" 2>"$probe/log" ||
  skip "clang++ cannot link -fsanitize=$sanitizers (Debian: libclang-rt-14-dev):" \
    "$(head -3 "$probe/log")"

flags="-O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=all"
export UBSAN_OPTIONS=print_stacktrace=1

started=$SECONDS
if [ "$mode" = suite ]; then
  step cmake -S "$source_dir" -B "$build_dir" -G "$generator" -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags"
  step cmake --build "$build_dir" --parallel 4
  echo "built in $((SECONDS - started)) s"
  # Formatting and packaging run no instrumented code, so they are left out here, and so is the
  # spread of the secret: the same few lines 11,500 times over, at some 20 ms a game under the
  # sanitizers.
  left_out='^(lint\..*|packaging\..*|Secret\.EveryNumberComesUpAboutEquallyOften)$'
  step ctest --test-dir "$build_dir" --output-on-failure --parallel 8 --timeout 300 \
    --no-tests=error --exclude-regex "$left_out"
else
  # The fuzzer instruments itself; of the rest, only the game is needed. Its debug data is
  # DWARF 4, since Debian 12's valgrind cannot read the DWARF 5 that clang 14 writes by default.
  step cmake -S "$source_dir" -B "$build_dir" -G "$generator" -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS=-gdwarf-4 -DGUESS_FUZZ=ON \
    -DBUILD_TESTING=OFF
  step cmake --build "$build_dir" --parallel 4 --target reader_fuzz guess
  echo "built in $((SECONDS - started)) s"
  "$source_dir/tests/game/binary_checks.sh" "$build_dir/guess"
  case $? in
    0) ;;
    77) lack "binary_checks.sh could not check the game built with clang++" ;;
    *) fault "binary_checks.sh fails on the game built with clang++" ;;
  esac
  # The fuzzer adds what it finds to its corpus: a copy keeps the seeds as they are.
  step rm -rf "$build_dir/corpus"
  step cp -r "$source_dir/fuzz/corpus" "$build_dir/corpus"
  # libFuzzer's own status for a fault it finds is 77 unless told otherwise.
  step "$build_dir/fuzz/reader_fuzz" -runs="$fuzz_runs" -max_len=512 \
    -dict="$source_dir/fuzz/reader.dict" -error_exitcode=1 -timeout_exitcode=1 \
    -artifact_prefix="$build_dir/" "$build_dir/corpus"
fi
echo "$mode done in $((SECONDS - started)) s"
finish
