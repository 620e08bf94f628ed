#!/bin/sh
# Usage: windows_user.sh BUILD_DIR
# BUILD_DIR, a user's Windows build made by the README's Windows line (windows_test.sh: the
# toolchain file, and no test programs asked for), makes guess.exe and no other program.
set -u
. "$(dirname "$0")/../harness/lib.sh"
. "$(dirname "$0")/../builds/proofs.sh"
build=$1

case $(cached "$build" CMAKE_TOOLCHAIN_FILE) in
  */cmake/mingw-w64-x86_64.cmake) ;;
  *) fail "$build was not configured with the MinGW-w64 toolchain file" ;;
esac
[ "$(cached "$build" GUESS_WINDOWS_TEST_PROGRAMS)" = OFF ] ||
  fail "$build asks for the Windows test programs, as no user's build does"
# What this build made: an earlier one may have left others in the folder. cpack's copy for the
# zip is none.
programs=$(cd "$build" && find . \( -name CMakeFiles -o -name _CPack_Packages \) -prune -o \
  -type f -name '*.exe' -newer CMakeCache.txt -print | sort | tr '\n' ' ')
[ "$programs" = "./guess.exe " ] ||
  fault "a user's Windows build makes ${programs:-no program}, where guess.exe alone is wanted"
echo "a user's Windows build makes: $programs"
finish
