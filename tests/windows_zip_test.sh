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

expected=$(printf '%s\n' "$top/LICENSE" "$top/README.md" "$top/guess.exe")
found=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
[ "$found" = "$expected" ] || fail "zip contents differ:
$found
expected:
$expected"
unzip -p "$zip" "$top/guess.exe" | cmp -s - "$build/guess.exe" ||
  fail "the zip's guess.exe is not the one built"
unzip -p "$zip" "$top/README.md" | cmp -s - "$source/README.md" ||
  fail "the zip's README.md is not the source's"
unzip -l "$zip"
