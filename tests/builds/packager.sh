#!/bin/sh
# Usage: packager.sh BUILD_DIR MAINTAINER EPOCH ZONE
# BUILD_DIR, a packager's build (the row builds.packager), configured as one would: their own
# name MAINTAINER, SOURCE_DATE_EPOCH=EPOCH, their own time zone ZONE and no GUESS_WERROR. Their
# name goes into the Maintainer field and signs the changelog; SOURCE_DATE_EPOCH dates the manual
# page in UTC, here in a time zone where the local date is another; and warnings are no errors,
# since the packager's compiler may be newer than any the project was built with. The package is
# made from what the configure writes, and compile_commands.json holds what the compiler is told.
# The configure's clock (clock.cmake) shows that it ran in that zone at that time.
set -u
. "$(dirname "$0")/../harness/lib.sh"
. "$(dirname "$0")/../harness/shipped.sh"
. "$(dirname "$0")/proofs.sh"
build=$1 maintainer=$2 epoch=$3 zone=$4

[ "$(TZ=$zone date -d "@$epoch" +%F)" != "$(date -u -d "@$epoch" +%F)" ] ||
  lack "the time zone $zone is not honoured here: the page's date is not seen to be UTC's"
# The configure's clock, as clock.cmake noted it: at the epoch, and in the zone.
clock_epoch=$(cached "$build" _ROW_CLOCK_EPOCH) clock_local=$(cached "$build" _ROW_CLOCK_LOCAL)
[ "$clock_epoch" = "$epoch" ] ||
  fault "the configure of $build read its clock as ${clock_epoch:-nothing} seconds since 1970," \
    "not SOURCE_DATE_EPOCH=$epoch: it did not run at the packager's time"
local_time=$(TZ=$zone date -d "@$clock_epoch" +%FT%T 2>/dev/null)
[ "$clock_local" = "$local_time" ] ||
  fault "the configure of $build read its clock as ${clock_local:-nothing} local time, not" \
    "${local_time:-a time} as in TZ=$zone: it did not run in the packager's time zone"
grep -qxF "set(CPACK_DEBIAN_PACKAGE_MAINTAINER \"$maintainer\")" "$build/CPackConfig.cmake" ||
  fault "configured with '$maintainer', the package's Maintainer is:" \
    "$(grep MAINTAINER "$build/CPackConfig.cmake")"
signer=$(sed -n 's/^ -- \(.*>\)  .*/\1/p' "$build/packaging/changelog.Debian" | head -n 1)
[ "$signer" = "$maintainer" ] ||
  fault "configured with '$maintainer', the changelog's newest entry is signed '$signer'"
release_date "$build/packaging/changelog.Debian" "$epoch"
[ "$(page_date "$build/packaging/guess.6")" = "$released" ] ||
  fault "configured with SOURCE_DATE_EPOCH=$epoch in TZ=$zone, the manual page is dated" \
    "$(page_date "$build/packaging/guess.6"), not $released, that time's date in UTC"

if [ -f "$build/compile_commands.json" ]; then
  check_werror "$build" no "configured without GUESS_WERROR"
else
  lack "the generator writes no compile_commands.json: the compiler's flags are not seen"
fi
finish
