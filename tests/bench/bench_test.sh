#!/bin/sh
# Usage: bench_test.sh SOURCE_DIR BUILD_DIR
# A short run of bench/run on the programs of this build as they are built (it builds nothing, so
# that no second build runs in the directory beside the suite's). Every ratio it prints is the
# game's figure over the baseline's, as the medians and counts printed above it give it, to the
# digits printed; callgrind, whose counts repeat from run to run, counts fewer instructions for the
# game than for the baseline; and a figure is marked MISSED exactly when it is above its goal. No
# timing is checked: the figures of a short run on a busy machine say nothing of the game.
set -u
. "$(dirname "$0")/../harness/lib.sh"
source_dir=$1
build_dir=$2
need valgrind valgrind "bench/run counts instructions with callgrind" || finish

report=$(BATCH_RUNS=3 GAME_RUNS=21 BATCH_TURNS=20000 READER_MIN_TIME=0.01 \
  deadline 100 "$source_dir/bench/run" --no-build "$build_dir" 2>&1)
status=$?
printf '%s\n' "$report"
[ "$status" = 0 ] || fail "bench/run --no-build $build_dir: $(describe_status "$status")"

# Each section, (a), (b) or (d), holds a row for the baseline and one for the game, then the row of
# their ratios, its marks after the figures.
problems=$(printf '%s\n' "$report" | awk '
function is_number(text) {
  return text ~ /^[0-9]+(\.[0-9]+)?$/
}
# Half a unit of the last digit printed: how far the figure may lie from what it stands for.
function rounding(text,   point) {
  point = index(text, ".")
  return 0.5 / 10 ^ (point ? length(text) - point : 0)
}
function check_ratio(column, printed,   g, b, low, high, goal, missed, mark) {
  g = game[section, column]
  b = baseline[section, column]
  if (g == "" || b == "") {
    print "(" section ") prints a ratio of " names[section, column] " without the figures it is of"
    return
  }
  low = (g - rounding(g)) / (b + rounding(b)) - rounding(printed)
  high = b - rounding(b) > 0 ? (g + rounding(g)) / (b - rounding(b)) + rounding(printed) : 1e300
  if (printed + 0 < low * (1 - 1e-9) || printed + 0 > high * (1 + 1e-9)) {
    print "(" section ") prints " printed " as the " names[section, column] " ratio, but guess" \
      " has " g " and bench/guess_baseline " b ": their ratio is " sprintf("%.3f", g / b)
  }
  goal = goals[section, column]
  if (goal == "") {
    return
  }
  marks_due += printed + 0 > goal + 0
  missed = printed + 0 > goal + 0 ? "above" : "within"
  mark = names[section, column] " MISSED (goal at most " goal ")"
  if ((index($0, mark) > 0) != (missed == "above")) {
    print "(" section ") " names[section, column] " ratio " printed " is " missed \
      " its goal of at most " goal ", but the line " (missed == "above" ? "lacks" : "has") \
      " the mark \"" mark "\""
  }
}
function finish_section() {
  if (section == "") {
    return
  }
  if (!(section in ratio_seen)) {
    print "(" section ") prints no row of ratios guess / bench/guess_baseline"
  }
  if (section == "d" && game["d", 1] != "" && baseline["d", 1] != "" &&
      game["d", 1] + 0 >= baseline["d", 1] + 0) {
    print "callgrind counted " game["d", 1] " instructions for guess and " baseline["d", 1] \
      " for bench/guess_baseline: the game is not below the baseline"
  }
}
BEGIN {
  for (s = 1; s <= 2; ++s) {
    letter = s == 1 ? "a" : "b"
    names[letter, 1] = "wall"
    names[letter, 2] = "cpu"
    names[letter, 3] = "max RSS"
  }
  names["d", 1] = "instructions"
  names["d", 2] = "per turn"
  goals["a", 2] = "0.25"
  goals["a", 3] = "1"
  goals["b", 1] = "1.10"
  goals["d", 1] = "0.10"
  expected["a"] = expected["b"] = expected["d"] = 1
}
/^\([a-z]\) / {
  finish_section()
  section = substr($0, 2, 1)
  if (!(section in expected)) {
    section = ""
  }
  seen[section] = 1
  next
}
section == "" {
  next
}
($1 == "guess" || $1 == "bench/guess_baseline") && is_number($2) {
  for (k = 2; k <= NF && is_number($k); ++k) {
    if ($1 == "guess") {
      game[section, k - 1] = $k
    } else {
      baseline[section, k - 1] = $k
    }
  }
  next
}
$2 == "/" {
  if ($1 " / " $3 != "guess / bench/guess_baseline") {
    print "(" section ") prints the ratios as " $1 " / " $3 ", not guess / bench/guess_baseline"
  }
  ratio_seen[section] = 1
  marks_due = 0
  for (k = 4; k <= NF && is_number($k); ++k) {
    check_ratio(k - 3, $k)
  }
  line = $0
  if (gsub(/MISSED/, "", line) > marks_due) {
    print "(" section ") marks more figures MISSED than miss their goals: " $0
  }
}
END {
  finish_section()
  for (letter in expected) {
    if (!(letter in seen)) {
      print "bench/run printed no section (" letter ")"
    }
  }
}')

while IFS= read -r problem; do
  [ -z "$problem" ] || fault "$problem"
done <<EOF
$problems
EOF
finish
