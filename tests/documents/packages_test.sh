#!/bin/sh
# Usage: packages_test.sh SOURCE_DIR
# Every package that a test names as one this machine may lack is on the install line of
# SOURCE_DIR's README Test section, which CI installs, unless Debian calls it essential (on every
# machine): those that a probe of a CMakeLists.txt finds a tool in (guess_find_tool and
# guess_find_python), that a shell script needs (need TOOL PACKAGE), and that any message names
# ("(Debian: PACKAGE, ...)"), in the project's files of code.
set -u
. "$(dirname "$0")/../harness/lib.sh"
. "$(dirname "$0")/../harness/shipped.sh"
source_dir=$1
cd "$source_dir" || fail "cannot enter $source_dir"

listed=$(readme_packages README.md '## Test')
[ -n "$listed" ] || fail "README.md's Test section has no block with an apt-get install"

# FILE:PACKAGE, a line for each package named. lib_test.sh's are made up, to test need itself.
word='[a-z0-9][a-z0-9+.-]*'
files=$(find CMakeLists.txt .ci bench cmake fuzz packaging src support tests -type f \
  ! -path tests/harness/lib_test.sh | sort)
# shellcheck disable=SC2086 # the files' names hold no blank
shell_files=$(awk 'FNR == 1 && /^(#!\/bin\/(ba)?sh$|# shellcheck shell=)/ { print FILENAME }
  { nextfile }' $files)
# shellcheck disable=SC2086
named=$({
  grep -Ho "(Debian: $word\(, $word\)*)" $files </dev/null |
    sed 's/(Debian: //; s/)$//' | awk -F: '{ n = split($2, names, ", ")
      for (i = 1; i <= n; i++) print $1 ":" names[i] }'
  grep -Ho "guess_find_\(tool\|python\)([^ )]* [^ )]* $word" $files </dev/null | sed 's/:.* /:/'
  grep -H "\bneed $word $word" $shell_files </dev/null | grep -v '^[^:]*: *#' |
    sed "s/^\([^:]*\):.*\bneed $word \($word\).*/\1:\2/"
} | sort -u)
[ -n "$named" ] || fail "no file in $source_dir names a package that a test may lack"

# Debian's essential packages are on every machine, and on no install line.
for entry in $named; do
  file=${entry%%:*} package=${entry#*:}
  printf '%s\n' "$listed" | grep -qxF "$package" && continue
  why="whether $package, which $file names, is on every Debian machine is not seen"
  need dpkg-query dpkg "$why" || continue
  [ "$(dpkg-query -W -f='${Essential}' "$package" 2>/dev/null)" = yes ] ||
    fault "$file names the package $package as one a test may lack, and the README's Test" \
      "section does not install it"
done
count=$(printf '%s\n' "$named" | sed 's/.*://' | sort -u | wc -l)
[ "$failed" = 1 ] || [ -n "$missing" ] || echo "each of the $count packages that a test names" \
  "is installed by the README's Test section, or essential"
finish
