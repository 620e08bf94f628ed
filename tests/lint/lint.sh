#!/bin/bash
# Usage: lint.sh format|tidy|shell|python SOURCE_DIR BUILD_DIR [PYTHON]
# One linter over the files of SOURCE_DIR in its language; build trees (a folder with a
# CMakeCache.txt) are left out.
# - format: every C++ file is formatted as .clang-format says.
# - tidy: the game's own sources pass clang-tidy as .clang-tidy configures it, with the compile
#   commands of BUILD_DIR.
# - shell: every shell script passes shellcheck at warning level, and starts as one policy says:
#   #!/bin/sh where it is POSIX, #!/bin/bash where it uses bash, that is where shellcheck finds
#   something of bash in it or in the files it sources; a file that scripts source (lib.sh) says
#   "# shellcheck shell=sh" or "# shellcheck shell=bash" in place of a #! line, by the same rule.
#   A POSIX script sources no file that uses bash.
# - python: every Python file passes pyflakes, run by PYTHON, the python3 that the configure found
#   with it (none when empty); a program starts #!/usr/bin/python3, Debian's, which has the
#   modules that the tests use.
# A file that starts #! is executable, one that does not is not.
set -u
. "$(dirname "$0")/../harness/lib.sh"
linter=$1 source_dir=$2 build_dir=$3 python=${4-}
cd "$source_dir" || fail "cannot enter $source_dir"

# The files of the sources.
mapfile -t files < <(find . -type d \( -name .git -o -exec test -e '{}/CMakeCache.txt' \; \) \
  -prune -o -type f -print | sed 's|^\./||' | sort)
[ "${#files[@]}" -gt 0 ] || fail "no files found in $source_dir"

# Sets found to the files whose name matches the regular expression $1 or whose first line matches
# $2, if given. It ends the test when there are none, since a linter that reads nothing checks
# nothing.
files_in() {
  local file first
  found=()
  for file in "${files[@]}"; do
    first=
    IFS= read -r first <"$file"
    if [[ $file =~ $1 ]] || { [ -n "${2-}" ] && [[ $first =~ $2 ]]; }; then
      found+=("$file")
    fi
  done
  [ "${#found[@]}" -gt 0 ] || fail "no file in $source_dir is named as $1${2:+ or starts as $2}"
}

# Notes a fault for each file of found that does not start as it may: a program with the #! line
# $1 or $2, and executable; a file that programs read with the line $3 or $4, if given, and not
# executable.
check_starts() {
  local file first
  for file in "${found[@]}"; do
    first=
    IFS= read -r first <"$file"
    case $first in
      "$1" | "${2:-$1}") [ -x "$file" ] || fault "$file starts $first but is not executable" ;;
      '#!'*) fault "$file starts '$first', not $1${2:+ or $2}" ;;
      *)
        [ ! -x "$file" ] || fault "$file is executable but has no #! line"
        [ -z "$3" ] || [ "$first" = "$3" ] || [ "$first" = "${4:-$3}" ] ||
          fault "$file starts neither #! nor '$3'${4:+ or '$4'}"
        ;;
    esac
  done
}

# Makes the folder that start_on_each keeps its reports in, removed at the end.
reports_folder() {
  reports=$(mktemp -d) || fail "mktemp -d"
  trap 'rm -rf "$reports"' EXIT
}

# The file that the run named $1 reports on the file $2 in.
report_of() {
  echo "$reports/$1.${2//\//_}"
}

# Runs the command "${@:2}" on each file of found, side by side, a run named $1 with a report
# of each file's output and errors, and its exit status beside it.
start_on_each() {
  local name=$1 file
  shift
  for file in "${found[@]}"; do
    {
      "$@" "$file" >"$(report_of "$name" "$file")" 2>&1
      echo $? >"$(report_of "$name" "$file").status"
    } &
  done
}

# Waits for what start_on_each started; sets bad to the files that its run named $1 failed on.
wait_on_each() {
  local file
  wait
  bad=()
  for file in "${found[@]}"; do
    [ "$(cat "$(report_of "$1" "$file").status")" = 0 ] || bad+=("$file")
  done
}

