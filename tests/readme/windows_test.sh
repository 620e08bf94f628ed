#!/bin/bash
# Usage: windows_test.sh WORK_DIR WINE_PREFIX WINESERVER
# The README's Windows lines, pasted in a scratch clone with a game's guesses piped to them: the
# first builds the game as a user's Windows build (windows_user.sh checks it) and zips it, and
# the second plays it under Wine to a win. Wine plays in ~/.wine, as the line says: the scratch
# HOME's is an overlay of the test prefix WINE_PREFIX, which the suite set up with the README's
# overrides, so the game meets a user's ~/.wine after their first start, and its writes stay in
# the test's folder. With Mono, Gecko and menus off, Wine writes nothing to HOME besides.
set -u
. "$(dirname "$0")/readme.sh"
need wine wine "the README's Wine line is not run" || finish
sandbox "$@"
prefix=$2 server=$3
game_texts
# windows.wine_start leaves the prefix whole, its registry on disk, before this test starts.
if [ ! -d "$prefix" ]; then
  fail "no Wine prefix at $prefix: windows.wine_start sets it up"
elif [ ! -f "$prefix/system.reg" ]; then
  fail "the Wine prefix $prefix has no system.reg, so its registry is not on disk; it holds:" \
    "$(ls -A "$prefix" | tr '\n' ' ')"
fi
mkdir -p "$home/.wine" || fail "cannot make $home/.wine"
overlay "$prefix" "$home/.wine"

readme_block windows
paste_commands windows <<<"$guesses" && check_won "$work/windows.out" "$last"
# The game's server ends a moment after it. The pasted lines' Wine keeps it in /tmp, where no
# TMPDIR of the suite's moves it.
env -u TMPDIR WINEPREFIX="$home/.wine" "$server" -w
"$(dirname "$0")/windows_user.sh" "$clone/build-win" || failed=1
others=$(cd "$home" && find . -mindepth 1 -maxdepth 1 ! -name guess ! -name .wine)
[ -z "$others" ] || fault "README.md:$last ($section): the Windows lines write to HOME besides" \
  "its ~/.wine: $others"
finish
