#!/bin/sh
# Usage: shipped_test.sh
# The checks of shipped.sh, under each shell that sources it, on small fixtures: each notes the
# fault it is there for, in words that name it, and passes what is right (sourced_cases.sh's
# table: a case, its script, its status and what it says).
here=$(cd "$(dirname "$0")" && pwd)
. "$here/sourced_cases.sh"
fixtures=$(mktemp -d) || exit 1
trap 'rm -rf "$fixtures"' EXIT
export fixtures

# Games that play, write to standard error, fail, and state one number; the texts of the first.
prompt='Your guess (between 1 and 15): '
game() {
  printf '#!/bin/sh\nprintf "%%s" "%s"\n%s\n' "$prompt" "$2" >"$fixtures/$1"
  chmod +x "$fixtures/$1"
}
game game :
game noisy_game 'echo oops >&2'
game failing_game 'exit 3'
printf '#!/bin/sh\nprintf "Guess (up to 15): "\n' >"$fixtures/one_number_game"
printf '#!/bin/sh\n[ "$1" = prompt ] && printf "%%s" "%s"\n' "$prompt" >"$fixtures/texts"
chmod +x "$fixtures/one_number_game" "$fixtures/texts"

# A changelog whose newest entry was signed at 23:30 UTC on 28 February 2027, in a zone 14 hours
# ahead; one whose newest entry has no date; a manual page of that day.
cat >"$fixtures/changelog" <<'END'
guess (1.0.1-1) unstable; urgency=medium

  * Newer.

 -- Pat Packager <pat@example.net>  Mon, 01 Mar 2027 13:30:00 +1400

guess (1.0.0-1) unstable; urgency=medium

  * First.

 -- Pat Packager <pat@example.net>  Fri, 01 Jan 2027 12:00:00 +0000
END
sed '5s/  Mon.*/  /' "$fixtures/changelog" >"$fixtures/undated_changelog"
printf '.TH GUESS 6 2027-02-28 "guess 1.0.0" "Games"\n.SH NAME\n' >"$fixtures/guess.6"

# Lines of a README on the Debian package: the command that packs it, and the package named in
# its folder, elsewhere, by another name, and as it is on amd64 only.
pack='cmake -S . -B build-deb && (cd build-deb && cpack -G DEB)'
for named in right:./build-deb/guess_1.0.0-1_amd64.deb elsewhere:./guess_1.0.0-1_amd64.deb \
  misnamed:./build-deb/guess_1.0.0_amd64.deb; do
  printf '%s\nsudo apt install %s\n' "$pack" "${named#*:}" >"$fixtures/deb_${named%%:*}"
done

