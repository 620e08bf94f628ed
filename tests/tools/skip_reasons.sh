#!/bin/sh
# Usage: skip_reasons.sh TEST_LOG
# Prints, after a run of the tests, why each skipped test was skipped: ctest lists them by name
# alone. TEST_LOG is the log of the run, which ctest renames to LastTest.log only after this. The reasons are the lines where a test says so: "SKIP: ..." or "skipped: ..." from a
# script, and the line after GoogleTest's "...: Skipped". Prints nothing when no test was skipped.
[ -f "$1" ] || exit 0
awk '
  /^[0-9]+\/[0-9]+ Test: / { name = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", name); next }
  reason_next { reason_next = 0; why(name, $0); next }
  /: Skipped$/ { reason_next = 1; next }
  /^(SKIP|skipped): / { line = $0; sub(/^(SKIP|skipped): /, "", line); why(name, line) }
  function why(test, text) {
    if (!told++) print "\nSkipped tests, and why:"
    print "  " test ": " text
  }
' "$1"
exit 0
