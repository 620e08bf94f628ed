#!/bin/sh
# Usage: arm64_reader.sh BUILD_DIR QEMU
# BUILD_DIR, the reader's tests cross-built for 64-bit Arm Linux (the row builds.arm64_reader),
# is a static AArch64 program, and under qemu-user (QEMU) the reader's table passes there.
set -u
. "$(dirname "$0")/../harness/lib.sh"
. "$(dirname "$0")/proofs.sh"
build=$1 qemu=$2
program=$build/reader_test

check_made "$build" "$program"
check_static "$program" AArch64
[ "$failed" = 0 ] || fail "$program is no static AArch64 build: its checks would prove nothing"
log=$("$qemu" "$program" --gtest_brief=1 2>&1)
status=$?
printf '%s\n' "$log" | sed 's/^/  /'
[ "$status" = 0 ] || fault "the reader's tests fail on AArch64, under qemu-user"
printf '%s\n' "$log" | grep -q '^\[  PASSED  \] [1-9][0-9]* tests\.$' ||
  fault "the reader's tests ran no case on AArch64"
finish
