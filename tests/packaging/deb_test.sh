#!/bin/sh
# Usage: deb_test.sh CPACK BUILD_DIR WORK_DIR VERSION PAGE LINTIAN
# The Debian package that cpack makes of BUILD_DIR, into WORK_DIR/out, has the control fields of
# guess VERSION, with a Description of a synopsis and more, and a Depends of exactly the packages
# whose libraries the game loads, and the files Debian's layout puts where they go, with the modes
# a packager expects; it installs and removes cleanly in a root of its own, and Debian's lintian,
# LINTIAN (empty where the configure found none), finds nothing in it. What the README and the
# Description say of it is documents.deb's (tests/documents/), which reads the package left in
# WORK_DIR/out. A packager's own build is the row builds.packager (tests/builds/).
set -u
. "$(dirname "$0")/../harness/lib.sh"
. "$(dirname "$0")/../harness/shipped.sh"
cpack=$1 build=$2 work=$3 version=$4 manpage=$5 lintian=$6
need dpkg-deb dpkg || finish
need dpkg dpkg || finish

fresh_dir "$work"
# dpkg-deb, dpkg and lintian keep their temporary files in TMPDIR, and lintian leaves one there
# each run: they get the test's own, removed with it.
TMPDIR=$work/tmp
export TMPDIR
mkdir "$TMPDIR" || fail "cannot make $TMPDIR"
trap 'rm -rf "$TMPDIR"' EXIT
arch=$(dpkg --print-architecture)
# Packs the build in $1 into $work/$2/, and sets deb to the package's path.
pack() {
  (cd "$work" && "$cpack" --config "$1/CPackConfig.cmake" -G DEB -B "$work/$2") \
    >"$work/$2.log" 2>&1 || fail "cpack -G DEB of $1 failed: $(cat "$work/$2.log")"
  deb=$work/$2/guess_$version-1_$arch.deb
  [ -f "$deb" ] || fail "no $deb; cpack made: $(ls "$work/$2")"
}
pack "$build" out

# Debian's own checker: no errors and no warnings. Tags that cannot apply to a package built from
# these sources, each with why:
#   initial-upload-closes-no-bugs: the first upload to Debian's archive closes the bug that asked
#     for the package; this one is built by its users and goes to no archive.
# It takes longest, so it runs beside the checks below, which leave the package as it is, where
# the test books two processors (GUESS_PROCESSORS).
if [ -n "$lintian" ]; then
  "$lintian" --fail-on error,warning --suppress-tags initial-upload-closes-no-bugs "$deb" \
    >"$work/lintian.out" 2>"$work/lintian.err" &
  lintian_pid=$!
  trap 'kill "$lintian_pid" 2>/dev/null; rm -rf "$TMPDIR"' EXIT
  if [ "${GUESS_PROCESSORS:-1}" -lt 2 ]; then
    wait "$lintian_pid"
    lintian_status=$?
  fi
fi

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

# The newest changelog entry is signed by the package's maintainer, as the one above it in
# $1/$changelog says.
unpack() {
  if [ "$gz" ]; then gzip -dc "$1/$2"; else cat "$1/$2"; fi
}
check_signer() {
  signer=$(unpack "$1" "$changelog" | sed -n 's/^ -- \(.*>\)  .*/\1/p' | head -n 1)
  [ "$signer" = "$(field Maintainer)" ] ||
    fail "the changelog's newest entry is signed '$signer'," \
      "the package's Maintainer is '$(field Maintainer)'"
}

# A gzip header with a file name (FLG bit 3) or a time stamp (MTIME, bytes 4 to 7) makes the
# package differ from one build to the next.
contents=$work/contents
dpkg-deb -x "$deb" "$contents" || fail "dpkg-deb -x $deb failed"
for file in $(cd "$contents" && find . -name '*.gz'); do
  # shellcheck disable=SC2046 # split into the header's bytes on purpose
  set -- $(od -An -tu1 -N8 "$contents/$file")
  [ "$#" = 8 ] && [ "$1 $2" = "31 139" ] || fail "$file is not gzip: $*"
  [ $(($4 & 8)) = 0 ] || fail "$file keeps a file name in its gzip header"
  [ "$5 $6 $7 $8" = "0 0 0 0" ] ||
    fail "$file keeps a time stamp in its gzip header: bytes $5 $6 $7 $8"
done
check_signer "$contents"
check_modes "$contents" usr/games/guess

# The installed package, "name:arch", that holds the file $1: by the path the loader gave, else by
# the path that symbolic links lead to, else by its twin across /usr, which a merged /usr makes.
owner_of() {
  for path in "$1" "$(readlink -f "$1")" "${1#/usr}" "/usr$1"; do
    dpkg -S "$path" 2>/dev/null |
      awk -F ': ' -v path="$path" '$1 !~ /^diversion / && $2 == path {
        sub(/,.*/, "", $1)
        print $1
      }' |
      grep -m 1 . && return
  done
  return 1
}

