#!/usr/bin/env bash
# Growth figures, each after the command that produced it:
#   1. odd.tm at BENCH_GROWTH_VALUES values (default 1024, 304 million
#      tiles) on one core (taskset -c 0, -threads 1) and on all cores of the
#      affinity mask (the default -threads), the runs interleaved, medians of
#      BENCH_GROWTH_RUNS (default 3): attachments per second over the
#      process's wall time (reading the tile set included), the speed-up, and
#      the CPU time;
#   2. instructions per placed tile on one thread, counted by valgrind's
#      callgrind (the same count on any machine for the same binary and
#      input): odd.tm at BENCH_GROWTH_COUNT_VALUES (default 256) values;
#   3. odd.tm at BENCH_GROWTH_LARGE_VALUES (default 2048, 1.4 billion tiles,
#      about 4 GB) on all cores, once; 0 skips it;
#   4. every example that halts at BENCH_GROWTH_VALUES on all cores
#      (palindromes at BENCH_GROWTH_PALINDROME_VALUES, default 512: its
#      assembly is some seven times odd's): rate and peak memory per tile;
#   5. growth_bench: the growth library alone on each example, 2^7 values.
# The assembly of n values holds about n^3 / 3 tiles (each value widens the
# tape by a column and the head crosses it).
# Usage: bench/growth.sh BUILD_DIR [WORK_DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
work=${2:-$build/bench-work}
large_values=${BENCH_GROWTH_VALUES:-1024}
palindrome_values=${BENCH_GROWTH_PALINDROME_VALUES:-512}
runs=${BENCH_GROWTH_RUNS:-3}
count_values=${BENCH_GROWTH_COUNT_VALUES:-256}
huge_values=${BENCH_GROWTH_LARGE_VALUES:-2048}
brickweave=$build/src/driver/brickweave
sim=$build/src/driver/brickweave-sim
measure=$build/bench/measure
examples=(odd even_ones multiples_of_three powers_of_two palindromes)
cores=$(nproc)

mkdir -p "$work"
work=$(cd "$work" && pwd)

