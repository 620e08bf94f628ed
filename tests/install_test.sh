#!/bin/sh
# Installs the build into an empty prefix and checks what lands there, and where.
# Arguments: cmake, build directory, work directory, CMAKE_INSTALL_BINDIR, CMAKE_INSTALL_MANDIR,
# CMAKE_INSTALL_DOCDIR, the manual page as configured.
set -u
. "$(dirname "$0")/lib.sh"
cmake=$1 build=$2 work=$3 bindir=$4 mandir=$5 docdir=$6 manpage=$7

fresh_dir "$work"
prefix=$work/prefix
# An install records its files in the build's manifest: keep the user's own.
manifest=$build/install_manifest.txt
[ ! -f "$manifest" ] || cp "$manifest" "$work/manifest.saved"
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1
installed=$?
if [ -f "$work/manifest.saved" ]; then mv "$work/manifest.saved" "$manifest"; else rm -f "$manifest"; fi
[ "$installed" = 0 ] || fail "cmake --install failed: $(cat "$work/install.log")"

# Exactly these files: the Debian layout (games/, a gzipped page) must stay out of a plain install.
expected=$(printf '%s\n' "$bindir/guess" "$mandir/man6/guess.6" "$docdir/LICENSE" | sort)
found=$(cd "$prefix" && find . ! -type d | sed 's|^\./||' | sort)
[ "$found" = "$expected" ] || fail "installed files differ:
$found
expected:
$expected"

[ -x "$prefix/$bindir/guess" ] || fail "$bindir/guess is not executable"
check_plays "$prefix/$bindir/guess"
cmp -s "$manpage" "$prefix/$mandir/man6/guess.6" ||
  fail "the installed manual page is not the configured one, $manpage"

# man finds the page in section 6 under the prefix.
if command -v man >/dev/null 2>&1; then
  where=$(MANPATH=$prefix/$mandir man -w 6 guess 2>&1)
  [ "$where" = "$prefix/$mandir/man6/guess.6" ] || fail "man -w 6 guess gave '$where'"
else
  echo "man not found (Debian: man-db): not asking man for the page"
fi
echo "installed into $prefix: $(echo $found)"
