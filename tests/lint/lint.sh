#!/bin/bash
# Usage: lint.sh format|tidy|shell|python|cmake|names SOURCE_DIR BUILD_DIR [TOOL]
# One linter over the files of SOURCE_DIR in its language, git's list of them where SOURCE_DIR is
# a work tree, and every file of that list in its language read; build trees (a folder with a
# CMakeCache.txt) are left out, and so are the linters' fixtures (below).
# - format: every C++ file is formatted as .clang-format says.
# - tidy: every C++ source passes clang-tidy as .clang-tidy configures it, each with the compile
#   commands of the build that compiles it: BUILD_DIR's, or for the Windows-only *-win32.cpp
#   files those of the Windows build in BUILD_DIR/windows; a source that no build of BUILD_DIR
#   compiles (the fuzzer's, a scratch project's) with the flags of the project's C++.
# - shell: every shell script passes shellcheck at warning level, and starts as one policy says:
#   #!/bin/sh where it is POSIX, #!/bin/bash where it uses bash, that is where shellcheck finds
#   something of bash in it or in the files it sources; a file that scripts source (lib.sh) says
#   "# shellcheck shell=sh" or "# shellcheck shell=bash" in place of a #! line, by the same rule.
#   A POSIX script sources no file that uses bash.
# - python: every Python file passes pyflakes, run by PYTHON, the python3 that the configure found
#   with it (none when empty); a program starts #!/usr/bin/python3, Debian's, which has the
#   modules that the tests use.
# - cmake: every CMakeLists.txt and *.cmake passes cmake-lint and is laid out as cmake-format
#   lays it out, both as .cmake-format.json configures them.
# - names: every test of BUILD_DIR, as TOOL, its ctest, lists them, is named after the folder of
#   tests/ that adds it (its working directory): folder.Suite.Case, folder.name.
# A file that starts #! is executable, one that does not is not.
# Each linter reads a fixture of tests/lint/fixtures with a fault that it must find, in the same
# run as the project's files and by the same way (lint_each): a linter that passes its fixture,
# such as one that no longer fails on what it finds, or one whose status is lost on that way,
# would pass the same fault in any file. A linter's status is its own, kept beside its report.
set -u
. "$(dirname "$0")/../harness/lib.sh"
linter=$1 source_dir=$2 build_dir=$3 tool=${4-}
cd "$source_dir" || fail "cannot enter $source_dir"

fixtures=tests/lint/fixtures
scratch=$(mktemp -d) || fail "mktemp -d"
trap 'rm -rf "$scratch"' EXIT

# The files of the sources: git's list of the files it tracks or would track (those not ignored),
# where this is a git work tree; else, in a copy without .git (the README tests' copies), every
# file found, and then a check below is left out.
# A user may lint a work tree that another owns, which git then trusts.
in_git=
if git -c safe.directory="$PWD" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  in_git=1
  mapfile -t listed < <(git -c safe.directory="$PWD" ls-files --cached --others --exclude-standard)
else
  mapfile -t listed < <(find . \( -type d \( -name .git -o -exec test -e '{}/CMakeCache.txt' \; \) \) \
    -prune -o -type f -print | sed 's|^\./||')
fi
# A build tree (a folder with a CMakeCache.txt) that git does not ignore.
build_trees=()
for file in "${listed[@]}"; do
  [[ $file != */CMakeCache.txt ]] || build_trees+=("${file%CMakeCache.txt}")
