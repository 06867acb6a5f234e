#!/usr/bin/env bash
# The figure of proofreading in the kinetic model: odd.tm in the rotated
# layout at VALUES values, plain and in 2x2, 3x3 and snaked 2x2 blocks, each
# at every Gse of GSE_LIST (Gmc = 2 Gse - DELTA), TRIALS trials a point, one
# brickweave-sim -kinetic run and JSON summary per variant and point
# (OUT_DIR/VARIANT-gseG.json; one already there is kept, so that a run cut
# short resumes where it stopped), then plot_summaries draws every summary
# into OUT_DIR/figure.svg. Points go Gse by Gse, so that a cut run still has
# every variant at its lower Gse. Prints a line per point with its wall time.
# Usage: bench/proofread_sweep.sh BUILD_DIR OUT_DIR [VALUES] [TRIALS] [GSE_LIST] [DELTA] [THREADS]
#   e.g. nice bash bench/proofread_sweep.sh build out 16 100 "8 9 10" 1 6
set -euo pipefail
build=$1
out=$2
values=${3:-16}
trials=${4:-100}
gse_list=${5:-8 9 10}
delta=${6:-1}
threads=${7:-6}
here=$(cd "$(dirname "$0")/.." && pwd)
sim=${BRICKWEAVE_SIM:-$build/src/driver/brickweave-sim}
plot=${BRICKWEAVE_PLOT:-$build/bench/plot_summaries}
mkdir -p "$out"
for gse in $gse_list; do
  for variant in plain 2 3 snaked; do
    json=$out/$variant-gse$gse.json
    [ -s "$json" ] && continue
    blocks=()
    [ "$variant" != plain ] && blocks=(-proofread "$variant")
    status=0
    start=$(date +%s)
    line=$("$sim" -tm "$here/examples/odd.tm" -layout rotated -values "$values" -kinetic \
      -gse "$gse" -gmc 2gse-"$delta" -trials "$trials" -rng-seed 1 -threads "$threads" \
      "${blocks[@]}" -quiet -json "$json.part" 2>&1) || status=$?
    # Status 1 or 3 says that some reading was wrong or not reached: the figures.
    [ "$status" -le 1 ] || [ "$status" = 3 ] || { echo "$line"; exit "$status"; }
    mv "$json.part" "$json"
    echo "$variant Gse $gse ($(($(date +%s) - start)) s): ${line#*: }"
  done
done
summaries=()
for variant in plain 2 3 snaked; do
  for gse in $gse_list; do
    [ -s "$out/$variant-gse$gse.json" ] && summaries+=("$out/$variant-gse$gse.json")
  done
done
"$plot" -title "odd.tm at $values values in the kinetic model" "$out/figure.svg" "${summaries[@]}"
echo "figure: $out/figure.svg"
