# shellcheck shell=sh
# Runs a table of cases, read from standard input, of shell files that tests source, under each
# shell that sources them: a row "name|script|status|output", where the script runs in a scratch
# folder of its own after the files given as arguments, in order, are sourced, and must end with
# the status and say the output, a pattern in which \n is a line end, so that a long text may be
# abridged. Each verdict is this file's own, not the sourced files', so that a lib.sh that ends a
# fault with 77 fails here all the same. Sets failed to 1 when a case went otherwise.
# shellcheck disable=SC2034 # failed is for the caller
sourced_cases() {
  failed=0
  scratch=$(mktemp -d) || {
    echo "FAIL: cannot make a scratch folder"
    failed=1
    return
  }
  while IFS='|' read -r name script want_status want_output; do
    want_output=$(printf '%b' "$want_output")
    for shell in sh bash; do
      rm -rf "$scratch/case" && mkdir "$scratch/case" || failed=1
      output=$(cd "$scratch/case" && env -u GUESS_NO_SKIP -u GUESS_TEXTS -u GUESS_TIMEOUT -u GUESS_TEST_END "$shell" -c \
        'for sourced in "$@"; do . "$sourced"; done; '"$script" "$1" "$@" 2>&1)
      status=$?
      if [ "$status" != "$want_status" ]; then
        echo "FAIL: $shell: $name ($script) ends with $status, not $want_status"
        failed=1
      fi
      # shellcheck disable=SC2254 # a pattern, so that a long text may be abridged
      case $output in
        $want_output) ;;
        *)
          echo "FAIL: $shell: $name ($script) says '$output', not '$want_output'"
          failed=1
          ;;
      esac
    done
  done
  rm -rf "$scratch"
}
