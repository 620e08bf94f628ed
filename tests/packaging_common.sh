# Helpers for the packaging tests, which are POSIX shell scripts run by CTest.

# The code CTest reads as "skipped".
skip_code=77

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

skip() {
  echo "SKIP: $*" >&2
  exit "$skip_code"
}

need() {
  command -v "$1" >/dev/null 2>&1 || skip "$1 not found${2:+ (Debian: $2)}"
}

# A fresh work directory of the test's own, so that tests may run side by side.
fresh_dir() {
  rm -rf "$1" && mkdir -p "$1" || fail "cannot make $1"
}

# What the game writes when its input is empty: the prompt alone, nothing on
# standard error, and status 0.
check_plays() {
  out=$("$1" </dev/null 2>&1) || fail "$1 exited with status $?"
  [ "$out" = "Guess th enumber (between 1 and 15): " ] ||
    fail "$1 wrote '$out' to standard output and error on empty input"
}
