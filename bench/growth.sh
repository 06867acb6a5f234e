#!/usr/bin/env bash
# Growth figures on the bundled examples, each after the command that
# produced it: tile attachments per second on one core and bytes per placed
# tile, from the growth library (growth_bench) and, once it is built, from
# the whole brickweave-sim process.
# Usage: bench/growth.sh BUILD_DIR
#   BENCH_GROWTH_FILTER (default: all cases) selects growth_bench cases; the
#   odd.tm case at 2^10 values places 300 million tiles and takes minutes.
set -euo pipefail

build=$(cd "$1" && pwd)
sim=$build/src/driver/brickweave-sim

echo "== Growth of the bundled examples (Google Benchmark)"
echo "\$ $build/bench/growth_bench --benchmark_counters_tabular=true --benchmark_filter=${BENCH_GROWTH_FILTER:-.}"
"$build/bench/growth_bench" --benchmark_counters_tabular=true "--benchmark_filter=${BENCH_GROWTH_FILTER:-.}"

echo
echo "== Growth, whole process"
if [ ! -x "$sim" ]; then
  echo "brickweave-sim is not built yet: no whole-process growth figures"
  exit 0
fi
echo "brickweave-sim is built, but its figures are not read yet"
