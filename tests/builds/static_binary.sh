#!/bin/sh
# Usage: static_binary.sh BUILD_DIR GAME_TEST TEXTS_PRINT
# BUILD_DIR, the game linked statically (the row builds.static_x86_64), is an x86-64 program that
# names no loader and no library; it plays in a root that holds nothing but itself, so it reads
# no file at all; the native game's tests (GAME_TEST) pass on it; and its secret changes from
# run to run, as the native game's does.
set -u
. "$(dirname "$0")/../harness/lib.sh"
. "$(dirname "$0")/../harness/shipped.sh"
. "$(dirname "$0")/proofs.sh"
build=$1 game_test=$2
export GUESS_TEXTS="$3"
game=$build/guess

check_made "$build" "$game"
check_static "$game" "Advanced Micro Devices X86-64"
[ "$failed" = 0 ] || fail "$game is no static x86-64 build: its checks would prove nothing"
echo "$game: a static x86-64 program, no INTERP and no NEEDED, $(stat -c %s "$game") bytes"

# 0 is below every secret: the prompt, the answer and the prompt again, whatever the secret.
root=$build/empty-root
game_text prompt
prompt=$text
game_text higher
expected="$prompt$text
$prompt"
if empty_root "$game" "$root"; then
  # shellcheck disable=SC2086 # the command's words
  out=$(echo 0 | deadline 10 $enter "$root" /guess 2>&1; echo "X$?")
  status=${out##*X} out=${out%X*}
  [ "$status" = 0 ] && [ "$out" = "$expected" ] ||
    fault "in a root that holds nothing but the game, typing 0 got '$out'," \
      "$(describe_status "$status"), not the prompt, the answer and the prompt again"
  [ "$(ls -A "$root")" = guess ] || fault "the game left files in its root: $(ls -A "$root")"
fi

check_native_tests "$game_test" "$game"

# Natively the kernel places the stack anew in each run, and the secret with it.
if [ "$(cat /proc/sys/kernel/randomize_va_space 2>/dev/null)" = 0 ]; then
  lack "this machine places every stack alike (kernel.randomize_va_space is 0):" \
    "the secret cannot change from run to run"
else
  secrets_of_runs 8 "$game"
  [ "$(printf '%s\n' "$secrets" | sort -u | wc -l)" -gt 1 ] ||
    fault "eight runs of $game all chose $(printf '%s\n' "$secrets" | head -n 1):" \
      "the secret does not change from run to run"
  echo "eight runs chose $(printf '%s\n' "$secrets" | tr '\n' ' ')"
fi
finish
