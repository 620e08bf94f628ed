#!/bin/bash
# Usage: wine_session.sh start|stop WINESERVER WINE_LOADER
# One wineserver for the whole test run, in the prefix named by WINEPREFIX:
# a game then starts in a fraction of a second, where a server of its own and
# the prefix's services would cost it seconds.
set -u
action=$1
server=$2
loader=$3
: "${WINEPREFIX:?WINEPREFIX must name the test prefix}"

case $action in
  start)
    mkdir -p "$WINEPREFIX" || exit 1
    # Persistent, but gone ten minutes after its last client should the stop
    # never come.
    "$server" -p600 </dev/null >/dev/null 2>&1 || { echo "FAIL: $server did not start"; exit 1; }
    # Sets up a new prefix (about 20 s) or starts the services of one set up
    # before, so that no game pays for them.
    "$loader" wineboot </dev/null >/dev/null 2>&1
    status=$?
    [ "$status" = 0 ] || { echo "FAIL: wineboot ended with status $status"; exit 1; }
    echo "wineserver running for $WINEPREFIX"
    ;;
  stop)
    "$server" -k 2>/dev/null
    "$server" -w 2>/dev/null
    echo "wineserver stopped"
    ;;
  *)
    echo "usage: $0 start|stop WINESERVER WINE_LOADER"
    exit 2
    ;;
esac
