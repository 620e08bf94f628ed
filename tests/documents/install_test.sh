#!/bin/sh
# Usage: install_test.sh CMAKE BUILD_DIR WORK_DIR BINDIR MANDIR DOCDIR PAGE
# `cmake --install` of BUILD_DIR puts exactly the program, the manual page PAGE as configured and
# the licence in BINDIR, MANDIR/man6 and DOCDIR (CMAKE_INSTALL_BINDIR and the like), with the
# modes a packager expects, and the game plays and man finds its page there; the README gives the
# game's range and its path. Into a prefix that does not exist yet, as a fresh ~/.local, and into
# one laid out as Debian's /usr/local with a user's own files in it, the install prints no
# warning, records in install_folders.txt exactly the folders it made, deepest first and each
# once; once more over itself, it changes nothing; and the README's command for undoing it, read
# from the README, prints nothing and leaves what was there before, and nothing else. So too into
# a prefix with a blank in its path, beside a file named as the path up to the blank, with a file
# of the user's own put into a folder that the install made, which stays with its folders; and
# staged below a DESTDIR, as packagers stage an install, whose record spells the folders it made
# in the stage as the manifest spells its files, and whose undo with that DESTDIR works there.
set -u
. "$(dirname "$0")/../harness/lib.sh"
. "$(dirname "$0")/../harness/shipped.sh"
cmake=$1 build=$2 work=$3 bindir=$4 mandir=$5 docdir=$6 manpage=$7

# The README's command, for an install into /usr/local from build-install/: the line of its
# Install part that undoes the install. For a prefix of the user's own it is run without sudo,
# as the README says, in a folder where build-install is this build.
readme=$tests_dir/../README.md
uninstall=$(readme_part "$readme" '^## Install' |
  grep -m 1 '^sudo xargs .*rm .*install_manifest\.txt') ||
  fail "$readme's Install part gives no line 'sudo xargs ... rm ... install_manifest.txt' to" \
    "undo the install"
mine=$(printf '%s\n' "$uninstall" | sed 's/sudo //g')

fresh_dir "$work"
ln -s "$build" "$work/build-install" || fail "cannot link $work/build-install to $build"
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

# Installs into $prefix, named to cmake as $given, in the folder $root, below the DESTDIR $stage
# where that is set and not below one that the environment may hold; anything it writes to
# standard error is a fault.
stage=
install() {
  (unset DESTDIR && cd "$root" && DESTDIR=$stage "$cmake" --install "$build" --prefix "$given") \
    >"$work/install.log" 2>"$work/install.err" ||
    fail "cmake --install failed: $(cat "$work/install.log" "$work/install.err")"
  [ ! -s "$work/install.err" ] ||
    fault "cmake --install --prefix $given warns: $(cat "$work/install.err")"
}

# Notes a fault for each way the install record differs from the folders the install made, the
# folders below $root now that were not in $work/before: a folder listed twice, one listed that
# the install did not make, one it made and did not list, and one listed after a folder that
# holds it, which rmdir then finds not yet empty. $1 says which install made it.
check_record() {
  record=$build/install_folders.txt
  [ -f "$record" ] || {
    fault "$1 wrote no $record"
    return
  }
  find "$root" -type d | sort | comm -13 "$work/before" - | sed "s|^$stage||" >"$work/made"
  sort -u "$record" >"$work/listed"
  awk -v record="$record" -v by="$1" '
    count[$0]++ == 1 {
      printf "FAIL: %s lists %s more than once (from %s)\n", record, $0, by
      bad = 1
    }
    { for (i = 1; i < NR; i++)
        if (index($0, line[i] "/") == 1) {
          printf "FAIL: %s lists %s after %s, which holds it (from %s)\n", record, $0, line[i], by
          bad = 1
          break
        }
      line[NR] = $0 }
    END { exit bad }' "$record" || failed=1
  comm -13 "$work/made" "$work/listed" | while IFS= read -r folder; do
    echo "FAIL: $record lists $folder, which $1 did not make"
  done | grep . && failed=1
  comm -23 "$work/made" "$work/listed" | while IFS= read -r folder; do
    echo "FAIL: $1 made $folder, which $record does not list"
  done | grep . && failed=1
}

# Installs into the prefix $prefix, below the folder $root, and checks its record.
first_install() {
  before=$(find "$root" | sort)
  find "$root" -type d | sort >"$work/before"
  install
  check_record "the install into ${prefix#"$work"/}"
}

