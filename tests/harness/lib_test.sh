#!/bin/sh
# Usage: lib_test.sh
# The verdicts of lib.sh, under each shell that sources it: a fault ends a test with 1, whatever
# else was noted; a lack with 77; finish with 0 when neither came; each says so on a line of its
# own (the table's last column, a pattern). This script gives its own verdict, not lib.sh's, so
# that a lib.sh that ends a fault with 77 fails here all the same.
lib=$(cd "$(dirname "$0")" && pwd)/lib.sh
failed=0
while IFS='|' read -r name script want_status want_output; do
  want_output=$(printf '%b' "$want_output")
  for shell in sh bash; do
    output=$(env -u GUESS_NO_SKIP "$shell" -c ". \"\$0\"; $script" "$lib" 2>&1)
    status=$?
    if [ "$status" != "$want_status" ]; then
      echo "FAIL: $shell: $name ($script) ends with $status, not $want_status"
      failed=1
    fi
    # shellcheck disable=SC2254 # a pattern, so that a long text may be abridged
    case $output in
      $want_output) ;;
      *)
        echo "FAIL: $shell: $name ($script) says '$output', not '$want_output'"
        failed=1
        ;;
    esac
  done
done <<'END'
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
END
[ "$failed" = 0 ] && echo "lib.sh ends each test as its notes say, under sh and bash"
exit "$failed"
