#!/bin/sh
# Usage: row.sh STATUS_FILE CTEST --build-and-test ... --test-command row.sh STATUS_FILE --check
#        SCRIPT ARGUMENT...
# A row of the builds' table. ctest --build-and-test ends with 1 whatever status its test command
# gave but 0, so the check script's own status is kept in STATUS_FILE: a row whose check skipped
# ends with 77, and one whose check failed with 1, whatever either printed.
status_file=$1
shift
if [ "$1" = --check ]; then
  shift
  "$@"
  status=$?
  echo "$status" >"$status_file"
  exit "$status"
fi
rm -f "$status_file"
"$@"
status=$?
[ "$status" != 0 ] && [ "$(cat "$status_file" 2>/dev/null)" = 77 ] && exit 77
exit "$status"
