#!/bin/bash
# Usage: packages_test.sh WORK_DIR
# The README's lines that install Debian packages, each section's and the suite's, pasted in the
# sandbox: each names packages that apt knows, and installs them, or finds them installed. And
# each section's lines, with Play's, hold the package of every program that its commands run,
# in its blocks and in backquotes in its text: the package that dpkg says the program's file on
# PATH comes from, unless Debian calls that package essential, or it is apt-get's own, which runs
# the lines.
set -u
. "$(dirname "$0")/readme.sh"
sandbox "$@"

# Prints the simple commands of the command line $1, a line each, its words tab-separated: the
# line split at ; & | ( ) and at < and > as words, quotes taken off, as the shell reads it.
simple_commands() {
  printf '%s\n' "$1" | awk '
    function end_word() { if (in_word) { words[++n] = word; word = ""; in_word = 0 } }
    function end_command(   i, line) {
      end_word()
      if (n) { line = words[1]; for (i = 2; i <= n; i++) line = line "\t" words[i]; print line }
      n = 0
    }
    {
      quote = ""; word = ""; in_word = 0; n = 0
      for (at = 1; at <= length($0); at++) {
        c = substr($0, at, 1)
        if (quote != "") { if (c == quote) quote = ""; else word = word c; continue }
        if (c == "\047" || c == "\"") { quote = c; in_word = 1; continue }
        if (c == "\\") { word = word substr($0, ++at, 1); in_word = 1; continue }
        if (c == " " || c == "\t") { end_word(); continue }
        if (index("<>", c)) { end_word(); continue }
        if (index(";&|()", c)) { end_command(); continue }
        word = word c; in_word = 1
      }
      end_command()
    }'
}

# Prints the programs that the command line $1 runs, a line each, by name: the first word of each
# simple command past its assignments, and past the programs that run another (sudo, xargs,
# taskset, env) with their options to that one, and the compilers that it names to CMake. Not
# the shell's own commands, nor programs of the clone or the game, named by a path.
runners=' sudo xargs taskset env nice timeout '
programs_run() {
  local words word leading
  while IFS=$'\t' read -r -a words; do
    leading=1
    for word in "${words[@]}"; do
      case $word in -DCMAKE_*_COMPILER=*)
        printf '%s\n' "${word#*=}" ;;
      esac
      [ "$leading" != 0 ] || continue
      case $word in
        [A-Za-z_]*=*) continue ;;
        -*) [ "$leading" = 2 ] || leading=0 ;;
        */*) leading=0 ;;
        *)
          if [[ $runners == *" $word "* ]]; then
            [ "$word" = sudo ] || printf '%s\n' "$word"
            # What follows is its options and their values, up to the program it runs.
            leading=2
          elif [ "$leading" = 2 ] && { [[ $word == -* ]] || [ -z "$(type -P -- "$word")" ]; }; then
            continue
          else
            case $(type -t -- "$word") in
              builtin | keyword | function) ;;
              *) printf '%s\n' "$word" ;;
            esac
            leading=0
          fi
          ;;
      esac
    done
  done < <(simple_commands "$1")
}

# Prints the Debian packages whose files include the program $1's on PATH, a line each; on a
# merged /usr a package may have it as /bin's or /sbin's. Prints nothing where none does.
packages_of() {
  local path candidates=() candidate
  path=$(type -P -- "$1") || return 0
  candidates=("$path" "$(realpath "$path")")
  for candidate in "${candidates[@]}"; do
    case $candidate in /usr/bin/* | /usr/sbin/*) candidates+=("${candidate#/usr}") ;; esac
  done
  for candidate in "${candidates[@]}"; do
    dpkg-query -S "$candidate" 2>/dev/null | CANDIDATE=$candidate awk -F ': ' '
      $2 == ENVIRON["CANDIDATE"] && $1 !~ /^diversion / {
        n = split($1, packages, ", ")
        for (i = 1; i <= n; i++) { sub(/:.*/, "", packages[i]); print packages[i] }
        found = 1
      }
      END { exit !found }' && return 0
  done
}

# The packages that every line may leave out: apt-get's, and those that Debian calls essential.
granted() {
  local package
  [ "$(dpkg-query -W -f='${Essential}' "$1" 2>/dev/null)" = yes ] && return 0
  for package in $apt_get; do
    [ "$1" = "$package" ] && return 0
  done
  return 1
}
apt_get=$(packages_of apt-get)

# The lines first, which install in the sandbox what this machine lacks of their packages.
lines=$(readme_spans "$readme" '^sudo apt-get install ' | cut -f 1)
[ -n "$lines" ] || fault "README.md gives no line \`sudo apt-get install ...\` in its text"
while IFS= read -r part; do
  readme_span "$part" '^sudo apt-get install '
  sudo_first
  paste_commands packages </dev/null
done <<<"$lines"
readme_block packages
sudo_first
paste_commands packages </dev/null

# Every command of the README: "SECTION<TAB>LINE<TAB>COMMAND<TAB>KIND", KIND being block, for a
# command of a command block, or text, for text in backquotes, which is a command only where it
# starts with a program on PATH.
all=$( (readme_commands "$readme" | awk -F '\t' '{ print $1 "\t" $3 "\t" $4 "\tblock" }'
  readme_spans "$readme" . | awk -F '\t' '{ print $1 "\t" $2 "\t" $3 "\ttext" }') | sort -t $'\t' -k2,2n)
# The packages that the section $1's lines install, a line each.
installs() {
  printf '%s\n' "$all" | SECTION=$1 awk -F '\t' '
    $1 == ENVIRON["SECTION"] && $3 ~ /apt-get install / {
      n = split(substr($3, index($3, "apt-get install ") + 16), words, " ")
      for (i = 1; i <= n; i++) if (words[i] !~ /^-/) print words[i]
    }'
}
unheld=
declare -A packages_known=()
play_installs=$(installs Play)
[ -n "$play_installs" ] || fault "README.md's Play section installs no package"
while IFS=$'\t' read -r part line command kind; do
  held=" $( (installs "$part" && echo "$play_installs") | tr '\n' ' ') "
  for program in $(programs_run "$command"); do
    # dpkg reads every package's list of files to answer: once a program.
    [ -n "${packages_known[$program]+known}" ] ||
      packages_known[$program]=$(packages_of "$program")
    packages=${packages_known[$program]}
    if [ -z "$packages" ]; then
      [ "$kind" = text ] && [ -z "$(type -P -- "$program")" ] && continue
      unheld=1
      fault "README.md:$line ($part): \`$command\` runs $program" \
        "($(type -P -- "$program" || echo 'not on PATH')), which no Debian package here provides"
      continue
    fi
    listed=$(printf '%s\n' "$packages" | tr '\n' ' ')
    echo "README.md:$line ($part): $program, of ${listed% }"
    ok=
    for package in $packages; do
      if granted "$package" || [[ $held == *" $package "* ]]; then ok=1; fi
    done
    [ -n "$ok" ] && continue
    unheld=1 also=" or Play"
    [ "$part" != Play ] || also=
    fault "README.md:$line ($part): \`$command\` runs $program, of the Debian package" \
      "${listed% }, which no line \`sudo apt-get install ...\` of $part$also holds"
  done
done <<<"$all"
[ -n "$unheld" ] || echo "every program of the README's commands comes from a package of its" \
  "section's line or Play's, apt-get's or an essential one"
finish
