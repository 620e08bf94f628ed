#!/bin/bash
# Usage: paste.sh COMMANDS RESULT
# Runs the commands of the file COMMANDS, a line "LINE<TAB>COMMAND" each, one after another in
# this one shell, as if typed at its prompt, and stops after the first that fails. RESULT gets the
# LINE of the last command run and its status. The commands read this script's standard input.
mapfile -t __paste_commands <"$1"
__paste_result=$2
for __paste_entry in "${__paste_commands[@]}"; do
  echo "${__paste_entry%%$'\t'*}" >"$__paste_result"
  eval "${__paste_entry#*$'\t'}"
  __paste_status=$?
  echo "${__paste_entry%%$'\t'*} $__paste_status" >"$__paste_result"
  [ "$__paste_status" = 0 ] || exit "$__paste_status"
done
