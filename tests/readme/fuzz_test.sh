#!/bin/bash
# Usage: fuzz_test.sh WORK_DIR SECONDS
# The README's fuzzer commands, pasted in a scratch clone, build the fuzzer and run it, for
# SECONDS in place of the README's -max_total_time, the one change made to them: it finds no
# failing input, and keeps what it finds out of the seed corpus.
set -u
. "$(dirname "$0")/readme.sh"
sandbox "$@"
seconds=$2

readme_block fuzz
timed=$(printf '%s\n' "$commands" | sed "s/-max_total_time=[0-9]*/-max_total_time=$seconds/")
[ "$timed" != "$commands" ] ||
  fail "README.md ($section): no fuzzer command gives -max_total_time: the fuzzer would run on" \
    "without end"
echo "the fuzzer runs with -max_total_time=$seconds in place of the README's:"
printf '%s\n' "$commands" | grep -o -- '-max_total_time=[0-9]*'
commands=$timed
if paste_commands fuzz </dev/null; then
  crashes=$(find "$clone/build-fuzz/crashes" -type f)
  [ -z "$crashes" ] || fault "README.md:$last ($section): the fuzzer found failing inputs: $crashes"
  diff -r "$source_dir/fuzz/corpus" "$clone/fuzz/corpus" >"$work/seeds.diff" ||
    fault "README.md:$last ($section): the fuzzer changed the seed corpus:" \
      "$(cat "$work/seeds.diff")"
fi
finish
