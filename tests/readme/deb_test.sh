#!/bin/bash
# Usage: deb_test.sh WORK_DIR
# The README's Debian package, pasted in a scratch clone: its build and `apt install` put in a
# game that plays to a win, and its `apt remove` takes it out, leaving dpkg's record of the game
# and /usr/games as they were. All in the sandbox, where /usr, /etc and /var are overlays of the
# test's own.
set -u
. "$(dirname "$0")/readme.sh"
# cpack works out the package's Depends with these.
need dpkg-shlibdeps dpkg-dev "no Debian package is built" || finish
need file file "no Debian package is built" || finish
sandbox "$@"
game_texts
state() {
  find /usr/games | sort
  dpkg-query --show --showformat '${Package} ${Status}\n' guess 2>&1
}
before=$(state)
# apt asks before it removes, or installs more than was named: a user at the terminal says yes.
answer=y

readme_block deb
sudo_first
paste_commands deb <<<"$answer" || finish
check_installed /usr/games/guess

readme_span Install ' remove '
sudo_first
if paste_commands remove <<<"$answer"; then
  left=$(changes "$before" "$(state)")
  [ -z "$left" ] || fault "README.md:$last ($section): the removal leaves the machine changed:
$left"
fi
finish
