#!/bin/bash
# Usage: wine_session.sh WINESERVER WINE_LOADER
# Starts one wineserver for the whole test run, in the prefix named by
# WINEPREFIX: a game then starts in a fraction of a second, where a server of
# its own and the prefix's services would cost it seconds. The server ends on
# its own half a minute after its last game, so that test runs of other build
# directories may share the prefix and its server, and no run stops another's.
set -u
. "$(dirname "$0")/lib.sh"
server=$1
loader=$2
: "${WINEPREFIX:?WINEPREFIX must name the test prefix}"

mkdir -p "$WINEPREFIX" || fail "cannot make $WINEPREFIX"
# Refused, and no harm, when a server runs in the prefix already.
"$server" -p30 </dev/null >/dev/null 2>&1 || echo "a wineserver was running for $WINEPREFIX"
# Sets up a new prefix or starts the services of one set up before, so that
# no game pays for them; it fails without a server.
"$loader" wineboot </dev/null >/dev/null 2>&1
status=$?
[ "$status" = 0 ] || fail "wineboot ended with status $status"
echo "wineserver running for $WINEPREFIX ($(du -sh "$WINEPREFIX" | cut -f1))"
