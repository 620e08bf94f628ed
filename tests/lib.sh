# shellcheck shell=sh
# Helpers for the shell tests, sourced by bash and POSIX sh scripts alike. CTest reads 77 as
# "skipped", so only skip() exits with it: every failure exits 1, whatever status the failing
# tool gave.

fail() {
  echo "FAIL: $*"
  exit 1
}

skip() {
  echo "SKIP: $*"
  exit 77
}

# Skips the test when a command it needs is missing; the second argument names its Debian package.
need() {
  command -v "$1" >/dev/null 2>&1 || skip "$1 not found${2:+ (Debian: $2)}"
}

# Notes a failure and goes on, so that one run reports every fault; exit_on_faults then ends the
# script with 1 if there was one.
failed=0
fault() {
  echo "FAIL: $*"
  failed=1
}
exit_on_faults() {
  [ "$failed" = 0 ] || exit 1
}

# Runs a command; a failure ends the script with 1.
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

# What the game writes when its input is empty: the prompt alone, nothing on standard error, and
# status 0.
check_plays() {
  out=$(deadline 10 "$1" </dev/null 2>&1) || fail "$1 on empty input: $(describe_status $?)"
  [ "$out" = "Guess th enumber (between 1 and 15): " ] ||
    fail "$1 wrote '$out' to standard output and error on empty input"
}
