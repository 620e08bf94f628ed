#!/bin/sh
# Usage: run_test.sh SOURCE_DIR WORK_DIR CMAKE
# CI's script, SOURCE_DIR/.ci/run, on a scratch project (scratch/) with SOURCE_DIR's README, in
# WORK_DIR, with the fake apt-get and dpkg-query of fake/ first on the PATH, which note what they
# are asked: it passes a run whose tests pass, and installs there every package of the README's
# Test section that dpkg-query does not call installed (known but not installed, removed with its
# configuration files kept, half installed, or unknown), after an update, and asks about each;
# it fails a run in which a test fails, and one in which a test skips, naming it, and one that
# leaves a file in /tmp or in its TMPDIR, naming the file; and it stops where the README's Test
# section does not give the command it runs, or gives it with more after it. The tests run with
# GUESS_NO_SKIP=1 and GUESS_WERROR=ON, in a HOME, a cache and a TMPDIR of the run's own, empty
# at the start and gone after it, and no WINEPREFIX. The runs go side by side, at most
# GUESS_PROCESSORS at once, the processors that the test books.
set -u
. "$(dirname "$0")/../harness/lib.sh"
. "$(dirname "$0")/../harness/shipped.sh"
source_dir=$1 work=$2 cmake=$3
here=$(cd "$(dirname "$0")" && pwd)
readme=$source_dir/README.md
[ "$(id -u)" = 0 ] || skip "not root: CI's script, which runs as root, mounts a /tmp of its own"

packages=$(readme_packages "$readme" '## Test')
[ -n "$packages" ] || fail "$readme's Test section has no block with an apt-get install"
# Called installed: the first and the last, where a reading that stops early or starts late shows;
# the second is known but not installed, the third removed, the fourth half installed.
nth() {
  printf '%s\n' "$packages" | sed -n "$1p"
}
installed="$(nth 1) $(nth '$')" known=$(nth 2) removed=$(nth 3) half=$(nth 4)
everything=$(printf '%s\n' "$packages" | tr '\n' ' ')

fresh_dir "$work"
# Makes the run $1 a copy of the scratch project, with its README SOURCE_DIR's, edited by the sed
# script $2 where given, and a folder for the fakes' records in it, which CI's /tmp of its own
# hides nothing of.
project() {
  mkdir "$work/$1" && cp -r "$here/scratch" "$work/$1/project" && mkdir "$work/$1/project/record" &&
    sed "${2-}" "$readme" >"$work/$1/project/README.md" ||
    fail "cannot make the scratch project in $work/$1"
}
# Runs CI on the project of the run $1, whose test ends as $2 says, with the packages $3 called
# installed, and those of $4, $5 and $6, if given, known but not installed, removed and half
# installed. CI's own settings are left for it to make.
run_ci() {
  in_time env -u GUESS_NO_SKIP -u GUESS_WERROR PATH="$here/fake:$(dirname "$cmake"):$PATH" \
    SCRATCH_RECORD="$work/$1/project/record" SCRATCH_OUTCOME="$2" SCRATCH_INSTALLED="$3" \
    SCRATCH_KNOWN="${4-}" SCRATCH_REMOVED="${5-}" SCRATCH_HALF="${6-}" \
    "$source_dir/.ci/run" "$work/$1/project" </dev/null >"$work/$1/output" 2>&1
  echo "$?" >"$work/$1/status"
}
for run in pass fail skip litter_tmp litter_tmpdir; do
  project "$run"
done
# READMEs whose Test section gives another command than the one CI runs: none, or it with more.
command_line='^cmake -S \. -B build && .*ctest .*'
project dropped_command "/$command_line/d"
project added_command "s/$command_line/& --schedule-random/"
# The runs, a line each, started GUESS_PROCESSORS at a time.
processors=${GUESS_PROCESSORS:-1}
started=0
while read -r run outcome called; do
  if [ "$started" -ge "$processors" ]; then
    wait
    started=0
  fi
  case $run in
    pass) run_ci pass pass "$installed" "$known" "$removed" "$half" & ;;
    *) run_ci "$run" "$outcome" "$called" & ;;
  esac
  started=$((started + 1))
done <<END
pass pass
fail fail $everything
skip skip $everything
litter_tmp litter_tmp $everything
litter_tmpdir litter_tmpdir $everything
dropped_command pass $everything
added_command pass $everything
END
wait

# What CI printed in the run $1, indented.
printed() {
  sed 's/^/  /' "$work/$1/output"
}
# The lines of the record $2 of the run $1, or nothing where there is none.
record() {
  cat "$work/$1/project/record/$2" 2>/dev/null
}
# The words of $1, sorted, a line each.
words() {
  printf '%s\n' $1 | sed '/^$/d' | sort
}
# The words of $1 that are not among those of $2, each after a blank.
absent() {
  for word in $1; do
    case " $(printf '%s ' $2)" in
      *" $word "*) ;;
      *) printf ' %s' "$word" ;;
    esac
  done
}

status=$(cat "$work/pass/status")
[ "$status" = 0 ] ||
  fault "CI failed a run in which every test passed: $(describe_status "$status"):
