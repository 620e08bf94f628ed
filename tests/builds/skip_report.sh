#!/bin/sh
# Usage: skip_report.sh BUILD_DIR CMAKE CTEST
# The skip report (../tools/skip_reasons.sh) on the scratch project skip_report/, built in
# BUILD_DIR, run twice: each time, what ctest prints after the tests names each skipped test once,
# with that run's reasons, none of the run before's, and not the test that failed; from ctest's
# list of the tests that did not run, as CI reads it, the report names the test that skipped
# silently too.
. "$(dirname "$0")/../harness/lib.sh"
build=$1 cmake=$2 ctest=$3
report=$(dirname "$0")/../tools/skip_reasons.sh

# Sorted, so that the order in which tests end does not count.
lines() {
  printf '%s\n' "$@" | sort
}

rm -rf "$build/Testing"
for run in run1 run2; do
  case $run in
    run1) other=run2 ;;
    *) other=run1 ;;
  esac
  "$cmake" -DSKIP_REPORT_RUN="$run" "$build" >"$build/configure.log" 2>&1 ||
    fail "configuring $build for $run failed: $(tail -n 20 "$build/configure.log")"
  # The skips are the point here, whatever the machine running this has.
  SKIP_REPORT_RUN=$run env -u GUESS_NO_SKIP "$ctest" --test-dir "$build" --no-tests=error \
    >"$build/$run.out" 2>&1
  grep -q 'tests failed out of' "$build/$run.out" ||
    fail "ctest ran no tests in $build for $run: $(tail -n 20 "$build/$run.out")"
  want=$(lines "  configured.lacks: no tool when configuring $run" \
    "  script.lacks: no tool in the script's $run" "  googletest.Lacks.Tool: no tool in GoogleTest's $run")
  got=$(sed -n '/^Skipped tests, and why:$/,/^$/s/^  /&/p' "$build/$run.out" | sort)
  case $got in
    *$other*) fault "after $run, the report gives the reasons of $other: $got" ;;
  esac
  [ "$got" = "$want" ] ||
    fault "after $run, ctest's report of the skips says" "'$got'" "where it should say '$want'"
  want=$(lines "$want" "  script.silent: no reason given")
  got=$("$report" "$build/Testing/Temporary/LastTest.log" "$build/$run.out" | sed '/^  /!d' |
    sort)
  [ "$got" = "$want" ] ||
    fault "after $run, the report from ctest's list says '$got' where it should say '$want'"
done
[ "$failed" = 1 ] || echo "the skip report named each skip of each run once, with its reasons"
finish