case $linter in
  format)
    need clang-format clang-format "the formatting is not checked" || finish
    files_in '\.(cpp|hpp)$'
    echo "clang-format on ${#found[@]} files"
    clang-format --dry-run -Werror "${found[@]}" ||
      fault "clang-format: the files above are not formatted"
    ;;
  tidy)
    need clang-tidy clang-tidy "the game's sources are not checked by clang-tidy" || finish
    mapfile -t found < <(find src -name '*.cpp' ! -name '*-win32.cpp' | sort)
    # The compile commands may be g++'s, with link-time optimisation flags that clang does not
    # know. The files are read side by side, a report each.
    reports_folder
    start_on_each tidy clang-tidy --quiet -p "$build_dir" \
      --extra-arg=-Wno-ignored-optimization-argument
    wait_on_each tidy
    [ "${#bad[@]}" = 0 ] || fault "clang-tidy reports the faults below, in ${bad[*]}"
    for file in "${found[@]}"; do
      grep -v 'warnings generated' "$(report_of tidy "$file")"
    done
    ;;
  shell)
    need shellcheck shellcheck "the shell scripts are not checked" || finish
    files_in '\.sh$' '^(#!.*[/ ](sh|bash|dash)( |$)|# shellcheck shell=)'
    check_starts "#!/bin/sh" "#!/bin/bash" "# shellcheck shell=sh" "# shellcheck shell=bash"
    # Each script's shell against what shellcheck, reading it as sh, finds of bash in it and in
    # the files it sources, which -a follows where .shellcheckrc says; beside it, its own faults
    # at warning level, read with its own shell. The scripts are read side by side, a report each.
    reports_folder
    start_on_each shell_as_sh shellcheck -a --shell=sh -f gcc
    start_on_each shell_own shellcheck -S warning
    wait_on_each shell_as_sh
    for script in "${found[@]}"; do
      first=$(head -n 1 "$script")
      report=$(cat "$(report_of shell_as_sh "$script")")
      unfollowed=$(grep -E '\[SC109[01]\]' <<<"$report")
      [ -z "$unfollowed" ] ||
        fault "$script sources files that shellcheck cannot follow to check their shell:" \
          "$unfollowed"
      bash_in=$(grep -E ': (error|warning): .*\[SC3' <<<"$report")
      case $first in
        *bash)
          [ -n "$bash_in" ] ||
            fault "$script uses nothing of bash that shellcheck finds, nor do the files it" \
              "sources: start it ${first%bash}sh"
          ;;
        *)
          # Its own lines are shellcheck's own fault to report, below.
          bash_in=$(grep -v "^$script:" <<<"$bash_in")
          [ -z "$bash_in" ] ||
            fault "$script is POSIX sh ($first), yet the files it sources use bash:" \
              "$bash_in"
          ;;
      esac
    done
    # A program that is not read as a shell script must be one for lint.python, or no linter
    # reads it.
    for file in "${files[@]}"; do
      [ -x "$file" ] && [[ " ${found[*]} " != *" $file "* ]] || continue
      [ "$(head -n 1 "$file")" = "#!/usr/bin/python3" ] ||
        fault "$file is a program that no linter reads: neither shell nor Python"
    done
    echo "shellcheck -S warning on ${#found[@]} files: ${found[*]}"
    wait_on_each shell_own
    for script in "${found[@]}"; do
      cat "$(report_of shell_own "$script")"
    done
    [ "${#bad[@]}" = 0 ] ||
      fault "shellcheck: the scripts above have the faults it shows, in ${bad[*]}"
    ;;
  python)
    [ -n "$python" ] ||
      skip "no python3 with pyflakes (Debian: python3-pyflakes): the Python is not checked"
    pyflakes=("$python" -m pyflakes)
    files_in '\.py$' '^#!.*[/ ]python3?( |$)'
    check_starts "#!/usr/bin/python3" "" ""
    echo "${pyflakes[*]} on ${#found[@]} files: ${found[*]}"
    "${pyflakes[@]}" "${found[@]}" || fault "pyflakes: the files above have the faults it shows"
    ;;
  *) fail "no linter named '$linter': format, tidy, shell or python" ;;
esac
finish
