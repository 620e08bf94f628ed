#!/bin/sh
# Usage: windows_zip_test.sh SOURCE_DIR PACKAGE_DIR VERSION GAME
# What the Windows notes and SOURCE_DIR's README.md say of the zip that packaging.windows_zip
# made in PACKAGE_DIR: the notes, the zip's README.txt, state the range of the game's prompt,
# learned from GAME, the native game of the same sources, since the image needs Wine to run; and
# the README names the zip as cpack does.
set -u
. "$(dirname "$0")/../harness/lib.sh"
. "$(dirname "$0")/../harness/shipped.sh"
source=$1 packages=$2 version=$3 game=$4
need unzip unzip || finish

top=guess-$version-win64
zip=$packages/out/$top.zip
[ -f "$zip" ] || fail "no $zip: packaging.windows_zip, which makes it, did not"
notes=$(unzip -p "$zip" "$top/README.txt") || fail "cannot unpack $top/README.txt of $zip"
learn_range "$game"
check_ranges "the zip's README.txt" "$notes"

# README.md's part on Windows, from its `cpack -G ZIP` line to the next heading, names the zip
# that cpack makes, in the folder its own command packs in.
readme=$source/README.md
windows=$(readme_part "$readme" 'cpack -G ZIP')
if [ -n "$windows" ]; then
  check_package_named "$readme" "$windows" "$zip"
else
  fault "$readme has no line with 'cpack -G ZIP': the zip it describes is not checked"
fi
finish
