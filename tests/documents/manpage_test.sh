#!/bin/sh
# Usage: manpage_test.sh PAGE GAME VERSION CHANGELOG [SOURCE_DATE_EPOCH]
# The manual page PAGE, as configured, tells the truth about GAME: every range of the secret it
# states is the one in the game's prompt, the exit status it states is the one every game ends
# with, and every text of the game's that it quotes in bold in the description is written
# exactly as the game writes it; its examples are read and played in documents_test. It carries
# VERSION and the release's date: the UTC date of SOURCE_DATE_EPOCH, the one the build was
# configured with, or else that of the newest entry of CHANGELOG. It renders without a single
# warning, with the sections a reader looks for.
set -u
. "$(dirname "$0")/../harness/lib.sh"
. "$(dirname "$0")/../harness/shipped.sh"
page=$1 game=$2 version=$3 changelog=$4 epoch=${5:-}

# The .TH line's fields, one a line, a quoted one whole: the title, the section, the date, the
# source and the manual.
th=$(grep -m 1 '^\.TH ' "$page") || fault "$page has no .TH line"
th_fields=$(printf '%s\n' "${th#.TH}" | awk '{
  rest = $0
  for (;;) {
    sub(/^[ \t]+/, "", rest)
    if (rest == "") break
    if (substr(rest, 1, 1) == "\"") {
      rest = substr(rest, 2)
      end = index(rest, "\"")
      if (end == 0) end = length(rest) + 1
      print substr(rest, 1, end - 1)
      rest = substr(rest, end + 1)
    } else {
      match(rest, /^[^ \t]+/)
      print substr(rest, 1, RLENGTH)
      rest = substr(rest, RLENGTH + 1)
    }
  }
}')
# Notes a fault unless the .TH line's field $1 matches the extended regular expression $2; $3 says
# what the field is.
check_th() {
  got=$(printf '%s\n' "$th_fields" | sed -n "$1p")
  printf '%s\n' "$got" | grep -Eqx "$2" || fault ".TH gives '$got' as $3: $th"
}
# The section is the one the page's file name ends in, whose folder the install puts it in.
section=${page##*.}
check_th 1 GUESS "the title, not GUESS"
check_th 2 "$section" "the section, where the page is ${page##*/}, of section $section"
check_th 3 '[0-9]{4}-[0-9]{2}-[0-9]{2}' "the date, not one written YYYY-MM-DD"
check_th 4 "guess $(printf '%s' "$version" | sed 's/[.]/[.]/g')" "the source, not guess $version"
release_date "$changelog" "$epoch"
if [ -n "$epoch" ]; then
  from="the UTC date of SOURCE_DATE_EPOCH=$epoch, with which the build was configured"
else
  from="the date of the newest entry of $changelog (configured without SOURCE_DATE_EPOCH)"
fi
[ "$(page_date "$page")" = "$released" ] ||
  fault "the page is dated $(page_date "$page"), not $released, $from"

# The page's source without its comments, and with the escapes it uses put as a reader sees them,
# by $GUESS_ROFF_TEXT, which reads them for every test.
[ -x "${GUESS_ROFF_TEXT:-}" ] || fail "GUESS_ROFF_TEXT is no program: '${GUESS_ROFF_TEXT:-}'"
plain=$(grep -v '^\.\\"' "$page" | "$GUESS_ROFF_TEXT")

# The texts as the program writes them: the prompt alone on empty input, and the answers to a
# number below the range the prompt states, one above it, and all of the range in turn.
learn_range "$game"
check_ranges "the manual page" "$plain"
answer() {
  printf '%s\n' "$@" | deadline 10 "$game" | head -n 1 | {
    IFS= read -r line
    printf '%s' "${line#"$prompt"}"
  }
}
higher=$(answer $((low - 1)))
lower=$(answer $((high + 1)))
win=$(seq "$low" "$high" | deadline 10 "$game" | tail -n 1)
win=${win#"$prompt"}
for t in "$prompt" "$higher" "$lower" "$win"; do
  [ -n "$t" ] || fail "could not learn the game's texts from $game"
done

# The status the EXIT STATUS section states is the one the game ends with after a win, at the
# end of its input and at a letter, and it states no other.
stated=$(printf '%s\n' "$plain" | awk '/^\.SH/ { on = ($0 ~ /EXIT STATUS/); next } on' |
  grep -Eo '[0-9]+' | sort -u | tr '\n' ' ')
stated=${stated% }
seq "$low" "$high" | deadline 10 "$game" >/dev/null
after_win=$?
deadline 10 "$game" </dev/null >/dev/null
after_end=$?
echo q | deadline 10 "$game" >/dev/null
after_letter=$?
[ -n "$stated" ] || fault "the EXIT STATUS section states no status"
for end in "after a win:$after_win" "at the end of input:$after_end" "after a letter:$after_letter"
do
  status=${end##*:} end=${end%:*}
  case " $stated " in
    *" $status "*) ;;
    *) fault "the game ends with status $status $end; the EXIT STATUS section states: $stated" ;;
  esac
done
for status in $stated; do
  case " $after_win $after_end $after_letter " in
    *" $status "*) ;;
    *)
      fault "the EXIT STATUS section states status $status, with which no game ends (after a" \
        "win: $after_win, at the end of input: $after_end, after a letter: $after_letter)"
      ;;
  esac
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
# in the description. Each is one of the game's texts, after the page's escapes ("\ " a space
# that stays at the end), and each text is quoted.
quoted=$(sed -n 's/^\.B "\(.*\)"$/\1/p' "$page" | "$GUESS_ROFF_TEXT")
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

if ! need man man-db "the page is not rendered, nor its sections read"; then
  finish
fi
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

[ "$failed" = 0 ] && echo "$page renders cleanly and quotes $game exactly"
finish
