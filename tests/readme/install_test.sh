#!/bin/bash
# Usage: install_test.sh WORK_DIR
# The README's install, pasted in a scratch clone, puts a game in /usr/local that plays to a win,
# whose manual page the README's `man 6 guess` shows; its undo leaves /usr/local as it was. Both
# run in the sandbox, where /usr is an overlay of the test's own. Then the same into ~/.local,
# as the README has it without root.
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

# Without root: the install into ~/.local, and the same undo without sudo, which the README's
# definition of sudo makes it.
readme_span Install '^cmake --install .* ~/'
paste_commands home_install </dev/null || finish
check_installed "$home/.local/bin/guess"
readme_block undo
sudo_first
if paste_commands home_undo </dev/null; then
  left=$(cd "$home" && find .local 2>/dev/null)
  [ -z "$left" ] || fault "README.md:$last ($section): the undo of the install into ~/.local" \
    "leaves:" $left
fi
finish
