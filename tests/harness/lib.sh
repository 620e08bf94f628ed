# shellcheck shell=sh
# The shell tests' protocol, sourced by bash and POSIX sh scripts alike (what they check of the
# shipped game and its documents is in shipped.sh, sourced after this). A test checks all that it
# can: a fault is noted and the test goes on, and so is a tool this machine lacks. It ends with
# finish: 1 after any fault, whatever status the failing tool gave; else 77, which CTest reads as
# "skipped"; else 0. A fault is a line "FAIL: why", a lack "SKIP: why", which the skip report
# (tools/skip_reasons.sh) prints after the run.

# The folder of the tests, whatever folder a test works in.
# shellcheck disable=SC2034 # for the tests that source this file
tests_dir=$(cd "$(dirname "$0")/.." && pwd)

failed=0
missing=

# Ends the test with 1 at once, for a fault after which nothing more can be checked.
fail() {
  echo "FAIL: $*"
  exit 1
}

# Notes a fault and goes on, so that one run reports every fault.
fault() {
  echo "FAIL: $*"
  failed=1
}

# Notes what this machine lacks for a check, and goes on without that check. GUESS_NO_SKIP=1 (CI)
# says the machine has every tool, so there a lack is a fault.
lack() {
  if [ "${GUESS_NO_SKIP-}" = 1 ]; then
    fault "GUESS_NO_SKIP=1 says this machine can run every check, yet: $*"
    return
  fi
  echo "SKIP: $*"
  missing="$missing${missing:+; }$*"
}

# Whether a command is there; when it is not, notes it as lacking and returns 1. The second
# argument names its Debian package, the third what goes unchecked without it.
need() {
  command -v "$1" >/dev/null 2>&1 && return 0
  lack "$1 not found${2:+ (Debian: $2)}${3:+: $3}"
  return 1
}

# Ends the test: 1 after a fault, 77 when something was missing, 0 otherwise. A test that can do
# nothing without a tool ends with `need TOOL PACKAGE || finish`.
finish() {
  [ "$failed" = 0 ] || exit 1
  [ -z "$missing" ] || exit 77
  exit 0
}

# Notes what this machine lacks and ends the test there.
skip() {
  lack "$*"
  finish
}

# Runs a command; a failure ends the test with 1.
step() {
  "$@" && return
  fail "status $? from $*"
}

# Runs a command for at most the given seconds, so that a hang fails with a message of its own
# rather than at CTest's timeout, with the status of the command, or 124 when it ran out of time.
# describe_status tells the two apart in a message.
deadline() {
  timeout --kill-after=5 "$@"
}
# The test's own end, in seconds since the epoch: ctest's timeout for the test, which its
# registration (guess_timeout) passes in GUESS_TIMEOUT, less a tenth that the test keeps to report
# what it found, from when it first sourced this file. A script that the test runs, and that
# sources this file again, keeps the same end.
if [ -z "${GUESS_TEST_END-}" ] && [ -n "${GUESS_TIMEOUT-}" ]; then
  GUESS_TEST_END=$(($(date +%s) + GUESS_TIMEOUT - GUESS_TIMEOUT / 10))
  export GUESS_TEST_END
fi
# Runs a command, as deadline does, until the test's own end; sets time_left to the seconds it
# was given, for a message.
in_time() {
  [ -n "${GUESS_TEST_END-}" ] ||
    fail "GUESS_TIMEOUT gives no timeout of the test's (ctest's, which guess_timeout passes)"
  time_left=$((GUESS_TEST_END - $(date +%s)))
  [ "$time_left" -gt 0 ] || time_left=1
  deadline "$time_left" "$@"
}
describe_status() {
  case $1 in
    124 | 137) echo "no end before the deadline" ;;
    *) echo "status $1" ;;
  esac
}

# A fresh work directory of the test's own, so that tests may run side by side.
fresh_dir() {
  rm -rf "$1" && mkdir -p "$1" || fail "cannot make $1"
}
