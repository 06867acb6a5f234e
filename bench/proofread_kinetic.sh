#!/usr/bin/env bash
# Whether proofreading makes odd.tm's tile set compute right more often in
# the kinetic model: the plain set and its 2x2, 3x3 and snaked 2x2 blocks,
# in the rotated layout at VALUES values (default 16), TRIALS trials each
# (default 100) at one Gse (default 10) with Gmc = 2 Gse - DELTA (default 1), every trial
# stopping when every result is read or at the default tile limit. Prints
# one summary line per variant: right, wrong and not reached fractions with
# their Wilson intervals, and the growth rate, as brickweave-sim prints it.
# VARIANTS (default all four) names those to run, e.g. "2 3".
# Usage: bench/proofread_kinetic.sh [BUILD_DIR] [VALUES] [TRIALS] [GSE] [DELTA] [THREADS] [VARIANTS]
set -euo pipefail
build=${1:-build}
values=${2:-16}
trials=${3:-100}
gse=${4:-10}
delta=${5:-1}
threads=${6:-6}
variants=${7:-plain 2 3 snaked}
here=$(cd "$(dirname "$0")/.." && pwd)
sim=$build/src/driver/brickweave-sim
[ -x "$sim" ] || sim=$build/brickweave-sim
for variant in $variants; do
  blocks=()
  [ "$variant" != plain ] && blocks=(-proofread "$variant")
  status=0
  start=$(date +%s)
  line=$("$sim" -tm "$here/examples/odd.tm" -layout rotated -values "$values" -kinetic \
    -gse "$gse" -gmc 2gse-"$delta" -trials "$trials" -rng-seed 1 -threads "$threads" "${blocks[@]}" \
    -quiet 2>&1) || status=$?
  # Status 1 or 3 says that some reading was wrong or not reached: the figures.
  [ "$status" -le 1 ] || [ "$status" = 3 ] || { echo "$line"; exit "$status"; }
  echo "$variant ($(($(date +%s) - start)) s): ${line#*: }"
done