sourced_cases "$here/lib.sh" "$here/shipped.sh" <<'END'
the game's text|GUESS_TEXTS=$fixtures/texts; game_text prompt; printf '<%s>' "$text"|0|<Your guess (between 1 and 15): >
a text not there|GUESS_TEXTS=$fixtures/texts; game_text won; echo on|1|FAIL: */texts knows no text named won
no texts|game_text prompt; echo on|1|FAIL: GUESS_TEXTS names no program that prints the game's texts
a game that plays|GUESS_TEXTS=$fixtures/texts; check_plays $fixtures/game; finish|0|
a game that writes to standard error|GUESS_TEXTS=$fixtures/texts; check_plays $fixtures/noisy_game; echo on|1|FAIL: */noisy_game wrote 'Your guess (between 1 and 15): oops\n' to standard output and error on empty input
a game that fails|GUESS_TEXTS=$fixtures/texts; check_plays $fixtures/failing_game; echo on|1|FAIL: */failing_game on empty input: status 3
the game's range|learn_range $fixtures/game; echo "$low $high"|0|1 15
a prompt without a range|learn_range $fixtures/one_number_game; echo on|1|FAIL: the game's prompt 'Guess (up to 15): ' does not hold the two numbers of a range
ranges as the game's|low=1 high=15; check_ranges doc 'from 1 to 15, or between 1 and 15'; finish|0|
a range across lines|low=1 high=15; check_ranges doc "$(printf 'from 1\n\tto 15')"; finish|0|
a range of its own|low=1 high=15; check_ranges doc 'from 1 to 15 and From 0 to 15'; finish|1|FAIL: doc states the range 0 to 15; the game's prompt gives 1 to 15
each range of its own|low=1 high=15; check_ranges doc 'between -1 and +15, from 1 to 16'; finish|1|FAIL: doc states the range -1 to +15; *\nFAIL: doc states the range 1 to 16; *
no range|low=1 high=15; check_ranges doc 'numbers 1 to 15'; finish|1|FAIL: doc states no range (from A to B) for the secret number; the game's is 1 to 15
a packager's modes|mkdir -p d/bin d/share; touch d/bin/guess d/share/x; chmod 755 d/bin/guess; chmod 644 d/share/x; check_modes d bin/guess; finish|0|
a file's mode|mkdir -p d/bin d/share; touch d/bin/guess d/share/x; chmod 755 d/bin/guess; chmod 664 d/share/x; check_modes d bin/guess; finish|1|FAIL: share/x in d has mode 0664, not 0644
the program's mode|mkdir -p d/bin; touch d/bin/guess; chmod 644 d/bin/guess; check_modes d bin/guess; finish|1|FAIL: bin/guess in d has mode 0644, not 0755
no program|mkdir -p d/bin; check_modes d bin/guess; finish|1|FAIL: no program bin/guess in d
the epoch's date in UTC|export TZ='<+14>-14'; release_date $fixtures/changelog 1803857400; echo "$released"|0|2027-02-28
the newest entry's date in UTC|export TZ='<+14>-14'; release_date $fixtures/changelog ''; echo "$released"|0|2027-02-28
an epoch that is no time|release_date $fixtures/changelog soon; echo on|1|*FAIL: SOURCE_DATE_EPOCH 'soon' is not a time
a newest entry without a date|release_date $fixtures/undated_changelog ''; echo on|1|FAIL: the newest entry of */undated_changelog carries no date: ''
the page's date|page_date $fixtures/guess.6|0|2027-02-28
the game's absolute paths|game_paths 'in /usr/games/guess and /usr/local/bin/guess, not ~/bin/guess, $HOME/bin/guess, ${prefix}/bin/guess, build/guess or /usr/games/guessing; /usr/games/guess.'|0|/usr/games/guess\n/usr/local/bin/guess
a file of the game's is no path of it|game_paths 'the page /usr/share/man/man6/guess.6.gz of /usr/games/guess, and /usr/games/guess-data/x'|0|/usr/games/guess
a path without its ./ steps|plain_path ./build-deb/././x/./y.deb|0|build-deb/x/y.deb
the package as cpack names it|check_package_named README "$(cat $fixtures/deb_right)" /b/build-deb/guess_1.0.0-1_amd64.deb; finish|0|
the package in another folder|check_package_named README "$(cat $fixtures/deb_elsewhere)" /b/build-deb/guess_1.0.0-1_amd64.deb; finish|1|FAIL: README gives the package ./guess_1.0.0-1_amd64.deb; 'cmake -S . -B build-deb && (cd build-deb && cpack -G DEB)' makes build-deb/guess_1.0.0-1_amd64.deb
the package by another name|check_package_named README "$(cat $fixtures/deb_misnamed)" /b/build-deb/guess_1.0.0-1_amd64.deb; finish|1|FAIL: README gives the package ./build-deb/guess_1.0.0_amd64.deb; *
no package|check_package_named README "$(head -n 1 $fixtures/deb_right)" /b/build-deb/guess_1.0.0-1_amd64.deb; finish|1|FAIL: README names no .deb file after its line 'cmake -S . -B build-deb && (cd build-deb && cpack -G DEB)'
a package packed in a folder of its own|check_package_named README '(cd build-win && cpack -G ZIP -B out) then build-win/out/g-win64.zip' /b/out/g-win64.zip; finish|0|
a package named for this machine|check_package_named README "$(cat $fixtures/deb_right)" /b/guess_1.0.0-1_arm64.deb 's/_amd64\.deb$/_arm64.deb/'; finish|0|
END
[ "$failed" = 0 ] && echo "shipped.sh notes each fault it is there for, and passes what is right"
exit "$failed"
