#!/bin/sh
# Usage: lib_test.sh
# The verdicts of lib.sh, under each shell that sources it: a fault ends a test with 1, whatever
# else was noted; a lack with 77; finish with 0 when neither came; each says so on a line of its
# own (the table's last column, a pattern); and deadline, in_time, describe_status and fresh_dir do as
# they say. The verdicts are sourced_cases.sh's, not lib.sh's.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/sourced_cases.sh"
sourced_cases "$here/lib.sh" <<'END'
nothing noted|finish|0|
a fault|fault broken; finish|1|FAIL: broken
a lack|lack no tool; finish|77|SKIP: no tool
a lack, then a fault|lack no tool; fault broken; finish|1|SKIP: no tool\nFAIL: broken
a fault, then a lack|fault broken; lack no tool; finish|1|FAIL: broken\nSKIP: no tool
a fault that ends the test|fail broken; echo on|1|FAIL: broken
a step that fails|step false; echo on|1|FAIL: status 1 from false
a lack that ends the test|skip no tool; echo on|77|SKIP: no tool
a tool not there|need no-tool pkg 'unseen'; finish|77|SKIP: no-tool not found (Debian: pkg): unseen
a tool found|need sh pkg; finish|0|
a lack in CI|GUESS_NO_SKIP=1; lack no tool; finish|1|FAIL: GUESS_NO_SKIP=1 says * yet: no tool
a command past its deadline|deadline 0.2 sleep 10; describe_status $?|0|no end before the deadline
a command within its deadline|deadline 10 sh -c 'exit 3'; describe_status $?|0|status 3
a command past the test's time|GUESS_TEST_END=$(date +%s); in_time sleep 10; describe_status $?|0|no end before the deadline
a command within the test's time|GUESS_TEST_END=$(($(date +%s) + 60)); in_time sh -c 'exit 3'; describe_status $?; echo "$time_left"|0|status 3\n[56][09]
the test's time not given|in_time true; echo on|1|FAIL: GUESS_TIMEOUT gives no timeout *
a fresh folder|mkdir -p work/old; fresh_dir work; ls -A work; echo made|0|made
END
[ "$failed" = 0 ] && echo "lib.sh ends each test as its notes say, under sh and bash"
exit "$failed"
