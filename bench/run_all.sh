#!/usr/bin/env bash
# Everything `make bench` prints, in one run: the machine, the construction
# benchmarks, the whole-process generation figures, the growth figures, the
# viewer's and those of -check on definitions of many names.
# The growth of 2^10 values takes minutes; BENCH_GROWTH_VALUES=256 shortens it.
# Usage: bench/run_all.sh BUILD_DIR (a release build with BRICKWEAVE_BENCH=ON)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$1

echo "== Machine"
echo "$(nproc) cores;$(grep -m1 '^model name' /proc/cpuinfo | cut -d: -f2-);$(grep -m1 '^cache size' /proc/cpuinfo | cut -d: -f2-) cache"
echo "commit $(git -C "$here/.." rev-parse --short HEAD 2>/dev/null || echo unknown), $(date -u '+%Y-%m-%d %H:%M UTC')"

echo
echo "== Construction phases on synthetic machines (Google Benchmark)"
echo "\$ $build/bench/construction_bench --benchmark_counters_tabular=true"
"$build/bench/construction_bench" --benchmark_counters_tabular=true

# The construction phases' own benchmark: building against writing a file.
if [ -x "$build/bench/brickweave_benchmark" ]; then
  echo
  echo "== Building a tile set against writing it"
  echo "\$ $build/bench/brickweave_benchmark"
  "$build/bench/brickweave_benchmark"
fi

echo
bash "$here/compare_copy.sh" "$build"
echo
bash "$here/growth.sh" "$build"
echo
bash "$here/memory.sh" "$build"
echo
bash "$here/viewer.sh" "$build"
echo
bash "$here/check.sh" "$build"
echo
bash "$here/kinetic_peers.sh" "$build"