done
# Whether the file $1 is one of the sources: there in the work tree (git lists a file deleted
# but not yet staged), and neither a fixture nor in a build tree.
is_source() {
  local tree
  [ -f "$1" ] && [[ $1 != "$fixtures"/* ]] || return 1
  for tree in "${build_trees[@]}"; do
    [[ $1 != "$tree"* ]] || return 1
  done
}
files=()
for file in "${listed[@]}"; do
  ! is_source "$file" || files+=("$file")
done
mapfile -t files < <(printf '%s\n' "${files[@]}" | sort)
[ "${#files[@]}" -gt 1 ] || fail "no files found in $source_dir"

# Notes a fault for each file of git's list that is of the language that files_in picked, and
# that the linter does not read: a rule that drops files (one that skips hidden folders, and so
# .ci/run) would otherwise drop them unseen.
check_all_read() {
  local file first
  if [ -z "$in_git" ]; then
    lack "$source_dir is no git work tree: the files that $linter reads are not held to git's list"
    return
  fi
  for file in "${listed[@]}"; do
    is_source "$file" || continue
    first=
    IFS= read -r first <"$file"
    if [[ $file =~ $1 ]] || { [ -n "${2-}" ] && [[ $first =~ $2 ]]; }; then
      [[ " ${found[*]} " == *" $file "* ]] ||
        fault "$linter does not read $file, which git tracks and which is of its language"
    fi
  done
}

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
  check_all_read "$@"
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

# The processors that the test books, which start_on_each keeps to.
processors=${GUESS_PROCESSORS:-1}

# The file that the run named $1 reports on the file $2 in.
report_of() {
  echo "$scratch/$1.${2//\//_}"
}

# Runs the command "${@:2}" on each file of found, side by side, as many at once as the test books
# processors, a run named $1 with a report of each file's output and errors, and its exit
# status beside it.
start_on_each() {
  local name=$1 file
  shift
  for file in "${found[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$processors" ]; do
      wait -n
    done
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

# As start_on_each, for a linter that costs more to start than to read a file: the first file of
# found (lint_each's fixture) is a batch alone, the others go in as many batches as the test books
# processors, each batch one run of the command "${@:2}", side by side. A batch that passes passes
# each of its files; only one that fails is run again file by file, for each file's report and
# status.
start_in_batches() {
  local name=$1 at batch batches=$((processors + 1)) again=() every=("${found[@]}") batched
  shift
  # The indices of found in the batch $1.
  members() {
    if [ "$1" = 0 ]; then
      echo 0
    else
      seq "$1" "$processors" "$((${#every[@]} - 1))"
    fi
  }
  for ((batch = 0; batch < batches; batch++)); do
    mapfile -t batched < <(members "$batch")
    [ "${#batched[@]}" -gt 0 ] || continue
    for at in "${!batched[@]}"; do
      batched[at]=${every[${batched[at]}]}
    done
    {
      "$@" "${batched[@]}" >"$scratch/$name.batch$batch" 2>&1
      echo $? >"$scratch/$name.batch$batch.status"
    } &
  done
  wait
  for ((batch = 0; batch < batches; batch++)); do
    [ -f "$scratch/$name.batch$batch.status" ] || continue
    for at in $(members "$batch"); do
      if [ "$(cat "$scratch/$name.batch$batch.status")" = 0 ]; then
        : >"$(report_of "$name" "${every[at]}")"
        echo 0 >"$(report_of "$name" "${every[at]}").status"
      else
        again+=("${every[at]}")
      fi
    done
  done
  found=("${again[@]}")
  [ "${#found[@]}" = 0 ] || start_on_each "$name" "$@"
  wait
  found=("${every[@]}")
}

# Runs the command "${@:3}" as start_on_each and wait_on_each do, in a run named $1, on the
# fixture $2 and on each file of found: the fixture goes the same way as the project's files, so
# that a status lost on that way lets the fixture pass and fails the test. Notes a fault unless
# the fixture fails; sets bad to the files of found that fail. With starter set, it starts them so
# in place of start_on_each.
lint_each() {
  local name=$1 fixture=$2 file
  shift 2
  found=("$fixture" "${found[@]}")
  "${starter:-start_on_each}" "$name" "$@"
  wait_on_each "$name"
  found=("${found[@]:1}")
  if [ "${bad[0]-}" != "$fixture" ]; then
    fault "$linter: '$*' passes $fixture, whose fault it must find: it would pass that fault" \
      "in any file"
  else
    echo "$linter: '$*' rejects $fixture, as it must:"
    grep -v 'warnings generated' "$(report_of "$name" "$fixture")" | head -n 5 | sed 's/^/  /'
    bad=("${bad[@]:1}")
  fi
}

case $linter in
  format)
    need clang-format clang-format "the formatting is not checked" || finish
    format() { clang-format --dry-run -Werror "$@"; }
    files_in '\.(cpp|hpp)$'
    echo "clang-format on ${#found[@]} files"
    starter=start_in_batches lint_each format "$fixtures/misformatted.cpp" format
    for file in "${bad[@]}"; do
      cat "$(report_of format "$file")"
    done
    [ "${#bad[@]}" = 0 ] || fault "clang-format: the files above are not formatted: ${bad[*]}"
    ;;
  tidy)
    need clang-tidy clang-tidy "the C++ sources are not checked by clang-tidy" || finish
    # The compile commands may be g++'s, with link-time optimisation flags that clang does not
    # know.
    tidy() { clang-tidy --quiet --extra-arg=-Wno-ignored-optimization-argument "$@"; }
    # A source that no build here compiles.
    unbuilt=(-- -std=c++20 -I. -Isrc -Itests)
    files_in '\.cpp$'
    # The sources that a build compiles, from its compile commands.
    built_in() {
      [ -f "$1/compile_commands.json" ] || return 0
      sed -n 's|^ *"file": "'"$PWD"'/\(.*\)",\{0,1\}$|\1|p' "$1/compile_commands.json" | sort -u
    }
    mapfile -t native < <(built_in "$build_dir")
    mapfile -t windows < <(built_in "$build_dir/windows")
    # clang finds no C++ library of MinGW's by itself: the Windows build's compiler names its
    # folders.
    mingw_cxx=$(sed -n 's|^ *"command": "\([^ ]*\) .*|\1|p' "$build_dir/windows/compile_commands.json" \
      2>/dev/null | head -n 1)
    mingw_includes=()
    if [ -n "$mingw_cxx" ]; then
      while IFS= read -r folder; do
        mingw_includes+=("--extra-arg=-isystem$folder")
      done < <("$mingw_cxx" -std=c++20 -E -x c++ -v /dev/null 2>&1 |
        sed -n '/^#include <...> search starts here:$/,/^End of search list\.$/s|^ \(.*/c++.*\)|\1|p')
    fi
    # A Windows-only source is read with the Windows build's compile commands, or not at all.
    all=${#found[@]} checkable=()
    for file in "${found[@]}"; do
      if [[ $file == *-win32.cpp && " ${windows[*]} " != *" $file "* ]]; then
        lack "$file: no compile commands for it in $build_dir/windows, where the Windows" \
          "build is made with MinGW-w64 (Debian: g++-mingw-w64-x86-64)"
        continue
      fi
      checkable+=("$file")
    done
    found=("${checkable[@]}")
    # The test programs are unity builds (tests/CMakeLists.txt): the sources of each are compiled
    # within one file of the build that includes them all, which clang-tidy reads in their place,
    # so that it reads GoogleTest's headers once a program, not once a source. What it reports
    # there is what it finds in the project's files: the unity file itself includes .cpp files,
    # as it is there to do.
    declare -A unity_of=()
    while IFS= read -r unit; do
      while IFS= read -r member; do
        unity_of[${member#"$PWD"/}]=$unit
      done < <(sed -n 's|^#include "\(.*\)"$|\1|p' "$unit")
    done < <(sed -n 's|^ *"file": "\(.*/Unity/unity_[0-9]*_cxx\.cxx\)",\{0,1\}$|\1|p' \
      "$build_dir/compile_commands.json" 2>/dev/null | sort -u)
    project_files=()
    for file in "${files[@]}"; do
      [[ ! $file =~ \.(cpp|hpp)$ ]] || project_files+=("{\"name\":\"$PWD/$file\"}")
    done
    line_filter="[$(IFS=,; echo "${project_files[*]}")]"
    sources=${#found[@]} units=()
    for file in "${found[@]}"; do
      unit=${unity_of[$file]-$file}
      [[ " ${units[*]} " == *" $unit "* ]] || units+=("$unit")
    done
    found=("${units[@]}")
    # A source with the compile commands of the build that compiles it, else with the flags of the
    # project's C++.
    tidy_source() {
      if [[ $1 == */Unity/unity_*_cxx.cxx ]]; then
        tidy -p "$build_dir" --line-filter="$line_filter" "$1"
      elif [[ $1 == *-win32.cpp ]]; then
        tidy -p "$build_dir/windows" "${mingw_includes[@]}" "$1"
      elif [[ " ${native[*]} " == *" $1 "* ]]; then
        tidy -p "$build_dir" "$1"
      else
        tidy "$1" "${unbuilt[@]}"
      fi
    }
    # It is the suite's longest test, and ends the suite on a machine of many processors.
    lint_each tidy "$fixtures/tidy_finding.cpp" tidy_source
    echo "clang-tidy on $sources of $all sources, in ${#found[@]} runs"
    for file in "${found[@]}"; do
      grep -v 'warnings generated' "$(report_of tidy "$file")"
    done
    [ "${#bad[@]}" = 0 ] || fault "clang-tidy reports the faults above, in ${bad[*]}"
    ;;
  shell)
    need shellcheck shellcheck "the shell scripts are not checked" || finish
    check_shell() { shellcheck -S warning "$@"; }
    files_in '\.sh$' '^(#!.*[/ ](sh|bash|dash)( |$)|# shellcheck shell=)'
    check_starts "#!/bin/sh" "#!/bin/bash" "# shellcheck shell=sh" "# shellcheck shell=bash"
    # Each script's shell against what shellcheck, reading it as sh, finds of bash in it and in
    # the files it sources, which -a follows where .shellcheckrc says; beside it, its own faults
    # at warning level, read with its own shell: for a POSIX script, those that this reading
    # finds in its own lines. The scripts are read side by side, a report each.
    lint_each shell_as_sh "$fixtures/shellcheck_finding.sh" shellcheck -a --shell=sh -f gcc
    own_faults() {
      grep -E "^$1:[0-9]+:[0-9]+: (error|warning): " "$(report_of shell_as_sh "$1")"
    }
    own_faults "$fixtures/shellcheck_finding.sh" >/dev/null ||
      fault "shell: reading $fixtures/shellcheck_finding.sh as sh finds no fault in its own" \
        "lines: a POSIX script's own faults would pass unseen"
    posix=() in_bash=()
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
          in_bash+=("$script")
          [ -n "$bash_in" ] ||
            fault "$script uses nothing of bash that shellcheck finds, nor do the files it" \
              "sources: start it ${first%bash}sh"
          ;;
        *)
          posix+=("$script")
          # Its own lines are its own faults, below.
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
    bad_sh=()
    for script in "${posix[@]}"; do
      ! own_faults "$script" || bad_sh+=("$script")
    done
    found=("${in_bash[@]}")
    lint_each shell_own "$fixtures/shellcheck_finding.sh" check_shell
    for script in "${found[@]}"; do
      cat "$(report_of shell_own "$script")"
    done
    bad+=("${bad_sh[@]}")
    [ "${#bad[@]}" = 0 ] ||
      fault "shellcheck: the scripts above have the faults it shows, in ${bad[*]}"
    ;;
  python)
    python=$tool
    [ -n "$python" ] ||
      skip "no python3 with pyflakes (Debian: python3-pyflakes): the Python is not checked"
    pyflakes=("$python" -m pyflakes)
    files_in '\.py$' '^#!.*[/ ]python3?( |$)'
    check_starts "#!/usr/bin/python3" "" ""
    echo "${pyflakes[*]} on ${#found[@]} files: ${found[*]}"
    starter=start_in_batches lint_each pyflakes "$fixtures/pyflakes_finding.py" "${pyflakes[@]}"
    for file in "${bad[@]}"; do
      cat "$(report_of pyflakes "$file")"
    done
    [ "${#bad[@]}" = 0 ] || fault "pyflakes: the files above have the faults it shows: ${bad[*]}"
    ;;
  cmake)
    need cmake-lint cmake-format "the CMake files are not checked" || finish
    config=(-c .cmake-format.json --)
    check_lint() { cmake-lint --suppress-decorations "${config[@]}" "$@"; }
    check_layout() { cmake-format --check "${config[@]}" "$@"; }
    files_in '(^|/)CMakeLists\.txt$|\.cmake$'
    echo "cmake-lint and cmake-format on ${#found[@]} files: ${found[*]}"
    # The files are read side by side, a report each.
    starter=start_in_batches lint_each cmake_lint "$fixtures/cmake_lint_finding.cmake" check_lint
    for file in "${found[@]}"; do
      cat "$(report_of cmake_lint "$file")"
    done
    [ "${#bad[@]}" = 0 ] ||
      fault "cmake-lint: the files above have the faults it shows, in ${bad[*]}"
    starter=start_in_batches lint_each cmake_layout "$fixtures/misformatted.cmake" check_layout
    for file in "${bad[@]}"; do
      fault "cmake-format: $file is not laid out as it lays it out:"
      cmake-format "${config[@]}" "$file" | diff -u "$file" - | tail -n +3
    done
    ;;
  names)
    # Prints each test of the list $2, what `ctest -N -V` prints for the build $1, whose name does
    # not start with its folder; fails where one does not, or where the list names no test.
    check_names() {
      awk -v tests="$1/tests/" '
        /^[0-9]+: Working Directory: / {
          dir = $0
          sub(/^[0-9]+: Working Directory: /, "", dir)
          dirs[$1 + 0] = dir
          next
        }
        /^ *Test +#[0-9]+: / {
          number = $2
          gsub(/[#:]/, "", number)
          name = $0
          sub(/^ *Test +#[0-9]+: /, "", name)
          dir = dirs[number + 0]
          listed++
          if (index(dir, tests) != 1) {
            print name ": added in " dir ", outside " tests
            misnamed++
            next
          }
          folder = substr(dir, length(tests) + 1)
          sub(/\/.*/, "", folder)
          if (index(name, folder ".") != 1) {
            print name ": a test of " folder "/, whose name does not start \"" folder ".\""
            misnamed++
          }
        }
        END {
          if (!listed) print "no test listed"
          exit !listed || misnamed
        }' "$2"
    }
    "$tool" --test-dir "$build_dir" -N -V >"$scratch/tests.txt" 2>&1 ||
      fail "$tool cannot list the tests of $build_dir: $(tail -n 5 "$scratch/tests.txt")"
    # The fixture's tests, as if of this build.
    sed "s|BUILD/|$build_dir/|" "$fixtures/misnamed_tests.txt" >"$scratch/misnamed_tests.txt" ||
      fail "cannot read $fixtures/misnamed_tests.txt"
    found=("$scratch/tests.txt")
    lint_each names "$scratch/misnamed_tests.txt" check_names "$build_dir"
    cat "$(report_of names "$scratch/tests.txt")"
    [ "${#bad[@]}" = 0 ] || fault "the tests above are not named after their folders"
    echo "$(grep -c '^ *Test *#' "$scratch/tests.txt") tests, each named after its folder"
    ;;
  *) fail "no linter named '$linter': format, tidy, shell, python, cmake or names" ;;
esac
finish
