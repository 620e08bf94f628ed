#!/bin/sh
# Usage: run_test.sh SOURCE_DIR WORK_DIR CMAKE
# CI's script, SOURCE_DIR/.ci/run, on a scratch project (scratch/) with SOURCE_DIR's README, in
# WORK_DIR, with the fake apt-get and dpkg-query of fake/ first on the PATH, which note what they
# are asked: it passes a run whose tests pass, and installs there every package of the README's
# Test section that dpkg-query does not call installed, after an update, and asks about each;
# it fails a run in which a test fails, and one in which a test skips, naming it, and stops where
# the README's Test section does not give the command it runs; and the tests run with
# GUESS_NO_SKIP=1 and GUESS_WERROR=ON. The runs go side by side.
set -u
. "$(dirname "$0")/../harness/lib.sh"
. "$(dirname "$0")/../harness/shipped.sh"
source_dir=$1 work=$2 cmake=$3
here=$(cd "$(dirname "$0")" && pwd)
readme=$source_dir/README.md

packages=$(readme_packages "$readme" '## Test')
[ -n "$packages" ] || fail "$readme's Test section has no block with an apt-get install"
# Called installed: the first and the last, where a reading that stops early or starts late shows.
installed="$(printf '%s\n' "$packages" | head -n 1) $(printf '%s\n' "$packages" | tail -n 1)"
everything=$(printf '%s\n' "$packages" | tr '\n' ' ')

fresh_dir "$work"
# Makes the run $1 a copy of the scratch project, with the README's lines that match $2 dropped.
project() {
  mkdir -p "$work/$1/record" && cp -r "$here/scratch" "$work/$1/project" &&
    sed "${2:+/$2/d}" "$readme" >"$work/$1/project/README.md" ||
    fail "cannot make the scratch project in $work/$1"
}
# Runs CI on the project of the run $1, whose test ends as $2 says, with the packages $3 called
# installed. CI's own settings are left for it to make.
run_ci() {
  in_time env -u GUESS_NO_SKIP -u GUESS_WERROR PATH="$here/fake:$(dirname "$cmake"):$PATH" \
    SCRATCH_RECORD="$work/$1/record" SCRATCH_OUTCOME="$2" SCRATCH_INSTALLED="$3" \
    "$source_dir/.ci/run" "$work/$1/project" >"$work/$1/output" 2>&1
  echo "$?" >"$work/$1/status"
}
for run in pass fail skip; do
  project "$run"
done
# A README whose Test section gives another command than the one CI runs.
project other_command '^cmake -S \. -B build && .*ctest '
run_ci pass pass "$installed" &
run_ci fail fail "$everything" &
run_ci skip skip "$everything" &
run_ci other_command pass "$everything" &
wait

# What CI printed in the run $1, indented.
printed() {
  sed 's/^/  /' "$work/$1/output"
}
# The lines of the record $2 of the run $1, or nothing where there is none.
record() {
  cat "$work/$1/record/$2" 2>/dev/null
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
differences=${left_out:+; it left out:$left_out}${added:+; it added:$added}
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

status=$(cat "$work/other_command/status")
[ "$status" != 0 ] && [ ! -d "$work/other_command/project/build" ] ||
  fault "CI ran the tests of a project whose README's Test section does not give its command:
$(printed other_command)"

[ "$failed" = 1 ] || echo "CI passes what passes, fails a failure, a skip and a README without" \
  "its command, and installs the README Test section's $(words "$packages" | wc -l) packages"
finish