summary=()
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f", a/b; else printf "nan"}'; }
median() { tr ' ' '\n' <<<"$*" | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

if [ ! -x "$sim" ]; then
  echo "brickweave-sim is not built: no growth figures"
  exit 0
fi

make_tile_set() {  # example -> tiles and seed files in $work
  printf '$ %s\n' "$brickweave -tm $root/examples/$1.tm -out $work/$1_tiles.txt -seed $work/$1_seed.txt"
  "$brickweave" -tm "$root/examples/$1.tm" -out "$work/$1_tiles.txt" -seed "$work/$1_seed.txt" >/dev/null
}

# One timed run of brickweave-sim; sets seconds, cpu, rss_kib, placed.
timed_run() {  # example values [prefix and options...]
  local example=$1 values=$2
  shift 2
  local prefix=() options=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do prefix+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  options=("$@")
  local command=("$sim" -tiles "$work/${example}_tiles.txt" -seed "$work/${example}_seed.txt"
    -values "$values" -max-tiles 2000000000 "${options[@]}")
  local timed
  timed=$("$measure" -o "$work/sim_output.txt" -- "${prefix[@]}" "${command[@]}" || true)
  printf '$ %s\n%s\n' "$measure -o $work/sim_output.txt -- ${prefix[*]} ${command[*]}" "$timed"
  seconds=$(sed -n 's/.*median_s=\([^ ]*\).*/\1/p' <<<"$timed")
  cpu=$(sed -n 's/.*cpu_s=\([^ ]*\).*/\1/p' <<<"$timed")
  rss_kib=$(sed -n 's/.*max_rss_kib=\([^ ]*\).*/\1/p' <<<"$timed")
  local last
  last=$(grep -E 'values have a result' "$work/sim_output.txt" | tail -1)
  echo "$last"
  placed=$(sed -n 's/.*; \([0-9,]*\) tiles placed.*/\1/p' <<<"$last" | tr -d ,)
  placed=${placed:-0}
}
rate_of() { awk -v n="$1" -v t="$2" 'BEGIN {if (t > 0) printf "%.1f", n/t/1e6; else printf "nan"}'; }

make_tile_set odd

echo
echo "== Growth of odd.tm at $large_values values: one core against all $cores (interleaved, $runs runs each)"
one=() all=() one_cpu=() all_cpu=()
for ((run = 0; run < runs; ++run)); do
  timed_run odd "$large_values" taskset -c 0 -- -threads 1
  one+=("$seconds")
  one_cpu+=("$cpu")
  timed_run odd "$large_values"
  all+=("$seconds")
  all_cpu+=("$cpu")
done
one_s=$(median "${one[@]}")
all_s=$(median "${all[@]}")
odd_tiles=$placed
summary+=("odd.tm, $large_values values, $odd_tiles tiles: one core $one_s s, $(rate_of "$odd_tiles" "$one_s") million tiles/s (goal >= 100), CPU $(median "${one_cpu[@]}") s; all $cores cores $all_s s, $(rate_of "$odd_tiles" "$all_s") million tiles/s (goal >= 400), CPU $(median "${all_cpu[@]}") s; speed-up $(ratio "$one_s" "$all_s") x")

echo
echo "== Instructions per tile, one thread (callgrind: the same count on any machine)"
if command -v valgrind >/dev/null; then
  command=(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$sim"
    -tiles "$work/odd_tiles.txt" -seed "$work/odd_seed.txt" -values "$count_values" -threads 1)
  printf '$ %s\n' "${command[*]}"
  counted=$("${command[@]}" 2>&1 || true)
  refs=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p; s/.*I *refs: *\([0-9,]*\).*/\1/p' <<<"$counted" | tr -d , | head -1)
  last=$(grep -E 'values have a result' <<<"$counted" | tail -1)
  echo "$last"
  echo "instructions: $refs"
  count_tiles=$(sed -n 's/.*; \([0-9,]*\) tiles placed.*/\1/p' <<<"$last" | tr -d ,)
  summary+=("odd.tm, $count_values values, one thread: $(ratio "${refs:-0}" "${count_tiles:-0}") instructions per placed tile (whole process, callgrind)")
else
  echo "valgrind is not installed: no instruction count"
fi

if [ "$huge_values" -gt 0 ]; then
  echo
  echo "== Growth of odd.tm at $huge_values values on all $cores cores (once; about 4 GB)"
  timed_run odd "$huge_values"
  summary+=("odd.tm, $huge_values values, $placed tiles on $cores cores: $seconds s (goal < 5), $(rate_of "$placed" "$seconds") million tiles/s; peak memory $((rss_kib / 1024)) MiB, $(ratio "$((rss_kib * 1024))" "$placed") bytes per tile (goal <= 2.8)")
fi

echo
echo "== Growth of every example on all $cores cores (brickweave-sim, whole process)"
for example in "${examples[@]}"; do
  values=$large_values
  [ "$example" = palindromes ] && values=$palindrome_values
  [ "$example" = odd ] || make_tile_set "$example"
  timed_run "$example" "$values"
  summary+=("$example, $values values: $placed tiles in $seconds s: $(rate_of "$placed" "$seconds") million attachments/s; peak memory $((rss_kib / 1024)) MiB, $(ratio "$((rss_kib * 1024))" "$placed") bytes per placed tile")
  [ "$example" = odd ] || rm -f "$work/${example}_tiles.txt" "$work/${example}_seed.txt"
done

echo
echo "== Growth library alone (Google Benchmark)"
echo "\$ $build/bench/growth_bench --benchmark_counters_tabular=true"
"$build/bench/growth_bench" --benchmark_counters_tabular=true

echo
echo "== Growth figures"
printf '%s\n' "${summary[@]}"
rm -f "$work"/*_tiles.txt "$work"/*_seed.txt "$work/sim_output.txt"
