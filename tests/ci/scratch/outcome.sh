#!/bin/sh
# Usage: outcome.sh
# The scratch project's test: notes in $SCRATCH_RECORD/environment what CI set for the tests, then
# passes, fails or skips as SCRATCH_OUTCOME (pass, fail, skip) says. Its skip heeds no
# GUESS_NO_SKIP, as a test that CI must still catch would not.
printf 'GUESS_NO_SKIP=%s GUESS_WERROR=%s\n' "${GUESS_NO_SKIP-}" "${GUESS_WERROR-}" \
  >"$SCRATCH_RECORD/environment" || exit 1
case ${SCRATCH_OUTCOME-} in
  pass) exit 0 ;;
  fail)
    echo "FAIL: the scratch test fails, as asked"
    exit 1
    ;;
  skip)
    echo "SKIP: the scratch test skips, as asked"
    exit 77
    ;;
  *)
    echo "FAIL: SCRATCH_OUTCOME is '${SCRATCH_OUTCOME-}', not pass, fail or skip"
    exit 1
    ;;
esac
