#!/usr/bin/env bash
# The kinetic engine against the real xgrow and rgrow, on two of xgrow's
# example sets and on odd.tm's export (its T= line dropped, so that xgrow
# runs its kinetic model), each at two parameter points. Per case, over many
# independent trials on both sides: the size at a fixed simulated time, the
# growth rate (tiles added per simulated second), the mismatches per tile
# and the events (a refused detachment counts two, as in xgrow), against
# xgrow by Welch's t and Kolmogorov-Smirnov at the 0.1 % level; and the size
# after a fixed number of events against rgrow, whose clock does not move on
# a refused detachment. Prints one line per statistic; fails on any.
# Usage: kinetic.sh BIN_DIR BUILD_DIR EXAMPLES KINETIC_TRIALS [TRIALS]
set -euo pipefail

bin_dir=$1
build_dir=$2
examples=$3
trials_tool=$4
trials=${5:-200}  # per case; odd.tm's cases take half
here=$(cd "$(dirname "$0")" && pwd)
source "$here/find.sh" "$build_dir"
xgrow_examples=${BRICKWEAVE_XGROW_EXAMPLES:-$(cd "$here/../../.." && pwd)/shared/peers/xgrow/examples}
[ -d "$xgrow_examples" ] || xgrow_examples=/work/shared/peers/xgrow/examples
if [ ! -d "$xgrow_examples" ]; then
  echo "peer tests skipped: xgrow's examples not found (set BRICKWEAVE_XGROW_EXAMPLES)"
  [ "${BRICKWEAVE_REQUIRE_PEERS:-0}" = 1 ] && exit 1
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
jobs=2

"$bin_dir/brickweave-sim" -tm "$examples/odd.tm" -layout norotate -values 8 \
  -xgrow "$work/odd-t2.tiles" -quiet >/dev/null 2>&1
grep -v '^T=' "$work/odd-t2.tiles" >"$work/odd.tiles"

# xgrow_trials FILE TRIALS TIME ARGS...: one datafile line per trial, seeds 1..TRIALS.
xgrow_trials() {
  local file=$1 n=$2 time=$3 out=$4
  shift 4
  rm -f "$out"
  seq 1 "$n" | xargs -P "$jobs" -I{} sh -c \
    "\"$XGROW\" \"$file\" -nw tmax=$time rand={} datafile=\"$out.{}\" $* >/dev/null 2>&1"
  cat "$out".* >"$out"
}

# Columns: 1 tiles, 2 events, 3 time, 4 mismatches; and derived: 5 growth rate,
# 6 mismatches per tile.
derive() { awk '{ printf "%s %s %s %s %.9g %.9g\n", $1, $2, $3, $4, ($1 - 1) / $3, $4 / $1 }' "$1"; }

failed=0
compare() {
  "$trials_tool" compare "$1" "$2" "$3" "$4" || failed=1
}

# run_case NAME FILE TRIALS TIME EVENTS ARGS...
run_case() {
  local name=$1 file=$2 trials=$3 time=$4 events=$5
  shift 5
  local dir=$work/$name
  mkdir -p "$dir"
  "$trials_tool" run "$file" "$trials" 20261225 time="$time" xgrow-time threads="$jobs" "$@" | derive /dev/stdin >"$dir/ours.txt"
  xgrow_trials "$file" "$trials" "$time" "$dir/xgrow.raw" "$@"
  # xgrow's datafile: Gmc Gse k time tiles mismatches events ...
  awk '{ print $5, $7, $4, $6 }' "$dir/xgrow.raw" | derive /dev/stdin >"$dir/xgrow.txt"
  compare "$dir/ours.txt" "$dir/xgrow.txt" 1 "$name size at t=$time vs xgrow"
  compare "$dir/ours.txt" "$dir/xgrow.txt" 5 "$name growth rate vs xgrow"
  compare "$dir/ours.txt" "$dir/xgrow.txt" 6 "$name mismatches/tile vs xgrow"
  compare "$dir/ours.txt" "$dir/xgrow.txt" 2 "$name events by t=$time vs xgrow"

  # rgrow at a fixed number of events, on the same system in its kTAM YAML.
  local yaml=$dir/system.yaml
  "$trials_tool" rgrow "$file" "$yaml"
  # rgrow refuses a seed within two cells of its board's edge, as sierpinski's
  # corner seed is; a board twice as large holds the same flakes, which
  # stay far from xgrow's edge in these runs.
  sed -i 's/^size: \([0-9]*\)$/echo "size: $((\1 * 2))"/e' "$yaml"
  for arg in "$@"; do
    case $arg in
      Gse=*) sed -i "s/^gse: .*/gse: ${arg#Gse=}/" "$yaml" ;;
      Gmc=*) sed -i "s/^gmc: .*/gmc: ${arg#Gmc=}/" "$yaml" ;;
      fission) sed -i "s/^fission: .*/fission: keep-seeded/" "$yaml" ;;
    esac
  done
  seq 1 "$trials" | xargs -P "$jobs" -I{} sh -c \
    "EVENTS=$events \"$RGROW_GROW\" \"$yaml\" 2>&1 | sed -n 's/^outcome:.*; tiles: \([0-9]*\); events: \([0-9]*\);.*/\1 \2/p' >\"$dir/rgrow.{}\""
  cat "$dir"/rgrow.* | awk '{ print $1 }' >"$dir/rgrow.txt"
  "$trials_tool" run "$file" "$trials" 20261226 events="$events" threads="$jobs" "$@" >"$dir/ours-events.txt"
  compare "$dir/ours-events.txt" "$dir/rgrow.txt" 1 "$name size at $events events vs rgrow"
}

run_case sierpinski "$xgrow_examples/sierpinski.tiles" "$trials" 2000 10000
run_case sierpinski-gse8.6 "$xgrow_examples/sierpinski.tiles" "$trials" 2000 10000 Gse=8.6 Gmc=16
run_case barcode "$xgrow_examples/barcode.tiles" "$trials" 50 5000
run_case sierpinski-fission "$xgrow_examples/sierpinski.tiles" "$trials" 25 20000 Gse=6 Gmc=11.5 fission
run_case odd "$work/odd.tiles" $((trials / 2)) 20000 20000
run_case odd-gse9 "$work/odd.tiles" $((trials / 2)) 1500 20000 Gse=9 Gmc=17

exit "$failed"
