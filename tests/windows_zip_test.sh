# Cross-builds the Windows image in a build of its own and checks the zip that cpack makes of it.
# Arguments: cmake, cpack, source directory, work directory, project version, CMake generator.
set -u
. "$(dirname "$0")/packaging_common.sh"
cmake=$1 cpack=$2 source=$3 work=$4 version=$5 generator=$6
toolchain=$source/cmake/mingw-w64-x86_64.cmake
[ -f "$toolchain" ] || skip "no $toolchain"
need x86_64-w64-mingw32-g++ g++-mingw-w64-x86-64
need unzip unzip

fresh_dir "$work"
build=$work/build
"$cmake" -S "$source" -B "$build" -G "$generator" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DBUILD_TESTING=OFF >"$work/build.log" 2>&1 &&
  "$cmake" --build "$build" >>"$work/build.log" 2>&1 ||
  fail "the Windows build failed: $(cat "$work/build.log")"
(cd "$work" && "$cpack" --config "$build/CPackConfig.cmake" -G ZIP -B "$work/out") \
  >"$work/cpack.log" 2>&1 || fail "cpack -G ZIP failed: $(cat "$work/cpack.log")"
top=guess-$version-win64
zip=$work/out/$top.zip
[ -f "$zip" ] || fail "no $zip; cpack made: $(ls "$work/out")"

expected=$(printf '%s\n' "$top/LICENSE" "$top/README.md" "$top/guess.exe" "$top/windows-notes.txt")
found=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
[ "$found" = "$expected" ] || fail "zip contents differ:
$found
expected:
$expected"
unzip -p "$zip" "$top/guess.exe" | cmp -s - "$build/guess.exe" ||
  fail "the zip's guess.exe is not the one built"
unzip -p "$zip" "$top/README.md" | cmp -s - "$source/README.md" ||
  fail "the zip's README.md is not the source's"
# Notepad before Windows 10 shows a line feed alone as no line end at all,
# and text beyond ASCII by the code page of the day.
notes=$work/windows-notes.txt
unzip -p "$zip" "$top/windows-notes.txt" >"$notes"
[ -s "$notes" ] || fail "the zip's windows-notes.txt is empty"
tr -d '\r' <"$notes" | awk '{ printf "%s\r\n", $0 }' | cmp -s - "$notes" ||
  fail "windows-notes.txt does not end every line, the last one too, with CR LF and nothing else"
! LC_ALL=C grep -q "$(printf '[^\t\r -~]')" "$notes" || fail "windows-notes.txt is not plain ASCII"
grep -q '@' "$notes" && fail "windows-notes.txt has a placeholder left: $(grep '@' "$notes")"
unzip -l "$zip"
