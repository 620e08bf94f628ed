#!/bin/sh
# Checks the manual page: it renders without a single warning, has the sections a reader looks
# for, carries the project's version and a date, and every text of the game's that it quotes, in
# bold in the description or in the examples, is written exactly as the program writes it.
# Arguments: the page as configured, the built game, the project version.
set -u
. "$(dirname "$0")/lib.sh"
page=$1 game=$2 version=$3
need man man-db

unset MAN_KEEP_FORMATTING
render() {
  LC_ALL=C MANWIDTH=80 MANPAGER=cat PAGER=cat man "$@" -l "$page"
}
for warnings in --warnings --warnings=all; do
  errors=$(render "$warnings" 2>&1 >/dev/null) || fail "man $warnings failed: $errors"
  [ -z "$errors" ] || fail "man $warnings -l $page warns:
$errors"
done
text=$(render) || fail "man -l $page failed"

for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" EXAMPLES; do
  echo "$text" | grep -qx "$section" || fail "no $section section"
done
grep -Eq "^\\.TH GUESS 6 [0-9]{4}-[0-9]{2}-[0-9]{2} \"guess $version\" " "$page" ||
  fail ".TH does not give a date and guess $version: $(grep '^\.TH' "$page")"

# The texts as the program writes them: the prompt alone on empty input, and the answers to a
# number below the range, one above it, and all of 1 to 15.
prompt=$(deadline 10 "$game" </dev/null)X && prompt=${prompt%X}
answer() {
  printf '%s\n' "$@" | deadline 10 "$game" | head -n 1 | {
    IFS= read -r line
    printf '%s' "${line#"$prompt"}"
  }
}
higher=$(answer 0)
lower=$(answer 16)
win=$(printf '%s\n' 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 | deadline 10 "$game" | tail -n 1)
win=${win#"$prompt"}
for t in "$prompt" "$higher" "$lower" "$win"; do
  [ -n "$t" ] || fail "could not learn the game's texts from $game"
done

# The name of the game's text that $1 is, or nothing.
text_name() {
  case $1 in
    "$prompt") echo prompt ;;
    "$higher") echo higher ;;
    "$lower") echo lower ;;
    "$win") echo win ;;
  esac
}
# Fails unless $seen names every text of the game's; $1 says where they were looked for.
require_every_text() {
  for t in prompt higher lower win; do
    case $seen in *" $t"*) ;; *) fail "$1 never show the $t text" ;; esac
  done
}

# In the page's source a bold line in double quotes quotes the game: the prompt and the answers
# in the description. Each is one of the game's texts, after the page's escapes (\  a space that
# stays at the end, \- a minus, \(aq an apostrophe, \& nothing), and each text is quoted.
quoted=$(sed -n 's/^\.B "\(.*\)"$/\1/p' "$page" |
  sed 's/\\ / /g; s/\\-/-/g; s/\\(aq/'"'"'/g; s/\\&//g')
[ -n "$quoted" ] || fail "no bold line in double quotes: the page quotes none of the game's texts"
seen=
while IFS= read -r line; do
  case $line in *\\*) fail "a roff escape the test does not know, in the bold line '$line'" ;; esac
  t=$(text_name "$line")
  [ -n "$t" ] || fail "the bold line '$line' is not a text the game writes"
  seen="$seen $t"
done <<END
$quoted
END
require_every_text "the description's bold lines"

# The examples are the lines indented past the body text. Each is a command after "$", or a line
# of the game's: a prompt followed by what was typed or by an answer, or an answer alone.
examples=$(echo "$text" | sed -n '/^EXAMPLES$/,/^[A-Z]/p' | sed -n 's/^         *//p')
[ -n "$examples" ] || fail "no examples"
seen=
while IFS= read -r line; do
  case $line in "$"*) continue ;; esac
  rest=${line#"$prompt"}
  [ "$rest" != "$line" ] && seen="$seen prompt"
  t=$(text_name "$rest")
  case $t in
    higher | lower | win) seen="$seen $t" ;;
    *)
      # After a prompt: the number typed, or the shell's prompt where the input ran out.
      [ "$rest" != "$line" ] && echo "$rest" | grep -Eqx '\$|[-+]?[0-9]+' ||
        fail "example line not written by the game: '$line'"
      ;;
  esac
done <<END
$examples
END
require_every_text "the examples"
echo "$page renders cleanly and quotes $game exactly"
