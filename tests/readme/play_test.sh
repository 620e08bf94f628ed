#!/bin/bash
# Usage: play_test.sh WORK_DIR
# The README's Play line, pasted in a scratch clone with a game's guesses piped to it, builds the
# game and plays it to a win; then its command for the manual page in the clone shows the page.
set -u
. "$(dirname "$0")/readme.sh"
sandbox "$@"
game_texts

readme_block play
sudo_first
if paste_commands play <<<"$guesses"; then
  check_won "$work/play.out" "$last"
fi

readme_span Play '^man -l'
check_page
finish
