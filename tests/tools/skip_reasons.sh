#!/bin/sh
# Usage: skip_reasons.sh TEST_LOG [CTEST_OUTPUT]
# Prints why each test that a run skipped was skipped, a line for each, since ctest names them
# alone. The reasons are what a test says: its "SKIP: ..." lines (lib.sh), or the text after
# GoogleTest's "...: Skipped". TEST_LOG is the run's log, which is LastTest.log.tmp while ctest
# runs, LastTest.log after (the earlier run's until then). The log does not tell a skip by exit
# status from a pass, so without CTEST_OUTPUT, what ctest printed, a skipped test is one that
# said SKIP, or in which GoogleTest skipped a case, and did not fail; with it, every test that
# ctest lists as not run, one that gave no reason too. Prints nothing when no test was skipped.
log=$1 listed=${2-}
[ -f "$log" ] || exit 0
[ -z "$listed" ] || [ -f "$listed" ] || exit 0
awk -v log_file="$log" -v by_list="${listed:+1}" '
  # What ctest printed: "The following tests did not run:", then a line for each, "N - NAME (WHY)".
  FILENAME != log_file {
    if ($0 ~ /^The following tests did not run:$/) { in_list = 1; next }
    if (!in_list) next
    if ($0 !~ /^[ \t]+[0-9]+ - /) { in_list = 0; next }
    name = $0
    sub(/^[ \t]+[0-9]+ - /, "", name)
    sub(/ \([^()]*\)$/, "", name)
    not_run[name] = 1
    next
  }
  # The log: for each test its name, its output between "Output:" and "<end of output>", and its
  # verdict.
  !output && /^[0-9]+\/[0-9]+ Test: / {
    name = $0
    sub(/^[0-9]+\/[0-9]+ Test: /, "", name)
    order[++tests] = name
    next
  }
  !output && /^Output:$/ { getline; output = 1; next }
  /^<end of output>$/ { output = 0; gtest_reason = 0; next }
  output && /: Skipped$/ { gtest_reason = 1; fresh = 1; said[name] = 1; next }
  # A GoogleTest reason runs to a blank line or the next "[ ... ]" line.
  output && gtest_reason {
    if ($0 == "" || $0 ~ /^\[/) gtest_reason = 0
    else { add(name, $0, fresh ? "; " : " "); fresh = 0; next }
  }
  output && /^SKIP: / { line = $0; sub(/^SKIP: /, "", line); add(name, line, "; "); said[name] = 1 }
  !output && /^Test Failed/ { failed[name] = 1 }
  !output && /^Skip regular expression found in output/ { skipped[name] = 1 }
  # A reason said again, as by each of many cases of one program, is given once, and so are the
  # lines that go on from it.
  function add(test, text, joint,  joined) {
    if (joint == "; ") {
      again = (test, text) in given
      given[test, text] = 1
    }
    if (again) return
    joined = (test in reasons) ? reasons[test] joint text : text
    reasons[test] = joined
  }
  function report(test) {
    if (!told++) print "\nSkipped tests, and why:"
    print "  " test ": " ((test in reasons) ? reasons[test] : "no reason given")
  }
  END {
    for (i = 1; i <= tests; i++) {
      test = order[i]
      if (by_list) was_skipped = test in not_run
      else was_skipped = (test in skipped) || ((test in said) && !(test in failed))
      if (was_skipped) {
        report(test)
        delete not_run[test]
      }
    }
    for (test in not_run) report(test)
  }
' ${listed:+"$listed"} "$log"
exit 0
