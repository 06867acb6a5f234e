#!/usr/bin/env bash
# Growth figures on the bundled examples, each after the command that
# produced it:
#   1. brickweave-sim as a whole process on the rotated tile set of each
#      example that halts: tile attachments per second (tiles placed over the
#      run's wall time, reading the tile set included) and peak memory per
#      placed tile; each for BENCH_GROWTH_VALUES values (default 1024), but
#      palindromes for BENCH_GROWTH_PALINDROME_VALUES (default 512): its
#      assembly is some ten times odd's, and 1024 values would pass the
#      2 billion tiles the grid is asked to hold;
#   2. growth_bench: the growth library alone on each example, 2^7 values.
# The assembly of n values holds about n^3 / 3 tiles (each value widens the
# tape by a column and the head crosses it): 1024 values of odd.tm are 304
# million tiles.
# Usage: bench/growth.sh BUILD_DIR [WORK_DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
work=${2:-$build/bench-work}
large_values=${BENCH_GROWTH_VALUES:-1024}
palindrome_values=${BENCH_GROWTH_PALINDROME_VALUES:-512}
brickweave=$build/src/driver/brickweave
sim=$build/src/driver/brickweave-sim
measure=$build/bench/measure
examples=(odd even_ones multiples_of_three powers_of_two palindromes)

mkdir -p "$work"
work=$(cd "$work" && pwd)

summary=()
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f", a/b; else printf "nan"}'; }

echo "== Growth, whole process (brickweave-sim)"
if [ ! -x "$sim" ]; then
  echo "brickweave-sim is not built: no whole-process growth figures"
else
  for example in "${examples[@]}"; do
    values=$large_values
    [ "$example" = palindromes ] && values=$palindrome_values
    tiles=$work/${example}_tiles.txt
    seed=$work/${example}_seed.txt
    printf '$ %s\n' "$brickweave -tm $root/examples/$example.tm -out $tiles -seed $seed"
    "$brickweave" -tm "$root/examples/$example.tm" -out "$tiles" -seed "$seed" >/dev/null
    command=("$sim" -tiles "$tiles" -seed "$seed" -values "$values" -max-tiles 2000000000)
    timed=$("$measure" -o "$work/sim_output.txt" -- "${command[@]}" || true)
    printf '$ %s\n%s\n' "$measure -o $work/sim_output.txt -- ${command[*]}" "$timed"
    report=$(cat "$work/sim_output.txt")
    seconds=$(sed -n 's/.*median_s=\([^ ]*\).*/\1/p' <<<"$timed")
    rss_kib=$(sed -n 's/.*max_rss_kib=\([^ ]*\).*/\1/p' <<<"$timed")
    last=$(grep -E 'values have a result' <<<"$report" | tail -1)
    echo "$last"
    placed=$(sed -n 's/.*; \([0-9,]*\) tiles placed.*/\1/p' <<<"$last" | tr -d ,)
    placed=${placed:-0}
    rate=$(awk -v n="$placed" -v t="$seconds" 'BEGIN {printf "%.2f", n/t/1e6}')
    per_tile=$(ratio "$((rss_kib * 1024))" "$placed")
    summary+=("$example, $values values: $placed tiles in $seconds s: $rate million attachments/s (goal >= 20); peak memory $((rss_kib / 1024)) MiB, $per_tile bytes per placed tile (goal < 16)")
  done
fi

echo
echo "== Growth library alone (Google Benchmark)"
echo "\$ $build/bench/growth_bench --benchmark_counters_tabular=true"
"$build/bench/growth_bench" --benchmark_counters_tabular=true

echo
echo "== Growth figures (brickweave-sim, whole process)"
printf '%s\n' "${summary[@]}"
rm -f "$work"/*_tiles.txt "$work"/*_seed.txt "$work/sim_output.txt"