$(printed pass)"
[ "$(words "$(record pass dpkg-query | sed 's/.* //')")" = "$(words "$packages")" ] ||
  fault "CI asked dpkg-query about: $(record pass dpkg-query | sed 's/.* //' | tr '\n' ' ')" \
    "where the README's Test section lists: $everything"
calls=$(record pass apt-get)
want=$(words "$(printf '%s\n' "$packages" | grep -vxF -e "${installed% *}" -e "${installed#* }")")
case $calls in
  "update
install "*) ;;
  *) fault "CI called apt-get as '$calls', not an update and then an install" ;;
esac
got=$(words "$(printf '%s\n' "$calls" | sed -n 's/^install //p' | tr ' ' '\n' | grep -v '^-')")
left_out=$(absent "$want" "$got") added=$(absent "$got" "$want")
# What dpkg-query said of each package that CI left out, which CI took for installed.
said=
for package in $left_out; do
  case " $known $removed $half " in
    *" $package "*) said="$said $package ($(SCRATCH_RECORD=$work SCRATCH_KNOWN=$known \
      SCRATCH_REMOVED=$removed SCRATCH_HALF=$half "$here/fake/dpkg-query" -W -f='${Status}' \
      "$package" 2>/dev/null))" ;;
    *) said="$said $package" ;;
  esac
done
rm -f "$work/dpkg-query"
differences=${left_out:+; it left out, as if installed:$said}${added:+; it added:$added}
[ "$got" = "$want" ] ||
  fault "CI installed $(words "$got" | wc -l) of the $(words "$want" | wc -l) packages of the" \
    "README's Test section that dpkg-query called missing$differences"
case $calls in
  *install*" -y "*) ;;
  *) fault "CI's apt-get install '$calls' would ask before it installs (no -y)" ;;
esac
environment=$(record pass environment)
[ "$environment" = "GUESS_NO_SKIP=1 GUESS_WERROR=ON" ] ||
  fault "CI ran the tests with '${environment:-no environment noted}', not GUESS_NO_SKIP=1" \
    "and GUESS_WERROR=ON"
# The run's own folders: none the caller's, none that held a file when the test started, and
# none left after the run.
folders=$(record pass folders)
for name in HOME XDG_CACHE_HOME TMPDIR; do
  line=$(printf '%s\n' "$folders" | grep "^$name ")
  entries=$(printf '%s\n' "$line" | cut -d' ' -f2) folder=$(printf '%s\n' "$line" | cut -d' ' -f3-)
  eval "caller=\${$name-}"
  if [ -z "$folder" ]; then
    fault "CI gave the tests no $name of the run's own"
    continue
  fi
  # shellcheck disable=SC2154 # set by the eval
  [ "$folder" != "$caller" ] || fault "CI ran the tests with the caller's $name, $folder"
  [ "$entries" = 0 ] || fault "CI's $name for the tests, $folder, held $entries files at the start"
  [ ! -e "$folder" ] || fault "CI left the tests' $name, $folder, after the run"
done
printf '%s\n' "$folders" | grep -q '^WINEPREFIX ' &&
  fault "CI ran the tests with $(printf '%s\n' "$folders" | grep '^WINEPREFIX ' | cut -d' ' -f3-)" \
    "as WINEPREFIX, where the prefix must be one of the run's own, in its cache"

status=$(cat "$work/fail/status")
[ "$status" != 0 ] || fault "CI passed a run in which a test failed:
$(printed fail)"
grep -q 'tests failed out of' "$work/fail/output" ||
  fault "CI's run in which a test fails shows no failed test: $(printed fail)"
[ -z "$(record fail apt-get)" ] ||
  fault "CI called apt-get with every package installed: $(record fail apt-get)"

status=$(cat "$work/skip/status")
[ "$status" != 0 ] || fault "CI passed a run in which a test skipped:
$(printed skip)"
grep -qxF '  scratch.outcome: the scratch test skips, as asked' "$work/skip/output" ||
  fault "CI does not name the test that skipped, with its reason:
$(printed skip)"

# A file that a run's test leaves in /tmp or TMPDIR fails the run, named.
for run in litter_tmp litter_tmpdir; do
  place=/tmp
  [ "$run" = litter_tmp ] || place=TMPDIR
  status=$(cat "$work/$run/status")
  [ "$status" != 0 ] || fault "CI passed a run whose test left a file in $place:
$(printed "$run")"
  grep -q '^  .*scratch-litter$' "$work/$run/output" ||
    fault "CI does not name the file that the test left in $place:
$(printed "$run")"
done

for run in dropped_command added_command; do
  case $run in
    dropped_command) gives="does not give its command" ;;
    *) gives="gives its command with more after it" ;;
  esac
  status=$(cat "$work/$run/status")
  [ "$status" != 0 ] && [ ! -d "$work/$run/project/build" ] ||
    fault "CI ran the tests of a project whose README's Test section $gives:
$(printed "$run")"
done

[ "$failed" = 1 ] || echo "CI passes what passes, fails a failure, a skip, a file left in /tmp" \
  "or TMPDIR, and a README that drops its command or adds to it, runs the tests in folders of" \
  "its own, and installs the README Test section's $(words "$packages" | wc -l) packages, but" \
  "those that dpkg-query calls installed"
finish
