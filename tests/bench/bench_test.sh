#!/bin/sh
# Usage: bench_test.sh SOURCE_DIR BUILD_DIR VALGRIND
# Short runs of bench/run, with one run of each program and with three, on the programs of this
# build as they are built (it builds nothing, so that no second build runs in the directory beside
# the suite's). What it prints must add up: every figure is a positive number; each median is the
# middle of the runs printed; each ratio is the game's figure over the baseline's, to the digits
# printed; each per-turn figure is its count over the turns; callgrind, whose counts repeat from
# run to run, counts fewer instructions for the game than for the baseline; a figure is marked
# MISSED exactly when it is above its goal in bench/goals; and no section is named that is not
# there. No timing is checked: the figures of a short run on a busy machine say nothing of the game.
# VALGRIND is the valgrind that the configure found, which bench/run is given. A build without
# Google Benchmark has no reader's benchmark, whose section (d) is then a heading alone: a lack.
set -u
. "$(dirname "$0")/../harness/lib.sh"
source_dir=$1
build_dir=$2
valgrind=$3
[ -x "$valgrind" ] ||
  skip "valgrind not found at $valgrind (Debian: valgrind): bench/run counts instructions with" \
    "callgrind"
export VALGRIND="$valgrind"
[ -x "$build_dir/bench/guess_reader_bench" ] ||
  lack "Google Benchmark not found (Debian: libbenchmark-dev): $build_dir/bench/guess_reader_bench" \
    "is not built, so the reader alone, (d) of bench/run, is not measured"
. "$source_dir/bench/goals"
turns=20000

