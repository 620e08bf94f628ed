#!/bin/sh
# Usage: bench_test.sh SOURCE_DIR BUILD_DIR VALGRIND
# Short runs of bench/run, with one run of each program and with two, on the programs of this
# build as they are built (it builds nothing, so that no second build runs in the directory beside
# the suite's). Its table for programs (--table) must add up, column by column: a row for each
# program and figure, of as many runs as asked; every figure a positive number, the least of the
# runs no more than their median nor that more than the most, and the figure that stands for the
# program the one its "judged" column names; a process's private memory no more than its max RSS;
# each ratio the game's figure over the baseline's, to the digits printed; each per-turn figure its
# count over the turns; callgrind, whose counts repeat from run to run, counting fewer instructions
# for the game than for the baseline; a verdict MISSED exactly when the ratio is above its goal in
# bench/goals. Of the text for people it checks that every section is there once and none named
# that is not, that each row of figures and of ratios is the table's, that it marks as many
# figures MISSED as the table has, and that its last line says whether any was. The medians themselves are held by figures_test. No timing is checked: the
# figures of a short run on a busy machine say nothing of the game.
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

# The table's columns, as bench/run names them in its header.
columns="workload program figure unit runs judged value minimum median maximum spread ratio goal verdict"

# Prints a line for each way in which the table ($2) of a run of $1 runs each does not add up.
check_table() {
  awk -F '\t' -v runs="$1" -v turns="$turns" -v columns="$columns" -v cpu_goal="$cpu_goal" \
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
function field(name) {
  return $(column[name])
}
function row_name() {
  return "(" field("workload") ") " field("figure") " of " field("program")
}
BEGIN {
  column_count = split(columns, names, " ")
  for (k = 1; k <= column_count; ++k) {
    column[names[k]] = k
  }
  # The rows due: workload, figure, its unit and which of its runs stands for it.
  split("a wall ms minimum|a cpu ms minimum|a rss KiB median|a private KiB median|" \
        "b wall ms minimum|b cpu ms minimum|b rss KiB median|" \
        "c instructions count count|c per_turn count count", due, "|")
  for (k in due) {
    split(due[k], d, " ")
    for (p = 1; p <= 2; ++p) {
      program = p == 1 ? "guess" : "bench/guess_baseline"
      unit[d[1], program, d[2]] = d[3]
      judged[d[1], program, d[2]] = d[4]
    }
  }
  goal["a", "cpu"] = cpu_goal
  goal["a", "private"] = private_goal
  goal["b", "wall"] = wall_goal
  goal["c", "instructions"] = instructions_goal
}
NR == 1 {
  header = $0
  gsub(/\t/, " ", header)
  if (header != columns) {
    say("the header of the table is \"" header "\", not \"" columns "\"")
    exit
  }
  next
}
{
  key = field("workload") SUBSEP field("program") SUBSEP field("figure")
  if (NF != column_count) {
    say("the row of " row_name() " has " NF " fields, not " column_count ": " $0)
    next
  }
  if (!(key in unit)) {
    say("the table has a row that is due nowhere: " $0)
    next
  }
  if (key in seen) {
    say("the table has two rows of " row_name())
  }
  seen[key] = 1
  if (field("unit") != unit[key]) {
    say(row_name() " is in " field("unit") ", not " unit[key])
  }
  due_runs = field("workload") == "c" ? 1 : runs
  if (field("runs") != due_runs) {
    say(row_name() " has " field("runs") " runs, not " due_runs)
  }
  for (k = column["value"]; k <= column["maximum"]; ++k) {
    if (!is_number($k) || $k + 0 <= 0) {
      say(row_name() " has " ($k == "" ? "nothing" : $k) " as its " names[k] \
        ", where a positive number is due")
      next
    }
  }
  if (field("minimum") + 0 > field("median") + 0 || field("median") + 0 > field("maximum") + 0) {
    say(row_name() " has its runs from " field("minimum") " to " field("maximum") \
      ", and their median " field("median") " outside them")
  }
  if (field("runs") == 1 && (field("minimum") != field("median") || \
                             field("median") != field("maximum"))) {
    say(row_name() " has one run, but " field("minimum") ", " field("median") " and " \
      field("maximum") " as its least, median and most")
  }
  if (field("judged") != judged[key]) {
    say(row_name() " is judged by its " field("judged") ", not its " judged[key])
  } else if (field("judged") != "count" && field("value") != field(field("judged"))) {
    say(row_name() " stands by " field("value") ", which is not its " field("judged") " " \
      field(field("judged")))
  }
  # The spread of a time is how far its median lies above its fastest run, as a fraction of it,
  # within the rounding of the three; memory, judged by its median, has none.
  if (field("judged") == "minimum") {
    due_spread = (field("median") - field("minimum")) / field("minimum")
    slack = (rounding(field("median")) + rounding(field("minimum"))) / field("minimum") + \
      rounding(field("spread"))
    if (!is_number(field("spread")) || field("spread") + 0 < due_spread - slack || \
        field("spread") + 0 > due_spread + slack) {
      say(row_name() " has " field("spread") " as its spread, where its median " \
        field("median") " lies " sprintf("%.4f", due_spread) " above its fastest run " \
        field("minimum"))
    }
  } else if (field("spread") != "-") {
    say(row_name() " is judged by its " field("judged") ", yet has the spread " field("spread"))
  }
  for (k = column["value"]; k <= column["maximum"]; ++k) {
    figure[key, names[k]] = $k
  }
  ratio[key] = field("ratio")
  goal_of[key] = field("goal")
  verdict[key] = field("verdict")
}
function check_ratio(workload, name,   g, b, r, low, high, due_goal, k, reference) {
  k = workload SUBSEP "guess" SUBSEP name
  reference = workload SUBSEP "bench/guess_baseline" SUBSEP name
  g = figure[k, "value"]
  b = figure[reference, "value"]
  r = ratio[k]
  if (ratio[reference] goal_of[reference] verdict[reference] != "---") {
    say("(" workload ") " name " of bench/guess_baseline, the reference, has a ratio, goal or" \
      " verdict: " ratio[reference] ", " goal_of[reference] ", " verdict[reference])
  }
  if (name == "per_turn") {
    if (r goal_of[k] verdict[k] != "---") {
      say("(c) per_turn of guess has a ratio, goal or verdict of its own beside the count")
    }
    return
  }
  if (!is_number(r)) {
    say("(" workload ") " name " of guess has " r " as its ratio, where a number is due")
    return
  }
  low = (g - rounding(g)) / (b + rounding(b)) - rounding(r)
  high = b - rounding(b) > 0 ? (g + rounding(g)) / (b - rounding(b)) + rounding(r) : 1e300
  if (r + 0 < low * (1 - 1e-9) || r + 0 > high * (1 + 1e-9)) {
    say("(" workload ") has " r " as the " name " ratio, but guess has " g \
      " and bench/guess_baseline " b ": their ratio is " sprintf("%.3f", g / b))
  }
  due_goal = (workload, name) in goal ? goal[workload, name] : "-"
  if (goal_of[k] != due_goal) {
    say("(" workload ") " name " of guess has the goal " goal_of[k] ", where bench/goals has " \
      due_goal)
  } else if (due_goal == "-") {
    if (verdict[k] != "-") {
      say("(" workload ") " name " of guess has no goal, but the verdict " verdict[k])
    }
  } else if (verdict[k] != (r + 0 > due_goal + 0 ? "MISSED" : "met")) {
    say("(" workload ") " name " ratio " r " is " (r + 0 > due_goal + 0 ? "above" : "within") \
      " its goal of at most " due_goal ", but its verdict is " verdict[k])
  }
}
END {
  if (NR < 2) {
    say("the table has no rows")
    exit
  }
  for (k in unit) {
    if (!(k in seen)) {
      split(k, parts, SUBSEP)
      say("the table has no row of (" parts[1] ") " parts[3] " of " parts[2])
    }
  }
  # Where every run has its private memory within its max RSS, so have the least, the median and
  # the most of the runs.
  for (p = 1; p <= 2; ++p) {
    program = p == 1 ? "guess" : "bench/guess_baseline"
    for (s = 1; s <= 3; ++s) {
      stat = s == 1 ? "minimum" : s == 2 ? "median" : "maximum"
      own = figure["a", program, "private", stat]
      rss = figure["a", program, "rss", stat]
      if (own != "" && rss != "" && own + 0 > rss + 0) {
        say("(a) " program " has a private memory of " own " KiB as its " stat ", above its" \
          " max RSS of " rss " KiB, which holds it")
      }
    }
  }
  for (k in seen) {
    split(k, parts, SUBSEP)
    if (parts[2] == "guess") {
      check_ratio(parts[1], parts[3])
    }
  }
  g = figure["c", "guess", "instructions", "value"]
  b = figure["c", "bench/guess_baseline", "instructions", "value"]
  if (g != "" && b != "" && g + 0 >= b + 0) {
    say("callgrind counted " g " instructions for guess and " b \
      " for bench/guess_baseline: the game is not below the baseline")
  }
  for (p = 1; p <= 2; ++p) {
    program = p == 1 ? "guess" : "bench/guess_baseline"
    c = figure["c", program, "instructions", "value"]
    t = figure["c", program, "per_turn", "value"]
    if (c != "" && t != "" && (t + 0 < c / turns - rounding(t) || t + 0 > c / turns + rounding(t))) {
      say("(c) has " t " instructions per turn of " program ", whose " c " over " turns \
        " turns is " sprintf("%.1f", c / turns))
    }
  }
}' "$2"
}

