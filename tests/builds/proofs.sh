# shellcheck shell=sh
# What the check scripts of the extra builds prove of a build before its checks count, and what
# they read in it. Sourced after ../harness/lib.sh.

# Notes a fault for each program among the arguments that does not carry AddressSanitizer and
# UndefinedBehaviorSanitizer, or recovers from their reports, or is missing. The runtimes alone
# prove nothing, since AddressSanitizer's brings the other's handlers along: its code must call
# the checks' reports, and the reports that end the program. A program built to recover
# (-fsanitize-recover) calls __asan_report_..._noabort, and __ubsan_handle_... in place of the
# __ubsan_handle_..._abort that the runtime defines beside it; the handlers without such a twin
# never return.
check_sanitized() {
  need objdump binutils "the programs are not seen to carry the sanitizers" || return 0
  # The programs read side by side, as many at once as the test books processors
  # (GUESS_PROCESSORS): a line each, of its four counts (reports that end it and that go on, of
  # each sanitizer), a handler that goes on, and its path.
  counts=$(started=0
  for program; do
    if [ "$started" -ge "${GUESS_PROCESSORS:-1}" ]; then
      wait
      started=0
    fi
    started=$((started + 1))
    if [ -f "$program" ]; then
      objdump -d --no-show-raw-insn "$program" | awk -v program="$program" '
        /^[0-9a-f]+ <__ubsan_handle_[a-z0-9_]+_abort>:$/ {
          name = $2
          gsub(/[<>:]/, "", name)
          twin[substr(name, 1, length(name) - 6)] = 1
        }
        /call.*<__asan_report_(load|store)[0-9n_]*_noabort>/ { address_on++; next }
        /call.*<__asan_report_(load|store)/ { address++ }
        /call.*<__ubsan_handle_[a-z0-9_]+_abort>/ { undefined++; next }
        /call.*<__ubsan_handle_[a-z0-9_]+>/ {
          name = $0
          sub(/.*</, "", name)
          sub(/>.*/, "", name)
          called[name] = 1
        }
        END {
          for (name in called) if (name in twin) { undefined_on++; goes_on = name }
          print address + 0, address_on + 0, undefined + 0, undefined_on + 0, \
            (goes_on == "" ? "-" : goes_on), program
        }' &
    else
      echo "- - - - - $program"
    fi
  done
  wait)
  while read -r address address_on undefined undefined_on goes_on program; do
    if [ "$address" = - ]; then
      fault "no program $program"
      continue
    fi
    [ "$address_on" = 0 ] || fault "$program recovers from AddressSanitizer's reports: its" \
      "code calls __asan_report_..._noabort, which go on (-fsanitize-recover=address)"
    [ "$address" != 0 ] || [ "$address_on" != 0 ] || fault "$program carries no" \
      "AddressSanitizer: its code calls no __asan_report_load or __asan_report_store"
    [ "$undefined_on" = 0 ] || fault "$program recovers from UndefinedBehaviorSanitizer's" \
      "reports: its code calls $goes_on, which goes on, in place of ${goes_on}_abort" \
      "(-fsanitize-recover=undefined)"
    [ "$undefined" != 0 ] || [ "$undefined_on" != 0 ] || fault "$program carries no" \
      "UndefinedBehaviorSanitizer: its code calls no __ubsan_handle_..._abort"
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

# Notes a fault unless $1 is an ELF program for the machine $2, as readelf names it ("AArch64",
# "Advanced Micro Devices X86-64"), that names no loader (INTERP) and no library (NEEDED): one
# that the kernel runs as it is, on any Linux of that machine.
check_static() {
  need readelf binutils "$1 is not seen to be a static $2 program" || return 0
  machine=$(readelf -h "$1" 2>/dev/null | sed -n 's/^ *Machine: *//p')
  [ "$machine" = "$2" ] ||
    fault "$1 is no $2 program: readelf reads its machine as '${machine:-none, no ELF file}'"
  interp=$(readelf -lW "$1" 2>/dev/null | sed -n 's/.*program interpreter: \(.*\)\]$/\1/p')
  [ -z "$interp" ] || fault "$1 is linked dynamically: it names the loader $interp (INTERP)"
  needed=$(readelf -dW "$1" 2>/dev/null | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' | tr '\n' ' ')
  [ -z "$needed" ] || fault "$1 is linked dynamically: it loads ${needed}(NEEDED)"
}

# Copies the program $1 alone into the fresh folder $2, as /guess of a root of its own, and sets
# enter to the command that starts a program in the root given after it: chroot as root, else
# chroot in a user namespace of the user's own. Notes a lack, and returns 1, where neither can
# be had here.
# shellcheck disable=SC2034 # enter is for the caller
empty_root() {
  fresh_dir "$2"
  cp "$1" "$2/guess" || fail "cannot copy $1 into $2"
  if [ "$(id -u)" = 0 ]; then
    enter=chroot
  elif unshare --user --map-root-user true 2>/dev/null; then
    enter="unshare --user --map-root-user chroot"
  else
    lack "no chroot here, as root or in a user namespace: $1 is not played in an empty root"
    return 1
  fi
}

# Runs the native game's tests that play whole games, the prompts before each wait, over pipes
# and at a terminal, and the secret, on the game $2 (GUESS_GAME), through the test program $1;
# $3 is the filter of the cases left out. Notes a fault for each that fails.
check_native_tests() {
  log=$(GUESS_GAME=$2 "$1" --gtest_brief=1 \
    --gtest_filter="Native/Transcript.*:Interactive.*:Output.*:Game.*:Secret.*${3:+-$3}" 2>&1)
  status=$?
  printf '%s\n' "$log" | sed 's/^/  /'
  [ "$status" = 0 ] || fault "the native game's tests fail on $2"
}

# Sets secrets to the secrets of $1 games of the program given after it, each started as the
# user would start it, with every guess from 1 to the top of the range in turn: a line each, its
# number of prompts. Sourced after shipped.sh, whose game_text sets text.
# shellcheck disable=SC2034,SC2154 # secrets is for the caller, text is game_text's
secrets_of_runs() {
  game_text top
  top=$text
  game_text prompt
  runs=$1
  shift
  secrets=$(for _ in $(seq "$runs"); do
    seq "$top" | deadline 10 "$@" | grep -o -F "$text" | wc -l
  done)
}
