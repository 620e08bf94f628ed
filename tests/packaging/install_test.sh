#!/bin/sh
# Usage: install_test.sh CMAKE BUILD_DIR WORK_DIR BINDIR MANDIR DOCDIR PAGE
# `cmake --install` of BUILD_DIR into a prefix laid out as Debian's /usr/local puts exactly the
# program, the manual page PAGE as configured and the licence in BINDIR, MANDIR/man6 and DOCDIR
# (CMAKE_INSTALL_BINDIR and the like), with the modes a packager expects, and the game plays and
# man finds its page there; the README gives the game's range and its path; once more over
# itself, it changes nothing, and the README's command for undoing it, read from the README,
# leaves the prefix as it was.
set -u
. "$(dirname "$0")/../harness/lib.sh"
. "$(dirname "$0")/../harness/shipped.sh"
cmake=$1 build=$2 work=$3 bindir=$4 mandir=$5 docdir=$6 manpage=$7

# The README's command, for an install into /usr/local from build-install/: the line of its own
# that undoes the install.
readme=$tests_dir/../README.md
uninstall=$(grep -m 1 '^sudo xargs rm .*install_manifest\.txt' "$readme") ||
  fail "$readme gives no line 'sudo xargs rm ... install_manifest.txt' to undo the install"

fresh_dir "$work"
prefix=$work/prefix
# Debian's /usr/local has bin/ and share/man/, and nothing of the game's must take them away.
before="bin share share/man"
for folder in $before; do
  mkdir -p "$prefix/$folder" || fail "cannot make $prefix/$folder"
done
# An install records what it made in the build directory: keep the user's own records.
records="install_manifest.txt install_folders.txt"
for record in $records; do
  [ ! -f "$build/$record" ] || cp "$build/$record" "$work/$record.saved" ||
    fail "cannot keep $build/$record"
done
restore() {
  for record in $records; do
    if [ -f "$work/$record.saved" ]; then
      mv "$work/$record.saved" "$build/$record"
    else
      rm -f "$build/$record"
    fi
  done
}
trap restore EXIT
install() {
  "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    fail "cmake --install failed: $(cat "$work/install.log")"
}
install

# Exactly these files: the Debian layout (games/, a gzipped page) must stay out of a plain install.
expected=$(printf '%s\n' "$bindir/guess" "$mandir/man6/guess.6" "$docdir/LICENSE" | sort)
found=$(cd "$prefix" && find . ! -type d | sed 's|^\./||' | sort)
[ "$found" = "$expected" ] || fail "installed files differ:
$found
expected:
$expected"
check_modes "$prefix" "$bindir/guess"

[ -x "$prefix/$bindir/guess" ] || fail "$bindir/guess is not executable"
check_plays "$prefix/$bindir/guess"
cmp -s "$manpage" "$prefix/$mandir/man6/guess.6" ||
  fail "the installed manual page is not the configured one, $manpage"

# The README states the game's range, and, where it says where its install command puts the
# game, says CMake's default prefix on Unix, /usr/local, the command giving none. Its paths are
# those in its part on the install, from that command's line to the Debian package.
learn_range "$prefix/$bindir/guess"
check_ranges "$readme" "$(cat "$readme")"
install_part=$(readme_part "$readme" 'cmake --install build-install' 'cpack -G DEB')
paths=$(game_paths "$install_part")
[ -n "$install_part" ] || fault "$readme has no line with 'cmake --install build-install'"
for path in $paths; do
  [ "$path" = "/usr/local/$bindir/guess" ] ||
    fault "$readme says its install puts the game in $path; it goes in /usr/local/$bindir/guess"
done

# man finds the page in section 6 under the prefix.
if need man man-db "man is not asked to find the installed page"; then
  where=$(MANPATH=$prefix/$mandir man -w 6 guess 2>&1)
  [ "$where" = "$prefix/$mandir/man6/guess.6" ] || fault "man -w 6 guess gave '$where'"
fi
echo "installed into $prefix: $(echo $found)"
layout=$(cd "$prefix" && find . | sort)

# A second install over the first, then the README's command, run as it is but without sudo and
# in this build and prefix, undo it all.
install
[ "$(cd "$prefix" && find . | sort)" = "$layout" ] ||
  fault "a second install changed the prefix: $(cd "$prefix" && find . | sort | tr '\n' ' ')"
mine=$(echo "$uninstall" | sed "s|sudo ||g; s|build-install/|$build/|g")
(cd "$work" && sh -c "$mine") >"$work/uninstall.log" 2>&1 ||
  fault "undoing the install failed: $mine: $(cat "$work/uninstall.log")"
left=$(cd "$prefix" && find . -mindepth 1 | sed 's|^\./||' | sort)
# shellcheck disable=SC2086 # word lists, joined by a blank
[ "$(echo $left)" = "$before" ] ||
  fault "after '$mine' the prefix holds '$(echo $left)'," \
    "not what it held before the install: '$before'"
finish
