#!/bin/bash
# Usage: install_test.sh WORK_DIR
# The README's install, pasted in a scratch clone, puts a game in /usr/local that plays to a win,
# whose manual page the README's `man 6 guess` shows; its undo leaves /usr/local as it was. Both
# run in the sandbox, where /usr is an overlay of the test's own. Then the same into ~/.local,
# as the README has it without root, where its game plays and its page shows as the README says
# they do with ~/.local/bin not on PATH; and once more in a HOME with a blank in its path,
# beside a file named as the path up to the blank, and with a file of the user's own put into a
# folder that the install made: the undo prints nothing, and leaves that file, its folders and
# the file beside HOME.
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
install_home=$commands
paste_commands home_install </dev/null || finish
check_installed "$home/.local/bin/guess"
case :$PATH: in *":$home/.local/bin:"*) fail "the test's PATH holds $home/.local/bin" ;; esac
readme_span Install '^~/\.local/bin/guess$'
paste_commands home_play <<<"$guesses" && check_won "$work/home_play.out" "$last"
readme_span Install '^man -M ~/'
check_page
readme_block undo
sudo_first
undo_home=$commands
if paste_commands home_undo </dev/null; then
  left=$(cd "$home" && find .local 2>/dev/null)
  [ -z "$left" ] || fault "README.md:$last ($section): the undo of the install into ~/.local" \
    "leaves:" $left
fi

home="$work/my home"
mkdir "$home" && echo "a user's own" >"$work/my" || fail "cannot make $home and $work/my"
commands=$install_home
paste_commands blank_install </dev/null || finish
check_installed "$home/.local/bin/guess"
echo "a user's own" >"$home/.local/bin/mine" || fail "cannot write $home/.local/bin/mine"
commands=$undo_home
if paste_commands blank_undo </dev/null; then
  [ ! -s "$work/blank_undo.out" ] && [ ! -s "$work/blank_undo.err" ] ||
    fault "README.md:$last ($section): the undo of the install into $home/.local prints:" \
      "$(cat "$work/blank_undo.out" "$work/blank_undo.err")"
  left=$(cd "$work" && find my "my home" | sort | tr '\n' '|')
  [ "$left" = "my|my home|my home/.local|my home/.local/bin|my home/.local/bin/mine|" ] ||
    fault "README.md:$last ($section): the undo of the install into $home/.local, with a file" \
      "of the user's own in its bin/, leaves in $work, of my and my home: $left"
fi
finish
