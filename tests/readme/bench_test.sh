#!/bin/bash
# Usage: bench_test.sh WORK_DIR
# The README's `bench/run`, pasted in a scratch clone, builds build-bench/ and measures each part
# of it, in a short run: the environment sets its runs and turns to the fewest, the one change
# made to the command, since a longer run proves nothing more here. What its figures say is
# bench.short_run's to check.
set -u
. "$(dirname "$0")/readme.sh"
sandbox "$@"

readme_span 'Fuzz and benchmarks' '^bench/run'
short='BATCH_RUNS=1 GAME_RUNS=1 BATCH_TURNS=20000 READER_MIN_TIME=0.01'
echo "bench/run runs short, with $short"
commands=$(printf '%s\n' "$commands" | sed "s|	bench/run|	$short bench/run|")
paste_commands bench </dev/null && cat "$work/bench.out"
finish
