#!/bin/bash
# Usage: install_test.sh WORK_DIR
# The README's install, pasted in a scratch clone, puts a game in /usr/local that plays to a win,
# whose manual page the README's `man 6 guess` shows; its undo leaves /usr/local as it was. Both
# run in the sandbox, where /usr is an overlay of the test's own.
set -u
. "$(dirname "$0")/readme.sh"
sandbox "$@"
game_texts
tree() { find /usr/local | sort; }
before=$(tree)

readme_block install
sudo_first
paste_commands install </dev/null || finish
added=$(comm -13 <(echo "$before") <(tree))
echo "the install added:"
echo "$added"
check_installed /usr/local/bin/guess
readme_span Play '^man 6'
check_page

readme_block undo
sudo_first
if paste_commands undo </dev/null; then
  left=$(changes "$before" "$(tree)")
  [ -z "$left" ] || fault "README.md:$last ($section): the undo leaves /usr/local changed:
$left"
fi
finish
