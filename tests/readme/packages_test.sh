#!/bin/bash
# Usage: packages_test.sh WORK_DIR
# The README's lines that install Debian packages, each section's and the suite's, pasted in the
# sandbox: each names packages that apt knows, and installs them, or finds them installed.
set -u
. "$(dirname "$0")/readme.sh"
sandbox "$@"

lines=$(readme_spans "$readme" '^sudo apt-get install ' | cut -f 1)
[ -n "$lines" ] || fault "README.md gives no line \`sudo apt-get install ...\` in its text"
while IFS= read -r part; do
  readme_span "$part" '^sudo apt-get install '
  sudo_first
  paste_commands packages </dev/null
done <<<"$lines"
readme_block packages
sudo_first
paste_commands packages </dev/null
finish