# Depends is exactly the packages of the libraries that the game loads: the NEEDED entries of its
# dynamic section, each where the loader finds it on this machine, which built the package. Each
# version it asks for is one that this machine has.
check_depends() {
  game=$contents/usr/games/guess
  need readelf binutils "Depends is not held to the libraries the game loads" || return
  need ldd libc-bin "Depends is not held to the libraries the game loads" || return
  if [ -z "$(field Depends)" ]; then
    need dpkg-shlibdeps dpkg-dev "the package states no Depends" || return
    need file file "the package states no Depends" || return
  fi
  needed=$(readelf -d "$game" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
  loaded=$(ldd "$game") || fail "ldd $game failed: $loaded"
  # A line "package package:arch library" for each library.
  owners=
  for library in $needed; do
    path=$(printf '%s\n' "$loaded" | awk -v name="$library" '$1 == name && $2 == "=>" { print $3 }')
    if [ -z "$path" ]; then
      fault "the game needs $library, which the loader does not find: $loaded"
    elif owner=$(owner_of "$path"); then
      owners="$owners${owners:+
}${owner%%:*} $owner $library"
    else
      fault "the game loads $library from $path, which no installed package holds"
    fi
  done
  depends=$(field Depends)
  stated=$(printf '%s\n' "$depends" | tr ',' '\n' | sed 's/^ *//; /^$/d')
  names=$(printf '%s\n' "$stated" | sed 's/[ (].*//')
  for name in $(printf '%s\n' "$names" | sort | uniq -d); do
    fault "Depends names $name more than once: '$depends'"
  done
  while read -r name owner library; do
    [ -z "$name" ] || printf '%s\n' "$names" | grep -qxF "$name" ||
      fault "the game loads $library, of the package $name, which Depends leaves out: '$depends'"
  done <<END
$owners
END
  while read -r name relation wants; do
    [ -n "$name" ] || continue
    owner=$(printf '%s\n' "$owners" | awk -v name="$name" '$1 == name { print $2; exit }')
    if [ -z "$owner" ]; then
      # shellcheck disable=SC2086 # the libraries, joined by a blank
      fault "Depends names $name, yet the game loads no library of it; it loads" $needed
    elif [ -n "$relation" ]; then
      relation=${relation#(} wants=${wants%)}
      has=$(dpkg-query -W -f '${Version}' "$owner")
      dpkg --compare-versions "$has" "$relation" "$wants" ||
        fault "Depends asks for $name ($relation $wants); this machine, which built it, has $has"
    fi
  done <<END
$stated
END
  # shellcheck disable=SC2086 # the libraries, joined by a blank
  echo "Depends: '$depends', for the game's" $needed
}
check_depends

# Installed, then removed, in a root of the test's own with an empty package database. libc6 is
# not recorded there, hence --force-depends.
root=$work/root
admin=$root/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates" && : >"$admin/status" || fail "cannot make $admin"
# dpkg looks for ldconfig and start-stop-daemon on the PATH, and a user's PATH, unlike root's, has
# no sbin.
in_root() {
  PATH=$PATH:/usr/sbin:/sbin dpkg --root="$root" --log="$work/dpkg.log" --force-not-root --force-depends "$@" \
    >>"$work/dpkg.out" 2>&1 || fail "dpkg $*: $(cat "$work/dpkg.out")"
}
in_root -i "$deb"
check_plays "$root/usr/games/guess"
check_modes "$root/usr" games/guess
unpack "$root" "$page" | cmp -s - "$manpage" || fail "$page is not the configured page $manpage"
# A new version needs its own changelog entry.
top=$(unpack "$root" "$changelog" | head -n 1)
case $top in
  "guess ($version-1) "*) ;;
  *) fail "the changelog begins '$top', not with guess ($version-1)" ;;
esac
in_root -r guess
left=$(cd "$root" && find . ! -type d ! -path './var/lib/dpkg/*')
[ -z "$left" ] || fail "removing the package left $left"

if [ -z "$lintian" ]; then
  lack "lintian not found (Debian: lintian): the package is not checked against Debian's policy"
else
  if [ -z "${lintian_status-}" ]; then
    wait "$lintian_pid"
    lintian_status=$?
  fi
  status=$lintian_status
  report=$(cat "$work/lintian.out")
  [ "$status" = 0 ] || fault "lintian $deb: $report $(cat "$work/lintian.err")"
  echo "lintian $deb: ${report:-no errors, no warnings}"
fi
echo "$deb:"
dpkg-deb -c "$deb"
finish