check_report() {
  printf '%s\n' "$2" | awk -v runs="$1" -v turns="$turns" -v cpu_goal="$cpu_goal" \
    -v private_goal="$private_goal" -v wall_goal="$wall_goal" \
    -v instructions_goal="$instructions_goal" '
function is_number(text) {
  return text ~ /^[0-9]+(\.[0-9]+)?$/
}
# Half a unit of the last digit printed: how far the figure may lie from what it stands for.
function rounding(text,   point) {
  point = index(text, ".")
  return 0.5 / 10 ^ (point ? length(text) - point : 0)
}
function say(problem) {
  print "with " runs " run" (runs == 1 ? "" : "s") " each: " problem
}
# Reads the figures of a row from field first on into into[1..]; says so and returns 0 unless
# they are as many as the section has, each a positive number, with nothing but marks after.
function figures_of(first, count, into, what,   k) {
  for (k = first; k < first + count; ++k) {
    if (!is_number($k) || $k + 0 <= 0) {
      say("(" section ") prints " ($k == "" ? "nothing" : $k) " as the " names[section, k - first + 1] \
        " of " what ", where a positive number is due: " $0)
      return 0
    }
    into[k - first + 1] = $k
  }
  if (NF >= k && $k != "" && substr($k, 1, 1) ~ /[0-9-]/) {
    say("(" section ") prints more figures than its " count " for " what ": " $0)
    return 0
  }
  return 1
}
function check_ratio(column, printed,   g, b, low, high, goal, missed, mark) {
  g = game[section, column]
  b = baseline[section, column]
  if (g == "" || b == "") {
    say("(" section ") prints a ratio of " names[section, column] " without the figures it is of")
    return
  }
  low = (g - rounding(g)) / (b + rounding(b)) - rounding(printed)
  high = b - rounding(b) > 0 ? (g + rounding(g)) / (b - rounding(b)) + rounding(printed) : 1e300
  if (printed + 0 < low * (1 - 1e-9) || printed + 0 > high * (1 + 1e-9)) {
    say("(" section ") prints " printed " as the " names[section, column] " ratio, but guess" \
      " has " g " and bench/guess_baseline " b ": their ratio is " sprintf("%.3f", g / b))
  }
  goal = goals[section, column]
  if (goal == "") {
    return
  }
  marks_due += printed + 0 > goal + 0
  missed = printed + 0 > goal + 0 ? "above" : "within"
  mark = names[section, column] " MISSED (goal at most " goal ")"
  if ((index($0, mark) > 0) != (missed == "above")) {
    say("(" section ") " names[section, column] " ratio " printed " is " missed \
      " its goal of at most " goal ", but the line " (missed == "above" ? "lacks" : "has") \
      " the mark \"" mark "\"")
  }
}
# The median of the runs printed of one program: the middle one of an odd count, else halfway
# between the two in the middle.
function check_median(who, column, printed,   n, k, j, v, t, middle, slack) {
  n = run_count[section, who]
  for (k = 1; k <= n; ++k) {
    v[k] = each[section, who, k, column]
    for (j = k; j > 1 && v[j - 1] + 0 > v[j] + 0; --j) {
      t = v[j]; v[j] = v[j - 1]; v[j - 1] = t
    }
  }
  if (n % 2 == 1) {
    middle = v[(n + 1) / 2]
    slack = 0
  } else {
    middle = (v[n / 2] + v[n / 2 + 1]) / 2
    slack = rounding(v[1])
  }
  slack += rounding(printed)
  if (printed + 0 < middle - slack * (1 + 1e-9) || printed + 0 > middle + slack * (1 + 1e-9)) {
    say("(" section ") prints " printed " as the median " names[section, column] " of " who \
      ", but its " n " runs, in order, are" list(v, n) ": the middle is " middle)
  }
}
function list(v, n,   k, text) {
  for (k = 1; k <= n; ++k) {
    text = text " " v[k]
  }
  return text
}
function finish_section(   who, c, t, w) {
  if (section == "") {
    return
  }
  if (!(section in ratio_seen)) {
    say("(" section ") prints no row of ratios guess / bench/guess_baseline")
  }
  if (section == "a" || section == "b") {
    for (w = 1; w <= 2; ++w) {
      who = w == 1 ? "guess" : "bench/guess_baseline"
      if (run_count[section, who] != runs) {
        say("(" section ") prints " run_count[section, who] + 0 " runs of " who ", not " runs)
      }
    }
  }
  if (section == "c" && game["c", 1] != "" && baseline["c", 1] != "") {
    if (game["c", 1] + 0 >= baseline["c", 1] + 0) {
      say("callgrind counted " game["c", 1] " instructions for guess and " baseline["c", 1] \
        " for bench/guess_baseline: the game is not below the baseline")
    }
    for (w = 1; w <= 2; ++w) {
      who = w == 1 ? "guess" : "bench/guess_baseline"
      c = w == 1 ? game["c", 1] : baseline["c", 1]
      t = w == 1 ? game["c", 2] : baseline["c", 2]
      if (t == "" || t + 0 < c / turns - rounding(t) || t + 0 > c / turns + rounding(t)) {
        say("(c) prints " t " instructions per turn of " who ", whose " c " over " turns \
          " turns is " sprintf("%.1f", c / turns))
      }
    }
  }
}
BEGIN {
  for (s = 1; s <= 2; ++s) {
    letter = s == 1 ? "a" : "b"
    names[letter, 1] = "wall"
    names[letter, 2] = "cpu"
    names[letter, 3] = "max RSS"
    count[letter] = 3
  }
  names["a", 4] = "private"
  count["a"] = 4
  names["c", 1] = "instructions"
  names["c", 2] = "per turn"
  count["c"] = 2
  goals["a", 2] = cpu_goal
  goals["a", 4] = private_goal
  goals["b", 1] = wall_goal
  goals["c", 1] = instructions_goal
  expected["a"] = expected["b"] = expected["c"] = expected["d"] = 1
}
{
  for (rest = $0; match(rest, /\([a-z]\)/); rest = substr(rest, RSTART + RLENGTH)) {
    named[substr(rest, RSTART + 1, 1)] = $0
  }
}
/^\([a-z]\) / {
  finish_section()
  section = substr($0, 2, 1)
  seen[section] = 1
  if (!(section in count)) {
    section = ""
  }
  next
}
section == "" {
  next
}
/ runs? each, / && $1 != runs {
  say("(" section ") runs each program " $1 " times, not " runs)
}
$1 == "run" && ($3 == "guess" || $3 == "bench/guess_baseline") {
  k = ++run_count[section, $3]
  if ($2 != k) {
    say("(" section ") prints run " $2 " of " $3 " where run " k " is due")
  }
  if (figures_of(4, count[section], row, "run " $2 " of " $3)) {
    for (c = 1; c <= count[section]; ++c) {
      each[section, $3, k, c] = row[c]
    }
  }
  next
}
($1 == "guess" || $1 == "bench/guess_baseline") && $2 != "/" {
  if (!figures_of(2, count[section], row, $1)) {
    next
  }
  for (c = 1; c <= count[section]; ++c) {
    if ($1 == "guess") {
      game[section, c] = row[c]
    } else {
      baseline[section, c] = row[c]
    }
    if (section != "c") {
      check_median($1, c, row[c])
    }
  }
  next
}
$2 == "/" {
  if ($1 " / " $3 != "guess / bench/guess_baseline") {
    say("(" section ") prints the ratios as " $1 " / " $3 ", not guess / bench/guess_baseline")
  }
  ratio_seen[section] = 1
  marks_due = 0
  # The instructions alone have a ratio; their count per turn has none.
  n = section == "c" ? 1 : count[section]
  if (figures_of(4, n, row, "guess / bench/guess_baseline")) {
    for (c = 1; c <= n; ++c) {
      check_ratio(c, row[c])
    }
  }
  line = $0
  if (gsub(/MISSED/, "", line) > marks_due) {
    say("(" section ") marks more figures MISSED than miss their goals: " $0)
  }
}
END {
  finish_section()
  for (letter in expected) {
    if (!(letter in seen)) {
      say("bench/run printed no section (" letter ")")
    }
  }
  for (letter in named) {
    if (!(letter in seen)) {
      say("bench/run names a section (" letter "), which it does not print: " named[letter])
    }
  }
}'
}

for runs in 1 3; do
  report=$(BATCH_RUNS=$runs GAME_RUNS=$runs BATCH_TURNS=$turns READER_MIN_TIME=0.01 EACH_RUN=yes \
    deadline 100 "$source_dir/bench/run" --no-build "$build_dir" 2>&1)
  status=$?
  printf '%s\n' "$report"
  [ "$status" = 0 ] || fail "bench/run --no-build $build_dir: $(describe_status "$status")"
  problems=$(check_report "$runs" "$report")
  while IFS= read -r problem; do
    [ -z "$problem" ] || fault "$problem"
  done <<EOF
$problems
EOF
done
finish
