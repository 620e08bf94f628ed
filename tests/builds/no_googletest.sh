#!/bin/bash
# Usage: no_googletest.sh BUILD_DIR CTEST
# BUILD_DIR, configured where GoogleTest is not found (the row builds.no_googletest), registers
# no test of the suite, and a run of its tests fails, naming the package that brings GoogleTest.
set -u
. "$(dirname "$0")/../harness/lib.sh"
build=$1 ctest=$2

listed=$("$ctest" --test-dir "$build" -N | sed -n 's/^ *Test *#[0-9]*: //p')
[ "$listed" = harness.googletest ] ||
  fail "without GoogleTest, $build registers these tests, not harness.googletest alone: $listed"
out=$("$ctest" --test-dir "$build" --output-on-failure --no-tests=error 2>&1)
status=$?
[ "$status" != 0 ] || fault "without GoogleTest, the run of the tests passes: $out"
grep -q libgtest-dev <<<"$out" ||
  fault "without GoogleTest, the run does not name libgtest-dev: $out"
[ "$failed" = 0 ] &&
  echo "without GoogleTest, the run fails with status $status, naming libgtest-dev"
finish
