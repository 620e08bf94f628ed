#!/bin/bash
# Usage: blocks_test.sh
# Each command block of the README is picked by one row of readme_blocks, so that a block added
# to the README is pasted by a test or says why not, and each row picks one block.
set -u
. "$(dirname "$0")/readme.sh"

all=$(readme_commands "$readme")
picked=
while IFS='|' read -r name section pattern why; do
  blocks=$(block_numbers "$all" "$section" "$pattern")
  [ "$(printf '%s' "$blocks" | grep -c .)" = 1 ] ||
    fault "the README block $name, in the section '$section'${pattern:+ with a command matching" \
      "'$pattern'}, is not one block of README.md but $(printf '%s' "$blocks" | grep -c .)"
  picked="$picked $blocks"
  [ -z "$why" ] || echo "not pasted: the README block $name ($section): $why"
done <<<"$readme_blocks"
while IFS=$'\t' read -r section block line command; do
  case " $picked " in
    *" $block "*" $block "*) fault "README.md:$line ($section): the block of \`$command\` is" \
      "picked by more than one README block of readme_blocks" ;;
    *" $block "*) ;;
    *) fault "README.md:$line ($section): the block of \`$command\` is no README block of" \
      "readme_blocks: no test pastes it" ;;
  esac
done <<<"$(printf '%s\n' "$all" | awk -F '\t' '!seen[$2]++')"
finish