# Prints a line for each way in which the text of a run of $1 runs each ($2) does not match its
# table ($3): a section missing, twice or named but not printed, marks of MISSED that the table
# does not have, or a last line that does not say whether a goal was missed.
check_text() {
  printf '%s\n' "$2" | awk -v runs="$1" -v table_missed="$(grep -c '	MISSED$' "$3")" '
function say(problem) {
  print "with " runs " run" (runs == 1 ? "" : "s") " each: " problem
}
BEGIN {
  expected["a"] = expected["b"] = expected["c"] = expected["d"] = 1
}
{
  for (rest = $0; match(rest, /\([a-z]\)/); rest = substr(rest, RSTART + RLENGTH)) {
    named[substr(rest, RSTART + 1, 1)] = $0
  }
  last = $0
}
/^\([a-z]\) / {
  seen[substr($0, 2, 1)] += 1
}
/ MISSED \(goal at most / {
  line = $0
  marks += gsub(/ MISSED \(goal at most /, "", line)
}
END {
  for (letter in expected) {
    if (!(letter in seen)) {
      say("bench/run printed no section (" letter ")")
    }
  }
  for (letter in seen) {
    if (seen[letter] > 1) {
      say("bench/run printed section (" letter ") " seen[letter] " times")
    }
  }
  for (letter in named) {
    if (!(letter in seen)) {
      say("bench/run names a section (" letter "), which it does not print: " named[letter])
    }
  }
  if (marks + 0 != table_missed + 0) {
    say("bench/run marks " marks + 0 " figures MISSED for people, and its table " table_missed + 0)
  }
  if ((last ~ /^goals: MISSED by /) != (table_missed > 0) || last !~ /^goals: /) {
    say("bench/run ends with \"" last "\", though its table has " table_missed + 0 \
      " verdicts MISSED")
  }
}'
}

# Prints a line for each row of figures in the text of a run of $1 runs each ($2) that is not as
# its table ($3) has it: in each section, the row of each program holds the values of its rows of
# that workload, in the table's order, a time beside its spread; the row of each program's ratios
# to the first program's holds their ratios; and every row is there once.
check_page() {
  printf '%s\n' "$2" | awk -v runs="$1" -v table="$3" '
function say(problem) {
  print "with " runs " run" (runs == 1 ? "" : "s") " each: " problem
}
BEGIN {
  FS = "\t"
  while ((getline line < table) > 0) {
    split(line, f, "\t")
    if (++rows == 1) {
      for (k in f) {
        column[f[k]] = k
      }
      continue
    }
    w = f[column["workload"]]
    p = f[column["program"]]
    if (!(w in reference)) {
      reference[w] = p
    }
    if (!((w, p) in due)) {
      label[++labels] = w SUBSEP p
      due[w, p] = ""
    }
    due[w, p] = due[w, p] " " f[column["value"]]
    if (f[column["judged"]] == "minimum") {
      due[w, p] = due[w, p] sprintf(" +%.1f%%", f[column["spread"]] * 100)
    }
    if (p != reference[w]) {
      ratio_label = p " / " reference[w]
      if (!((w, ratio_label) in due)) {
        label[++labels] = w SUBSEP ratio_label
        due[w, ratio_label] = ""
        ratios[w, ratio_label] = 0
      }
      due[w, ratio_label] = due[w, ratio_label] " " f[column["ratio"]]
      ++ratios[w, ratio_label]
    }
  }
  FS = " "
}
/^\([a-z]\) / {
  section = substr($0, 2, 1)
  next
}
{
  # The longest label that the line starts with: "guess / ..." before "guess".
  best = ""
  for (k = 1; k <= labels; ++k) {
    split(label[k], parts, SUBSEP)
    if (parts[1] == section && index($0, parts[2] " ") == 1 && length(parts[2]) > length(best)) {
      best = parts[2]
    }
  }
  if (best != "") {
    parts[2] = best
    rest = substr($0, length(parts[2]) + 1)
    n = split(rest, words, " ")
    # A row of ratios goes on with the goals it misses.
    if ((section, parts[2]) in ratios) {
      n = ratios[section, parts[2]]
    }
    shown = ""
    for (i = 1; i <= n; ++i) {
      shown = shown " " words[i]
    }
    ++printed[section, parts[2]]
    if (shown != due[section, parts[2]]) {
      say("bench/run prints (" section ") " parts[2] " as" shown ", where its table has" \
        due[section, parts[2]])
    }
  }
}
END {
  for (k = 1; k <= labels; ++k) {
    split(label[k], parts, SUBSEP)
    if (printed[parts[1], parts[2]] != 1) {
      say("bench/run prints the row of (" parts[1] ") " parts[2] " " \
        (printed[parts[1], parts[2]] + 0) " times, where its table has it once")
    }
  }
}'
}

work="$build_dir/tests/bench/short_run"
fresh_dir "$work"

# guess_compare's command line: every option that its usage shows is taken, and a count or a limit
# that is not all a number is refused, naming it.
compare="$build_dir/bench/guess_compare"
seq 1 "$(cat "$build_dir/bench/range_top")" >"$work/one-game"
usage=$("$compare" 2>&1)
options=$(printf '%s\n' "$usage" | grep -o '\[--[^] ]*\]' | tr -d '[]' |
  sed -e "s|=FILE|=$work/compare.tsv|" -e 's|=FIGURE:LIMIT|=cpu:1|')
[ -n "$options" ] || fault "guess_compare shows no option in its usage: $usage"
# shellcheck disable=SC2086 # the options are words without blanks
"$compare" $options 1 "$work/one-game" "$build_dir/bench/guess_baseline" "$build_dir/guess" \
  >"$work/compare.out" 2>&1 ||
  fault "guess_compare refuses the options its usage shows ($(printf "%s " $options)):" \
    "$(cat "$work/compare.out")"
while read -r option runs bad; do
  if "$compare" "$option" "$runs" "$work/one-game" "$build_dir/bench/guess_baseline" \
    "$build_dir/guess" >"$work/compare.out" 2>&1; then
    fault "guess_compare takes $option $runs, where $bad is no number it reads"
  elif ! grep -q -e "$bad" "$work/compare.out"; then
    fault "guess_compare refuses $option $runs without naming $bad: $(cat "$work/compare.out")"
  fi
done <<EOF
--each-run 5x "5x"
--each-run 0 "0"
--goal=cpu:1x 1 cpu:1x
--goal=cpu:-1 1 cpu:-1
--goal=cpu:0x1p1 1 cpu:0x1p1
EOF
for runs in 1 2; do
  table="$work/table-$runs.tsv"
  report=$(BATCH_RUNS=$runs GAME_RUNS=$runs BATCH_TURNS=$turns READER_MIN_TIME=0.01 EACH_RUN=yes \
    in_time "$source_dir/bench/run" --no-build --table "$table" "$build_dir" 2>&1)
  status=$?
  printf '%s\n' "$report"
  [ "$status" = 0 ] ||
    fail "bench/run --no-build --table $table $build_dir: $(describe_status "$status")"
  echo "its table for programs:"
  cat "$table"
  problems=$(
    check_table "$runs" "$table"
    check_text "$runs" "$report" "$table"
    check_page "$runs" "$report" "$table"
  )
  while IFS= read -r problem; do
    [ -z "$problem" ] || fault "$problem"
  done <<EOF
$problems
EOF
done
finish
