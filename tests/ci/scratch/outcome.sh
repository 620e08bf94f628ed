#!/bin/sh
# Usage: outcome.sh
# The scratch project's test: notes in $SCRATCH_RECORD what CI set for the tests (environment) and
# the folders that it gave them (folders: for HOME, XDG_CACHE_HOME and TMPDIR, a line of the name,
# the number of files the folder held at the test's start, and its path; WINEPREFIX, where set),
# then passes, fails or skips as SCRATCH_OUTCOME (pass, fail, skip) says; or passes leaving a
# file in /tmp (litter_tmp) or in TMPDIR (litter_tmpdir). Its skip heeds no GUESS_NO_SKIP, as a
# test that CI must still catch would not.
printf 'GUESS_NO_SKIP=%s GUESS_WERROR=%s\n' "${GUESS_NO_SKIP-}" "${GUESS_WERROR-}" \
  >"$SCRATCH_RECORD/environment" || exit 1
for name in HOME XDG_CACHE_HOME TMPDIR; do
  eval "folder=\${$name-}"
  # shellcheck disable=SC2154 # set by the eval
  printf '%s %s %s\n' "$name" "$(ls -A "$folder" 2>/dev/null | wc -l)" "$folder"
done >"$SCRATCH_RECORD/folders" || exit 1
[ -z "${WINEPREFIX+set}" ] || echo "WINEPREFIX - $WINEPREFIX" >>"$SCRATCH_RECORD/folders"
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
  litter_tmp) : >/tmp/scratch-litter ;;
  litter_tmpdir) : >"${TMPDIR:-/tmp}/scratch-litter" ;;
  *)
    echo "FAIL: SCRATCH_OUTCOME is '${SCRATCH_OUTCOME-}', not pass, fail, skip or litter"
    exit 1
    ;;
esac
