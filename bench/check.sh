#!/usr/bin/env bash
# brickweave-sim -check on definitions of many names, as whole processes:
# loading, the findings, the checks and the machine's runs on 64 values.
#   1. 100,000 states over 3 symbols (make_machine 100000 3: 300,000
#      transitions), and 100,000 symbols over 3 states (make_machine 3
#      100000); the goal is under a second and under 100 MB each;
#   2. linearity: 25,000 to 200,000 states at 3 symbols, each step doubling
#      the states and the transitions, with time and memory per transition;
#   3. a million transitions (make_machine 1000 1000);
#   4. 100,000 states whose names hold a blank, so one finding each (the
#      warnings go to /dev/null).
# Each figure is the median of BENCH_CHECK_RUNS (default 5) runs of
# bench/measure, with the peak memory of its runs, printed after the command.
#
# Usage: bench/check.sh BUILD_DIR [WORK_DIR]
set -euo pipefail

build=$(cd "$1" && pwd)
work=${2:-$build/bench-work}
runs=${BENCH_CHECK_RUNS:-5}
sim=$build/src/driver/brickweave-sim
make_machine=$build/bench/make_machine
measure=$build/bench/measure

mkdir -p "$work"
work=$(cd "$work" && pwd)
trap 'rm -f "$work"/check_*.tm' EXIT

summary=()
note() { summary+=("$1"); }

measured=
field() { sed -n "s/.*$1=\([^ ]*\).*/\1/p" <<<"$measured"; }
mib() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }

# -check on FILE: prints the command and measure's line, leaves the line in
# $measured. The findings' warnings go to /dev/null with measure's own
# standard error, so a failed run is named by its status alone.
check() {
  printf '$ %s -n %s -- %s -check -tm %s 2>/dev/null\n' "$measure" "$runs" "$sim" "$1"
  measured=$("$measure" -n "$runs" -- "$sim" -check -tm "$1" 2>/dev/null) || {
    echo "the run failed"
    return 1
  }
  printf '%s\n' "$measured"
}

echo "== -check on definitions of many names"
for shape in "100000 3" "3 100000"; do
  set -- $shape
  file=$work/check_$1x$2.tm
  "$make_machine" "$1" "$2" "$file"
  check "$file"
  note "$1 x $2 ($(($1 * $2)) transitions, $(wc -c <"$file") bytes): $(field median_s) s, $(mib "$(field max_rss_kib)") MiB"
done

echo
echo "== Linearity: states doubled at 3 symbols"
previous_s=
previous_kib=
for states in 25000 50000 100000 200000; do
  file=$work/check_$states.tm
  "$make_machine" "$states" 3 "$file"
  check "$file"
  s=$(field median_s)
  kib=$(field max_rss_kib)
  per=$(awk -v s="$s" -v k="$kib" -v t=$((states * 3)) 'BEGIN {printf "%.2f us and %.0f bytes a transition", s * 1e6 / t, k * 1024 / t}')
  step=
  if [ -n "$previous_s" ]; then
    step=$(awk -v a="$s" -v b="$previous_s" -v c="$kib" -v d="$previous_kib" 'BEGIN {printf "; x %.2f time, x %.2f memory", a / b, c / d}')
  fi
  note "$states x 3: $s s, $(mib "$kib") MiB, $per$step"
  previous_s=$s
  previous_kib=$kib
done

echo
echo "== A million transitions"
file=$work/check_1000x1000.tm
"$make_machine" 1000 1000 "$file"
check "$file"
note "1000 x 1000 (1,000,000 transitions): $(field median_s) s, $(mib "$(field max_rss_kib)") MiB"

echo
echo "== 100,000 findings: every state name holds a blank"
file=$work/check_blanks.tm
"$make_machine" 100000 3 | sed 's/q\([0-9]\)/q \1/g' >"$file"
check "$file"
note "100000 x 3, names with a blank (100,000 findings): $(field median_s) s, $(mib "$(field max_rss_kib)") MiB"

echo
echo "== Summary of -check"
printf '%s\n' "${summary[@]}"
