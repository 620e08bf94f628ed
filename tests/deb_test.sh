# Builds the Debian package of a build directory and checks its control fields and contents.
# Arguments: cpack, build directory, work directory, project version, the manual page's source.
set -u
. "$(dirname "$0")/packaging_common.sh"
cpack=$1 build=$2 work=$3 version=$4 manpage=$5
need dpkg-deb dpkg

fresh_dir "$work"
(cd "$work" && "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/out") \
  >"$work/cpack.log" 2>&1 || fail "cpack -G DEB failed: $(cat "$work/cpack.log")"
arch=$(dpkg --print-architecture)
deb=$work/out/guess_$version-1_$arch.deb
[ -f "$deb" ] || fail "no $deb; cpack made: $(ls "$work/out")"

field() {
  dpkg-deb -f "$deb" "$1"
}
for check in "Package guess" "Version $version-1" "Section games" "Priority optional" \
  "Architecture $arch"; do
  name=${check%% *} want=${check#* }
  got=$(field "$name")
  [ "$got" = "$want" ] || fail "$name is '$got', not '$want'"
done
field Maintainer | grep -Eq '^[^<]+ <[^@>]+@[^>]+>$' ||
  fail "Maintainer '$(field Maintainer)' is not 'name <address>'"
# A synopsis line and an extended description below it.
[ "$(field Description | head -n 1)" = "number-guessing game for the console" ] ||
  fail "Description synopsis is '$(field Description | head -n 1)'"
[ "$(field Description | wc -l)" -ge 2 ] || fail "Description has no extended part"

# The build gzips the documents where it finds gzip.
gz=
command -v gzip >/dev/null 2>&1 && gz=.gz
page=usr/share/man/man6/guess.6$gz
changelog=usr/share/doc/guess/changelog.Debian$gz
# Every file with its mode and owner; nothing in /usr/bin or elsewhere.
expected=$(sort <<END
-rwxr-xr-x root/root ./usr/games/guess
-rw-r--r-- root/root ./$page
-rw-r--r-- root/root ./$changelog
-rw-r--r-- root/root ./usr/share/doc/guess/copyright
END
)
found=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $2, $6 }' | sort)
[ "$found" = "$expected" ] || fail "package contents differ:
$found
expected:
$expected"

# Installed, then removed, in a root of the test's own with an empty package database. libc6 is
# not recorded there, hence --force-depends.
root=$work/root
admin=$root/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates" && : >"$admin/status" || fail "cannot make $admin"
in_root() {
  dpkg --root="$root" --log="$work/dpkg.log" --force-not-root --force-depends "$@" \
    >>"$work/dpkg.out" 2>&1 || fail "dpkg $*: $(cat "$work/dpkg.out")"
}
in_root -i "$deb"
check_plays "$root/usr/games/guess"
unpack() {
  if [ "$gz" ]; then gzip -dc "$root/$1"; else cat "$root/$1"; fi
}
unpack "$page" | cmp -s - "$manpage" || fail "$page is not the source page"
# A new version needs its own changelog entry.
top=$(unpack "$changelog" | head -n 1)
case $top in
  "guess ($version-1) "*) ;;
  *) fail "the changelog begins '$top', not with guess ($version-1)" ;;
esac

in_root -r guess
left=$(cd "$root" && find . ! -type d ! -path './var/lib/dpkg/*')
[ -z "$left" ] || fail "removing the package left $left"

# Debian's own checker, where it is installed: no errors and no warnings. The package is not
# meant for Debian's archive, so its changelog closes no request-for-packaging bug.
if command -v lintian >/dev/null 2>&1; then
  report=$(lintian --fail-on error,warning --suppress-tags initial-upload-closes-no-bugs \
    "$deb" 2>&1) ||
    fail "lintian: $report"
  echo "lintian: ${report:-no errors, no warnings}"
else
  echo "lintian not found: not checking the package against Debian's policy"
fi
echo "$deb:"
dpkg-deb -c "$deb"
