# shellcheck shell=sh
# The checks of what is shipped: the game as an install or a package holds it, and what its
# documents (the README, the manual page, the package's description) say of it. Sourced after
# lib.sh, whose fault and fail they report by; the README is read by the one reader of it,
# documents/readme_reader.sh, sourced here.
# shellcheck source=SCRIPTDIR/../documents/readme_reader.sh disable=SC2154 # lib.sh, sourced first, sets tests_dir
. "$tests_dir/documents/readme_reader.sh"

# Sets text to the game's text named $1 (prompt, higher, lower, won), as texts_print, which is
# built from the game's own texts, prints it; the test's environment names it in GUESS_TEXTS.
game_text() {
  [ -n "${GUESS_TEXTS-}" ] || fail "GUESS_TEXTS names no program that prints the game's texts"
  text=$("$GUESS_TEXTS" "$1") || fail "$GUESS_TEXTS knows no text named $1"
}

# What the game writes when its input is empty: the prompt alone, nothing on standard error, and
# status 0.
check_plays() {
  game_text prompt
  out=$(deadline 10 "$1" </dev/null 2>&1; echo "X$?")
  status=${out##*X} out=${out%X*}
  [ "$status" = 0 ] || fail "$1 on empty input: $(describe_status "$status")"
  [ "$out" = "$text" ] || fail "$1 wrote '$out' to standard output and error on empty input"
}

# Sets prompt to what the game $1 writes on empty input, and low and high to the range it states
# there for the secret number: the prompt's two numbers.
learn_range() {
  prompt=$(deadline 10 "$1" </dev/null; echo X) && prompt=${prompt%X}
  # shellcheck disable=SC2046 # split into the numbers on purpose
  set -- $(printf '%s' "$prompt" | tr -c '0-9' ' ')
  [ "$#" = 2 ] || fail "the game's prompt '$prompt' does not hold the two numbers of a range"
  low=$1 high=$2
}

# Notes a fault for each range that $2, the text of a document, states other than low to high,
# the game's, and when it states none; $1 names the document. A range is "from A to B" or
# "between A and B", across lines too.
check_ranges() {
  ranges=$(printf '%s\n' "$2" | tr '\t\r\n' '   ' | tr -s ' ' |
    grep -Eio '(from|between) [-+]?[0-9]+ (to|and) [-+]?[0-9]+')
  if [ -z "$ranges" ]; then
    fault "$1 states no range (from A to B) for the secret number; the game's is $low to $high"
    return
  fi
  while read -r _ a _ b; do
    [ "$a $b" = "$low $high" ] ||
      fault "$1 states the range $a to $b; the game's prompt gives $low to $high"
  done <<END
$ranges
END
}

# Notes a fault for each file below the directory $1 whose mode is not what a packager expects:
# 0755 for the program, $2, a path below $1, and 0644 for every other file.
check_modes() {
  [ -f "$1/$2" ] || fault "no program $2 in $1"
  modes=$(cd "$1" && find . ! -type d -printf '%m %P\n')
  while read -r mode file; do
    [ -n "$file" ] || continue
    want=644
    [ "$file" = "$2" ] && want=755
    [ "$mode" = "$want" ] || fault "$file in $1 has mode 0$mode, not 0$want"
  done <<END
$modes
END
}

# Sets released to the date, YYYY-MM-DD, that the manual page of a build must carry: with
# SOURCE_DATE_EPOCH ($2, empty when the build was configured without it) the UTC date of that
# time, whatever the builder's time zone; without it the UTC date of the newest entry of the
# changelog $1, the release's, so that every build of a release gives the same page.
# shellcheck disable=SC2034 # released is for the caller
release_date() {
  if [ -n "$2" ]; then
    released=$(date -u -d "@$2" +%F) || fail "SOURCE_DATE_EPOCH '$2' is not a time"
  else
    # date reads an empty time as today's midnight.
    stamp=$(sed -n 's/^ -- .*>  //p' "$1" | head -n 1)
    [ -n "$stamp" ] && released=$(date -u -d "$stamp" +%F 2>/dev/null) ||
      fail "the newest entry of $1 carries no date: '$stamp'"
  fi
}

# The date the manual page $1 carries in its .TH line.
page_date() {
  sed -n 's/^\.TH [^ ]* [^ ]* \([^ ]*\) .*/\1/p' "$1"
}

# Prints the game's absolute paths, each ending in /guess, that the text $1 gives; not those below
# ~ or any other folder named by a variable, nor its files' (guess.6.gz), whose names go on.
game_paths() {
  printf '%s\n' "$1" | grep -Eo '(^|[^A-Za-z0-9_.~$}-])/[A-Za-z0-9_./-]*/guess[A-Za-z0-9_.-]*' |
    sed 's|^[^/]||; s|\.*$||' | grep '/guess$' | sort -u
}

# A path as it is compared: without its "./" steps.
plain_path() {
  printf '%s\n' "$1" | sed 's|/\./|/|g; s|/\./|/|g; s|^\./||'
}

# Notes a fault unless $2, the part of the README $1 from its line with a `cpack -G` command,
# names the package file $3 that cpack made, by its name and in the folder that command packs in:
# cpack's -B, in the folder the command runs in. $4, when given, is a sed command that turns a
# name the README gives into the one cpack gives on this machine.
check_package_named() {
  pack_line=$(printf '%s\n' "$2" | grep -m 1 'cpack -G')
  ran_in=$(printf '%s\n' "$pack_line" | sed -n 's/.*cd \([^ ;&|)]*\) *&& *cpack .*/\1/p')
  out=$(printf '%s\n' "$pack_line" | sed -n 's/.*cpack .*-B \([^ ;&|)]*\).*/\1/p')
  case $out in /*) ;; *) out=${ran_in:-.}/${out:-.} ;; esac
  made=$(plain_path "$out/${3##*/}")
  extension=${3##*.}
  named=$(printf '%s\n' "$2" | grep -Eo "[^ \`]*\\.$extension\\b" | sort -u)
  [ -n "$named" ] || fault "$1 names no .$extension file after its line '$pack_line'"
  for file in $named; do
    [ "$(plain_path "$file" | sed "${4:-}")" = "$made" ] ||
      fault "$1 gives the package $file; '$pack_line' makes $made"
  done
}
