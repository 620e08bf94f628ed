#!/bin/bash
# Usage: binary_checks.sh GAME
# The game loads the C library alone, has no start-up code of its own, and
# plays a whole game without a single heap allocation.
set -u
game=$1
failed=0
fail() { echo "FAIL: $*"; failed=1; }

needed=$(readelf -d "$game" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ "$needed" = "libc.so.6" ] || fail "loads more than the C library: $needed"

initialisers=$(nm -C "$game" | grep -E '_GLOBAL__sub_I|__static_initialization' || true)
[ -z "$initialisers" ] || fail "has static initialisers: $initialisers"

if command -v valgrind >/dev/null; then
  log=$(printf '0\n16\n-5\n99999999999\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n' |
    valgrind --error-exitcode=99 "$game" 2>&1 >/dev/null)
  status=$?
  [ "$status" = 0 ] || fail "valgrind reports errors or the status is $status: $log"
  grep -q 'total heap usage: 0 allocs, 0 frees, 0 bytes allocated' <<<"$log" ||
    fail "allocates on the heap: $(grep 'heap usage' <<<"$log")"
else
  echo "valgrind not found: heap allocations not checked"
fi

[ "$failed" = 0 ] && echo "all binary checks passed"
exit "$failed"
