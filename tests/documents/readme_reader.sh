# shellcheck shell=sh
# The one reader of the README for the shell: .ci/run sources it before any build, and so do
# shipped.sh and the README's tests (tests/readme/). A plain POSIX file that needs nothing built.
# Each function takes the README's path first.

# Prints the section of the README $1 under the heading $2, a whole line such as "## Test", up to
# the next heading of its level or above outside a fenced block; nothing when there is none.
readme_section() {
  HEADING=$2 awk '
    function level(line) { return match(line, /^#+ /) ? RLENGTH - 1 : 0 }
    BEGIN { want = level(ENVIRON["HEADING"]) }
    !fence && level($0) {
      if (on && level($0) <= want) exit
      if ($0 == ENVIRON["HEADING"]) on = 1
    }
    /^(```|~~~)/ { fence = !fence }
    on' "$1"
}

# Prints the part of the README $1 from the first line that matches the awk pattern $2 up to the
# next heading, or to the first line after it that matches $3 when that is given.
readme_part() {
  awk -v start="$2" -v stop="${3:-^#}" 'on && (/^#/ || $0 ~ stop) { exit } $0 ~ start { on = 1 } on' \
    "$1"
}

# Prints the packages that the README $1's section under the heading $2 (as readme_section takes
# it) installs, a line each: the words after `apt-get install` and its options in the first
# command block of that section that has one, to the block's end. An install in the text outside
# a block is not it.
readme_packages() {
  readme_section "$1" "$2" | awk '
    /^```/ { if (on) exit; block = !block; next }
    block && !on && /apt-get install/ { on = 1; sub(/.*apt-get install/, "") }
    on { for (i = 1; i <= NF; i++) if ($i !~ /^-/ && $i != "\\") print $i }'
}

# Prints every command of the README $1's command blocks (```sh), a line each: its section (the
# "## " heading above it), the block's number in the README, the README line it starts on, and
# the command, tab-separated. A line ending in a backslash goes on on the next, as the shell
# reads it; blank lines and comments are no commands.
readme_commands() {
  awk '
    fence && /^```/ { fence = 0; next }
    !fence && /^```/ { fence = ($0 == "```sh") ? "sh" : "other"; blocks += fence == "sh"; next }
    !fence && /^## / { section = substr($0, 4); next }
    fence == "sh" {
      if (text == "") start = NR
      if (/\\$/) { text = text substr($0, 1, length($0) - 1); next }
      command = text $0
      text = ""
      if (command !~ /^[ \t]*(#|$)/) printf "%s\t%d\t%d\t%s\n", section, blocks, start, command
    }' "$1"
}

# Prints the README $1's text in backquotes, out of its blocks, that matches the extended regular
# expression $2, a line each: its section, its README line and the text, tab-separated.
readme_spans() {
  PATTERN=$2 awk '
    fence && /^```/ { fence = 0; next }
    !fence && /^```/ { fence = 1; next }
    !fence && /^## / { section = substr($0, 4); next }
    !fence {
      line = $0
      while (match(line, /`[^`]+`/)) {
        span = substr(line, RSTART + 1, RLENGTH - 2)
        line = substr(line, RSTART + RLENGTH)
        if (span ~ ENVIRON["PATTERN"]) print section "\t" NR "\t" span
      }
    }' "$1"
}
