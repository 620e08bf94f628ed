#!/bin/bash
# Usage: wine_start.sh WINESERVER WINE_LOADER
# Starts one wineserver for the whole test run, in the prefix named by WINEPREFIX: a game then
# starts in a fraction of a second, where a server of its own and the prefix's services would cost
# it seconds. The server ends on its own a while after its last game (-p), so that test runs of
# other build directories may share the prefix and its server, and no run stops another's. Runs
# that find no prefix set it up one at a time, and the prefix is whole, its registry on disk,
# before any test that reads it starts.
set -u
. "$(dirname "$0")/../harness/lib.sh"
server=$1
loader=$2
: "${WINEPREFIX:?WINEPREFIX must name the test prefix}"
prefix=${WINEPREFIX%/}

# TMPDIR, where Wine keeps its server's socket, may be the suite's own beside the prefix, and new.
mkdir -p "$prefix" ${TMPDIR:+"$TMPDIR"} || fail "cannot make $prefix${TMPDIR:+ or $TMPDIR}"
# Debian's Wine has no preloader to keep the page at 0x7ffe0000 that Windows reserves, and a
# randomised heap of the loader's may take it: Wine starts with randomisation off.
fixed=(setarch "$(uname -m)" -R)
if ! "${fixed[@]}" true 2>/dev/null; then
  echo "note: setarch cannot turn address randomisation off here; Wine starts as it is"
  # CI's machine can, so there the note is a fault.
  [ "${GUESS_NO_SKIP:-}" = 1 ] && fault "setarch -R fails, where GUESS_NO_SKIP=1 says it works"
  fixed=()
fi
log=$(mktemp) || fail "cannot make a temporary file"
trap 'rm -f "$log"' EXIT

# Two runs setting up one new prefix at once would each write half of it: they take turns, by a
# lock on a file beside the prefix. The server and services that outlive this script are started
# without the lock's descriptor, so the lock ends with the script.
exec 9>>"$prefix.lock" || fail "cannot open $prefix.lock"
flock -w 280 9 || fail "another run held $prefix.lock for 280 s"

# What the prefix holds at its top, for the messages.
holds() {
  local found
  found=$(cd "$prefix" && ls -A | tr '\n' ' ')
  echo "${found:-nothing}"
}
# The registry's files, which the server writes to disk only when it saves or ends.
registry=(system.reg user.reg userdef.reg)
missing_registry() {
  local file
  for file in "${registry[@]}"; do
    [ -f "$prefix/$file" ] || printf ' %s' "$file"
  done
}

# Runs wineboot, with a server of its own where none runs; tries again where a server that ended
# just as wineboot came made it fail.
boot() {
  local attempt
  for attempt in 1 2 3; do
    # Refused, and no harm, when a server runs in the prefix already.
    "${fixed[@]}" "$server" "$@" </dev/null >/dev/null 2>&1 9>&- ||
      echo "a wineserver was running for $prefix"
    # Sets up a new prefix or starts the services of one set up before, so that no game pays for
    # them; it fails without a server.
    "${fixed[@]}" "$loader" wineboot </dev/null >"$log" 2>&1 9>&-
    status=$?
    [ "$status" = 0 ] && return
    echo "wineboot ended with status $status at try $attempt; Wine said:"
    cat "$log"
    # Another run's server that ended just as wineboot came resets it at once. Once that server
    # has gone, which takes it a moment, the next try starts one of this run's own.
    deadline 10 "$server" -w </dev/null >/dev/null 2>&1 9>&-
  done
  fail "wineboot ended with status $status, 3 times; $prefix holds: $(holds)"
}

# A prefix without its registry on disk is new, or its set-up was cut short: it is set up with a
# server that ends once wineboot is done, and so writes the registry out, which this script waits
# for. wineboot updates a prefix only when its .update-timestamp is older than Wine's, and one cut
# short may have written the stamp and never its registry.
absent=$(missing_registry)
if [ -n "$absent" ]; then
  echo "setting up the Wine prefix $prefix, which holds: $(holds)"
  rm -f "$prefix/.update-timestamp"
  started=$(date +%s)
  boot -p0
  deadline 120 "$server" -w </dev/null >/dev/null 2>&1 9>&- ||
    fail "the set-up's wineserver for $prefix did not end within 120 s"
  absent=$(missing_registry)
  [ -z "$absent" ] || fail "the set-up of $prefix wrote no$absent; it holds: $(holds)"
  echo "set up $prefix in $(($(date +%s) - started)) s ($(du -sh "$prefix" | cut -f1))"
fi
boot -p30

# The lock ends with this script. Had the server or a service kept its descriptor, it would hold
# the lock for as long as it lives, and the next run's set-up would wait for it; another run's
# set-up alone may hold it now.
exec 9>&-
if ! flock -n "$prefix.lock" true; then
  lock=$(realpath "$prefix.lock")
  for fd in /proc/[0-9]*/fd/*; do
    [ "$(readlink "$fd" 2>/dev/null)" = "$lock" ] || continue
    pid=${fd#/proc/}
    pid=${pid%%/*}
    holder=$(cat "/proc/$pid/comm" 2>/dev/null) || continue
    [ "$holder" = wine_start.sh ] ||
      fault "$holder (pid $pid) holds $prefix.lock once the set-up is done: the next run would wait"
  done
fi
echo "wineserver running for $prefix ($(du -sh "$prefix" | cut -f1))"
finish
