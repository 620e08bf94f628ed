#!/bin/bash
# Usage: bench_test.sh WORK_DIR
# The README's `bench/run`, pasted in a scratch clone, builds build-bench/ and measures, the whole
# of it. What its figures say is bench.short_run's to check.
set -u
. "$(dirname "$0")/readme.sh"
sandbox "$@"

readme_span 'Fuzz and benchmarks' '^bench/run'
paste_commands bench </dev/null && cat "$work/bench.out"
finish
