#!/bin/sh
# Usage: arm64_binary.sh BUILD_DIR GAME_TEST TEXTS_PRINT QEMU DOCUMENT...
# BUILD_DIR, the game cross-built for 64-bit Arm Linux (the row builds.arm64), is a static
# AArch64 program; under qemu-user (QEMU) the native game's tests (GAME_TEST) pass on it; its
# secrets lie in the range and spread evenly; and its secret is the same in every run, as each
# DOCUMENT says: qemu-user places the guest's stack alike each time, whether or not the host
# randomises it.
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
# The native spread of the secret takes thousands of games, costly under qemu-user: here a
# smaller sample stands for it.
check_native_tests "$game_test" "$under_qemu" Secret.EveryNumberComesUpAboutEquallyOften

# The secrets of games whose stacks lie 16 bytes apart, moved by padding their environment: each
# in the range, and each number within bounds that fair draws leave with odds of some 1e-3 in all
# (each count is 30 on average, with a spread of 5.3).
game_text top
top=$text
games=$((30 * top))
game_text prompt
counts=$(k=0
  while [ "$k" -lt "$games" ]; do
    seq "$top" | env -i "PAD=$(printf "%$((16 * k))s" '')" "$qemu" "$game" | grep -o -F "$text" | wc -l
    k=$((k + 1))
  done | sort -n | uniq -c)
for number in $(seq "$top"); do
  count=$(printf '%s\n' "$counts" | awk -v n="$number" '$2 == n { print $1 }')
  [ "${count:-0}" -ge 10 ] && [ "${count:-0}" -le 55 ] ||
    fault "$number came up ${count:-0} times in $games games under qemu-user, not 10 to 55"
done
outside=$(printf '%s\n' "$counts" | awk -v top="$top" '$2 < 1 || $2 > top { n += $1 } END { print n + 0 }')
[ "$outside" = 0 ] || fault "$outside of $games games under qemu-user had no secret from 1 to $top"
echo "secrets of $games games under qemu-user, as count and number: $(echo $counts)"

# Two runs as the machine places them, randomised or not, and two with randomisation off.
secrets_of_runs 2 "$under_qemu"
as_placed=$secrets
if need setarch util-linux "no run under qemu-user has randomisation off"; then
  secrets_of_runs 2 setarch -R "$under_qemu"
fi
secrets=$(printf '%s\n' "$as_placed" "$secrets" | sort -u)
same=$(printf '%s\n' "$secrets" | wc -l)
[ "$same" = 1 ] || fault "four runs under qemu-user, two with randomisation off, chose" \
  "$(echo $secrets): the documents say the secret is the same in every run there"
# A sentence that says so.
claim='[^.]*qemu-user[^.]*same in every run[^.]*'
for document; do
  said=$(tr '\n' ' ' <"$document" | tr -s ' ' | grep -Eo "$claim")
  [ -n "$said" ] || fault "$document does not say that under qemu-user the secret is the same" \
    "in every run, as four runs show: they chose $(echo $secrets)"
done
echo "four runs under qemu-user chose $(echo $secrets)"
finish
