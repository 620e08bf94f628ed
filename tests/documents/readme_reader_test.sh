#!/bin/sh
# Usage: readme_reader_test.sh
# The README's reader for the shell, readme_reader.sh, under each shell that sources it, on a
# README of its own: each function reads what it is there for and nothing else (sourced_cases.sh's
# table: a case, its script, its status and what it says).
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../harness/sourced_cases.sh"
fixtures=$(mktemp -d) || exit 1
trap 'rm -rf "$fixtures"' EXIT
export fixtures

# A README with an install in its text and two in blocks of its Test section, the first over
# three lines; a heading in a block; a section below a section; and one of another fence.
cat >"$fixtures/README.md" <<'END'
# game

## Play

Here: `sudo apt-get install --no-upgrade -y cmake play-only`; then play.

```sh
guess
## not a heading
```

### At a terminal

Ctrl-D ends it.

## Test

Say `sudo apt-get install prose-only` first, or:

```sh
sudo apt-get install --no-upgrade -y alpha beta \
  gamma delta \
  epsilon
```
```sh
# a comment

sudo apt-get install -y later-block
```

## Install

Install it:
    cmake --install build
and undo it:
    xargs rm

~~~
## fenced
~~~

## Licence
END

sourced_cases "$here/readme_reader.sh" <<'END'
a section to the next of its level|readme_section $fixtures/README.md '## Play'|0|## Play\n\nHere: *\n```sh\nguess\n## not a heading\n```\n\n### At a terminal\n\nCtrl-D ends it.\n
a section below one|readme_section $fixtures/README.md '### At a terminal'|0|### At a terminal\n\nCtrl-D ends it.\n
a heading in a block is no heading|readme_section $fixtures/README.md '## not a heading'|0|
a section past another fence|readme_section $fixtures/README.md '## Install'|0|## Install\n*\n~~~\n## fenced\n~~~\n
no such section|readme_section $fixtures/README.md '## Windows'|0|
a part of the README|readme_part $fixtures/README.md '^## Install'|0|## Install\n\nInstall it:\n    cmake --install build\nand undo it:\n    xargs rm\n\n~~~
a part that stops|readme_part $fixtures/README.md '^## Install' xargs|0|## Install\n\nInstall it:\n    cmake --install build\nand undo it:
the Test section's packages|readme_packages $fixtures/README.md '## Test'|0|alpha\nbeta\ngamma\ndelta\nepsilon
a section without a block that installs|readme_packages $fixtures/README.md '## Play'|0|
the commands of the blocks|readme_commands $fixtures/README.md|0|Play\t1\t8\tguess\nTest\t2\t21\tsudo apt-get install --no-upgrade -y alpha beta   gamma delta   epsilon\nTest\t3\t28\tsudo apt-get install -y later-block
the commands in backquotes|readme_spans $fixtures/README.md 'apt-get install'|0|Play\t5\tsudo apt-get install --no-upgrade -y cmake play-only\nTest\t18\tsudo apt-get install prose-only
no command in backquotes|readme_spans $fixtures/README.md '^make'|0|
END
[ "$failed" = 0 ] && echo "readme_reader.sh reads each part of the README it is asked for"
exit "$failed"
