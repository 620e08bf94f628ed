#!/bin/sh
# Usage: windows_zip_test.sh CPACK WINDOWS_BUILD_DIR SOURCE_DIR WORK_DIR VERSION
# The zip that cpack makes of the Windows image cross-built in WINDOWS_BUILD_DIR, into
# WORK_DIR/out, holds that image and its notes and licence, as plain ASCII texts with CR LF line
# ends made from SOURCE_DIR with VERSION put in. What the notes and the README say of it is
# documents.windows_zip's (tests/documents/), which reads the zip left in WORK_DIR/out.
set -u
. "$(dirname "$0")/../harness/lib.sh"
cpack=$1 build=$2 source=$3 work=$4 version=$5
need unzip unzip || finish
[ -f "$build/CPackConfig.cmake" ] ||
  fail "no $build/CPackConfig.cmake: the Windows image was not built"
[ -f "$build/guess.exe" ] || fail "no $build/guess.exe: the Windows image was not built"

fresh_dir "$work"
(cd "$work" && "$cpack" --config "$build/CPackConfig.cmake" -G ZIP -B "$work/out") \
  >"$work/cpack.log" 2>&1 || fail "cpack -G ZIP failed: $(cat "$work/cpack.log")"
top=guess-$version-win64
zip=$work/out/$top.zip
[ -f "$zip" ] || fail "no $zip; cpack made: $(ls "$work/out")"

expected=$(printf '%s\n' "$top/LICENSE.txt" "$top/README.txt" "$top/guess.exe")
found=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
[ "$found" = "$expected" ] || fail "zip contents differ:
$found
expected:
$expected"
unzip -p "$zip" "$top/guess.exe" | cmp -s - "$build/guess.exe" ||
  fail "the zip's guess.exe is not the one built in $build"

# Each text, with the source it comes from and what the build puts in for the placeholders.
# Notepad before Windows 10 shows a line feed alone as no line end at all, and text beyond ASCII
# by the code page of the day.
for text in "README.txt packaging/windows-notes.txt" "LICENSE.txt LICENSE"; do
  name=${text%% *} origin=$source/${text#* }
  file=$work/$name
  unzip -p "$zip" "$top/$name" >"$file" || fail "cannot unpack $name"
  [ -s "$file" ] || fail "the zip's $name is empty"
  ! grep -Eq '@[A-Za-z_]+@' "$file" ||
    fail "$name has a placeholder left: $(grep -E '@[A-Za-z_]+@' "$file")"
  ! LC_ALL=C grep -q "$(printf '[^\t\r -~]')" "$file" || fail "$name is not plain ASCII"
  tr -d '\r' <"$file" | awk '{ printf "%s\r\n", $0 }' | cmp -s - "$file" ||
    fail "$name does not end every line, the last one too, with CR LF and nothing else"
  sed "s/@PROJECT_VERSION@/$version/g" "$origin" | tr -d '\r' >"$file.expected"
  tr -d '\r' <"$file" | cmp -s - "$file.expected" ||
    fail "$name is not $origin with the version put in"
done
unzip -l "$zip"
finish
