#!/bin/sh
# Usage: deb_test.sh SOURCE_DIR PACKAGE_DIR VERSION
# What SOURCE_DIR's README.md and the Debian package's Description say of the package that
# packaging.deb made in PACKAGE_DIR: the README installs the file that cpack makes, in the folder
# its own command packs in, gives the game's path where the package puts it, and removes the
# package by its name; the Description states the range of the package's game.
set -u
. "$(dirname "$0")/../harness/lib.sh"
. "$(dirname "$0")/../harness/shipped.sh"
source=$1 packages=$2 version=$3
need dpkg-deb dpkg || finish
need dpkg dpkg || finish

arch=$(dpkg --print-architecture)
deb=$packages/out/guess_$version-1_$arch.deb
[ -f "$deb" ] || fail "no $deb: packaging.deb, which makes it, did not"
work=$packages/documents
rm -rf "$work" && dpkg-deb -x "$deb" "$work" || fail "dpkg-deb -x $deb failed"
field() {
  dpkg-deb -f "$deb" "$1"
}
found=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $2, $6 }' | sort)

# README.md's part on the package, from its `cpack -G DEB` line to the next heading.
readme=$source/README.md
debian=$(readme_part "$readme" 'cpack -G DEB')
if [ -z "$debian" ]; then
  fault "$readme has no line with 'cpack -G DEB': the Debian package it describes is not checked"
else
  # It names the amd64 package; on another machine cpack names it by that machine's architecture.
  check_package_named "$readme" "$debian" "$deb" "s/_amd64\.deb\$/_$arch.deb/"
  paths=$(game_paths "$debian")
  [ -n "$paths" ] || fault "$readme does not say where the package puts the game"
  for path in $paths; do
    printf '%s\n' "$found" | grep -q " \.$path\$" ||
      fault "$readme says the package puts the game in $path; it holds" \
        "$(printf '%s\n' "$found" | awk '$1 ~ /x/ { print substr($3, 2) }')"
  done
  removes=$(printf '%s\n' "$debian" |
    sed -n 's/.*apt\(-get\)\{0,1\} \(remove\|purge\) \([^ `]*\).*/\3/p')
  for name in $removes; do
    [ "$name" = "$(field Package)" ] ||
      fault "$readme removes the package $name; the package is $(field Package)"
  done
fi

[ -x "$work/usr/games/guess" ] || fail "$deb holds no usr/games/guess"
learn_range "$work/usr/games/guess"
check_ranges "the package's Description" "$(field Description)"
rm -rf "$work"
finish
