# shellcheck shell=sh
# What the check scripts of the extra builds prove of a build before its checks count, and what
# they read in it. Sourced after ../harness/lib.sh.

# Notes a fault for each program among the arguments that does not carry AddressSanitizer and
# UndefinedBehaviorSanitizer, or is missing. The runtimes alone prove nothing, since
# AddressSanitizer's brings the other's handlers along: its code must call the checks' reports.
check_sanitized() {
  need objdump binutils "the programs are not seen to carry the sanitizers" || return 0
  # Each program read at once beside the others: a line each, of its two counts and its path.
  counts=$(for program; do
    if [ -f "$program" ]; then
      objdump -d --no-show-raw-insn "$program" | awk -v program="$program" '
        /call.*<__asan_report_(load|store)/ { address++ }
        /call.*<__ubsan_handle_[a-z0-9_]+_abort>/ { undefined++ }
        END { print address + 0, undefined + 0, program }' &
    else
      echo "- - $program"
    fi
  done
  wait)
  while read -r address undefined program; do
    case $address in
      -) fault "no program $program" ;;
      0) fault "$program carries no AddressSanitizer: its code calls no __asan_report_load or" \
        "__asan_report_store" ;;
    esac
    [ "$undefined" != 0 ] || fault "$program carries no UndefinedBehaviorSanitizer: its code" \
      "calls no __ubsan_handle_..._abort"
  done <<END
$counts
END
}

# Notes a fault for each file among $2... that the build $1 did not make after its configure:
# one that an earlier build left in its folder.
check_made() {
  folder=$1
  shift
  for file; do
    if [ ! -e "$file" ]; then
      fault "$folder made no $file"
    elif [ -z "$(find "$file" -prune -newer "$folder/CMakeCache.txt")" ]; then
      fault "$file is older than the configure of $folder: an earlier build left it"
    fi
  done
}

# The value of the variable $2 in the cache of the build $1.
cached() {
  sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"
}

# The compile command of the game's loop, in the compile_commands.json of the build $1.
game_command() {
  grep '"command":.*/src/game/game\.cpp"' "$1/compile_commands.json" 2>/dev/null | sed 's/^ *//'
}

# Notes a fault unless the build $1, configured as $3 says, makes warnings errors exactly when $2
# is yes: the game's loop compiles with -Werror, or no command at all does.
check_werror() {
  command=$(game_command "$1")
  if [ -z "$command" ]; then
    fault "$1/compile_commands.json has no command for game.cpp"
  elif [ "$2" = yes ]; then
    case $command in
      *-Werror*) echo "$3: game.cpp compiles with -Werror" ;;
      *) fault "$3, $1 compiles without -Werror: $command" ;;
    esac
  elif grep -q -- '-Werror' "$1/compile_commands.json"; then
    fault "$3, $1 makes warnings errors:" \
      "$(grep -m 1 -- '-Werror' "$1/compile_commands.json" | sed 's/^ *//')"
  fi
}
