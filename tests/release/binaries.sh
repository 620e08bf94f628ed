#!/bin/sh
# Usage: binaries.sh BUILD_DIR NATIVE_GAME
# The release build BUILD_DIR's binaries are what their names say, static programs for x86-64
# and for arm64 Linux, and each plays as the native game NATIVE_GAME does: the x86-64 one in a
# root that holds nothing but itself, the arm64 one under qemu-user.
set -u
. "$(dirname "$0")/../harness/lib.sh"
. "$(dirname "$0")/../builds/proofs.sh"
build=$1 native=$2

# 0 is below every secret, so each game answers it alike whatever its secret.
expected=$(echo 0 | deadline 10 "$native"; echo "X$?")
[ "$expected" != X0 ] && [ "${expected##*X}" = 0 ] || fail "$native does not play: '$expected'"

# Notes a fault unless the command given plays as the native game does.
check_game() {
  out=$(echo 0 | deadline 10 "$@" 2>&1; echo "X$?")
  [ "$out" = "$expected" ] || fault "$*, typing 0, wrote '${out%X*}' and ended with status" \
    "${out##*X}, where $native wrote '${expected%X*}' and ended with status ${expected##*X}"
}

x86_64=$build/release-x86_64/guess
check_static "$x86_64" "Advanced Micro Devices X86-64"
if empty_root "$x86_64" "$build/release-x86_64/empty-root"; then
  # shellcheck disable=SC2086 # the command's words
  check_game $enter "$build/release-x86_64/empty-root" /guess
fi

aarch64=$build/release-aarch64/guess
check_static "$aarch64" AArch64
if need qemu-aarch64 qemu-user "$aarch64 is not played"; then
  check_game qemu-aarch64 "$aarch64"
fi
finish
