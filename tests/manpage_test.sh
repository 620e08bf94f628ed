# Checks the manual page: it renders without a single warning, has the sections a reader looks
# for, carries the project's version, and its examples show the game's texts exactly as the
# program writes them.
# Arguments: the page, the built game, the project version.
set -u
. "$(dirname "$0")/packaging_common.sh"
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
grep -q "^\\.TH GUESS 6 [^ ]* \"guess $version\"" "$page" || fail ".TH does not name guess $version"

# The texts as the program writes them: the prompt alone on empty input, and the answers to a
# number below the range, one above it, and all of 1 to 15.
prompt=$("$game" </dev/null)X && prompt=${prompt%X}
answer() {
  printf '%s\n' "$@" | "$game" | head -n 1 | {
    IFS= read -r line
    printf '%s' "${line#"$prompt"}"
  }
}
higher=$(answer 0)
lower=$(answer 16)
win=$(printf '%s\n' 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 | "$game" | tail -n 1)
win=${win#"$prompt"}
for t in "$prompt" "$higher" "$lower" "$win"; do
  [ -n "$t" ] || fail "could not learn the game's texts from $game"
done

# The examples are the lines indented past the body text. Each is a command after "$", or a line
# of the game's: a prompt followed by what was typed or by an answer, or an answer alone.
examples=$(echo "$text" | sed -n '/^EXAMPLES$/,/^[A-Z]/p' | sed -n 's/^         *//p')
[ -n "$examples" ] || fail "no examples"
seen=
while IFS= read -r line; do
  case $line in "$"*) continue ;; esac
  rest=${line#"$prompt"}
  [ "$rest" != "$line" ] && seen="$seen prompt"
  case $rest in
    "$higher") seen="$seen higher" ;;
    "$lower") seen="$seen lower" ;;
    "$win") seen="$seen win" ;;
    *)
      # After a prompt: the number typed, or the shell's prompt where the input ran out.
      [ "$rest" != "$line" ] && echo "$rest" | grep -Eqx '\$|[-+]?[0-9]+' ||
        fail "example line not written by the game: '$line'"
      ;;
  esac
done <<END
$examples
END
for t in prompt higher lower win; do
  case $seen in *" $t"*) ;; *) fail "the examples never show the $t text" ;; esac
done
echo "$page renders cleanly and its examples match $game"
