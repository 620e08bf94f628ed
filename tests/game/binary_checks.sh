#!/bin/bash
# Usage: binary_checks.sh GAME VALGRIND
# The game GAME loads the C library alone, has no start-up code of its own, and plays whole games,
# however they end, with no memory error and not a single heap allocation under VALGRIND, the
# valgrind that the configure found (empty where it found none).
set -u
. "$(dirname "$0")/../harness/lib.sh"
game=$1 valgrind=$2

if need readelf binutils "the libraries the game loads are not checked"; then
  needed=$(readelf -d "$game" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  [ "$needed" = "libc.so.6" ] || fault "loads more than the C library: $needed"
fi
if need nm binutils "the game is not checked for start-up code"; then
  initialisers=$(nm -C "$game" | grep -E '_GLOBAL__sub_I|__static_initialization' || true)
  [ -z "$initialisers" ] || fault "has static initialisers: $initialisers"
fi

# Whole games under memcheck, one for each way a game ends: name, input, and where the output goes.
games=(
  "win|0\n16\n-5\n99999999999\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n|/dev/null"
  "letters|0\nabc\n|/dev/null"
  "end_of_input|0\n16\n\n  \n|/dev/null"
  "huge_numbers|99999999999999999999999999\n-99999999999999999999999999\n\
0000000000000000000000000000016\n|/dev/null"
  "sign_alone|-|/dev/null"
  "full_output|0\n16\n0\n16\n|/dev/full"
)
if [ -z "$valgrind" ] || [ ! -x "$valgrind" ]; then
  lack "valgrind not found${valgrind:+ at $valgrind} (Debian: valgrind):" \
    "memory errors and heap allocations are not checked"
else
  runs=$(mktemp -d) || fail "mktemp -d"
  trap 'rm -rf "$runs"' EXIT
  # The games are played side by side, as many at once as the test books processors
  # (GUESS_PROCESSORS), each with its own files: valgrind's log, the game's standard error and
  # the status.
  for entry in "${games[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "${GUESS_PROCESSORS:-1}" ]; do
      wait -n
    done
    IFS='|' read -r name input output <<<"$entry"
    # A game that never ends must not hold the suite up. Valgrind reports on descriptor 3, so
    # that the game's own standard error is seen apart.
    {
      printf '%b' "$input" |
        in_time "$valgrind" --log-fd=3 --error-exitcode=99 "$game" \
          3>"$runs/$name.log" >"$output" 2>"$runs/$name.errors"
      echo $? >"$runs/$name.status"
    } &
  done
  wait
  for entry in "${games[@]}"; do
    IFS='|' read -r name input output <<<"$entry"
    log=$(cat "$runs/$name.log")
    status=$(cat "$runs/$name.status")
    errors=$runs/$name.errors
    [ "$status" = 0 ] || fault "$name: valgrind (99 for memory errors) or the game ended with" \
      "$(describe_status "$status"): $log"
    [ ! -s "$errors" ] || fault "$name: wrote to standard error: $(head -c 500 "$errors" | od -c)"
    grep -q 'total heap usage: 0 allocs, 0 frees, 0 bytes allocated' <<<"$log" ||
      fault "$name: allocates on the heap: $(grep 'heap usage' <<<"$log")"
  done
fi

[ "$failed$missing" = 0 ] && echo "all binary checks passed"
finish