# Installs into $prefix once more, which changes nothing and keeps the record, and undoes it.
again_and_undo() {
  layout=$(find "$root" | sort)
  install
  [ "$(find "$root" | sort)" = "$layout" ] ||
    fault "a second install into $prefix changed it: $(find "$root" | sort | tr '\n' ' ')"
  check_record "the install into ${prefix#"$work"/}, run again"
  undo
}

# Undoes the install with the README's command, with the DESTDIR $stage where that is set, which
# prints nothing and leaves $root as it was before, but for the files and folders of $1, a listing.
undo() {
  status=0
  (cd "$work" && unset DESTDIR && DESTDIR=$stage sh -c "$mine") >"$work/uninstall.log" 2>&1 ||
    status=$?
  [ "$status" = 0 ] && [ ! -s "$work/uninstall.log" ] ||
    fault "undoing the install into $prefix with '$mine'${stage:+ and DESTDIR=$stage} ended" \
      "with status $status and printed: $(cat "$work/uninstall.log")"
  find "$root" | sort >"$work/after"
  printf '%s\n' "$before" ${1:+"$1"} | sort -u >"$work/kept"
  left=$(comm -13 "$work/kept" "$work/after" | tr '\n' ' ')
  gone=$(comm -23 "$work/kept" "$work/after" | tr '\n' ' ')
  [ -z "$left" ] || fault "after '$mine' the install into $prefix left ${left% }"
  [ -z "$gone" ] || fault "'$mine' removed ${gone% }, which were there before the install" \
    "or the user's own"
}

# A prefix that does not exist yet, in a home that does not either, as a fresh ~/.local: the
# install makes both, and undoing it removes both.
root=$work/fresh
mkdir "$root" || fail "cannot make $root"
prefix=$root/home/.local
given=$prefix
first_install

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
again_and_undo

# Debian's /usr/local, with bin/, share/man/ and a user's files in bin/ and share/doc/: the install
# adds share/man/man6 and share/doc/guess, and nothing of the user's goes. The prefix is named
# from the folder above it, and the undoing runs in another folder, as the manifest allows.
root=$work/lived-in
prefix=$root/usr/local given=usr/local
for folder in bin share/man share/doc/other; do
  mkdir -p "$prefix/$folder" || fail "cannot make $prefix/$folder"
done
for file in bin/other share/doc/other/README; do
  echo "a user's own" >"$prefix/$file" || fail "cannot write $prefix/$file"
done
first_install
again_and_undo

# A prefix with a blank in its path, beside a file named as the path up to the blank, which a
# reading of the records split at blanks would take for a path of its own. The user puts a file
# of their own into a folder that the install made: it stays, with the folders that hold it.
root=$work/blank
prefix="$root/my home/.local" given=$prefix
mkdir "$root" || fail "cannot make $root"
echo "a user's own" >"$root/my" || fail "cannot write $root/my"
first_install
check_plays "$prefix/$bindir/guess"
mine_file=$prefix/$bindir/mine
echo "a user's own" >"$mine_file" || fail "cannot write $mine_file"
undo "$(printf '%s\n' "$root/my home" "$prefix" "$prefix/$bindir" "$mine_file")"
[ ! -e "$prefix/$bindir/guess" ] || fault "the undo leaves the game in $prefix/$bindir"

# Staged below a DESTDIR that is there and empty, as packagers stage an install, into a prefix
# that is not on this machine, so that an undo that missed the stage would fail on it, and never
# reach a file of the machine's: the record and the manifest spell what is in the stage without
# the stage, and the undo with that DESTDIR leaves the stage empty.
root=$work/stage stage=$work/stage
prefix=$work/staged given=$prefix
mkdir "$stage" || fail "cannot make $stage"
first_install
[ ! -e "$prefix" ] || fault "the install staged below $stage made $prefix outside the stage"
manifest=$(sort "$build/install_manifest.txt")
[ "$manifest" = "$(cd "$stage" && find "./$prefix" ! -type d | sed 's|^\./*|/|' | sort)" ] ||
  fault "the manifest of the install staged below $stage lists, not the files there without" \
    "the stage: $manifest"
again_and_undo

# Each install writes its records over the last one's, as the README says: after installs into
# two prefixes, they name the second's alone, and its undo leaves the first in place.
stage='' root=$work/two
mkdir "$root" || fail "cannot make $root"
prefix=$root/first given=$prefix
install
prefix=$root/second given=$prefix
first_install
grep -F "$root/first" "$build/install_manifest.txt" "$build/install_folders.txt" &&
  fault "the records of the install into $prefix name the first prefix's files or folders too"
undo
finish
