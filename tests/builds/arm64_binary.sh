#!/bin/sh
# Usage: arm64_binary.sh BUILD_DIR GAME_TEST TEXTS_PRINT QEMU DOCUMENT...
# BUILD_DIR, the game cross-built for 64-bit Arm Linux (the row builds.arm64), is a static
# AArch64 program; under qemu-user (QEMU) the native game's tests (GAME_TEST) pass on it, its
# secret's spread among them; and its secret is the same in every run, as each DOCUMENT says:
# qemu-user places the guest's stack alike each time, whether or not the host randomises it.
set -u
. "$(dirname "$0")/../harness/lib.sh"
. "$(dirname "$0")/../harness/shipped.sh"
. "$(dirname "$0")/proofs.sh"
build=$1 game_test=$2 qemu=$4
export GUESS_TEXTS="$3"
shift 4
game=$build/guess

check_made "$build" "$game"
check_static "$game" AArch64
[ "$failed" = 0 ] || fail "$game is no static AArch64 build: its checks would prove nothing"
echo "$game: a static AArch64 program, no INTERP and no NEEDED, $(stat -c %s "$game") bytes"

# The tests start the game as one program: this one hands it to qemu-user.
under_qemu=$build/guess-under-qemu
printf '#!/bin/sh\nexec "%s" "%s" "$@"\n' "$qemu" "$game" >"$under_qemu" &&
  chmod +x "$under_qemu" || fail "cannot write $under_qemu"
check_native_tests "$game_test" "$under_qemu"

secrets_of_runs 4 "$under_qemu"
secrets=$(printf '%s\n' "$secrets" | sort -u)
same=$(printf '%s\n' "$secrets" | wc -l)
[ "$same" = 1 ] || fault "four runs under qemu-user chose $(echo $secrets):" \
  "the documents say the secret is the same in every run there"
for document; do
  said=$(tr '\n' ' ' <"$document" | tr -s ' ' | grep -Eo '[^.]*qemu-user[^.]*same in every run[^.]*')
  [ -n "$said" ] || fault "$document does not say that under qemu-user the secret is the same" \
    "in every run, as four runs show: they chose $(echo $secrets)"
done
echo "four runs under qemu-user chose $(echo $secrets)"
finish
