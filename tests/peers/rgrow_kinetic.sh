#!/usr/bin/env bash
# rgrow's own kinetic files grown by the real rgrow and by brickweave-sim
# -kinetic, each reading the file's own seed, Gse, Gmc, alpha,
# stoichiometries and fission: rgrow's sierpinski example as it is (fission
# keep-seeded) and with no fission at another Gse, and a small ribbon with
# fractional strengths, joined glues and stoichiometries. Per case, the size
# after a fixed number of events over many independent trials on both sides
# (rgrow's clock does not move on a refused detachment, so events, not
# time), by Welch's t and Kolmogorov-Smirnov at the 0.1 % level. One line per
# case; fails on any.
# Usage: rgrow_kinetic.sh BIN_DIR BUILD_DIR KINETIC_TRIALS [TRIALS]
set -euo pipefail

bin_dir=$1
build_dir=$2
trials_tool=$3
trials=${4:-200}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/find.sh" "$build_dir"
rgrow_examples=${BRICKWEAVE_RGROW_EXAMPLES:-$(cd "$here/../../.." && pwd)/shared/peers/rgrow/examples}
[ -d "$rgrow_examples" ] || rgrow_examples=/work/shared/peers/rgrow/examples
if [ ! -d "$rgrow_examples" ]; then
  echo "peer tests skipped: rgrow's examples not found (set BRICKWEAVE_RGROW_EXAMPLES)"
  [ "${BRICKWEAVE_REQUIRE_PEERS:-0}" = 1 ] && exit 1
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
jobs=2

cp "$rgrow_examples/sierpinski.yaml" "$work/sierpinski.yaml"
sed -e "s/fission: 'keep-seeded'/fission: no-fission/" -e 's/Gse: 8.1/Gse: 8.6/' \
  "$work/sierpinski.yaml" >"$work/sierpinski-no-fission.yaml"
grep -q 'fission: no-fission' "$work/sierpinski-no-fission.yaml"
cp "$here/rgrow_kinetic.yaml" "$work/ribbon.yaml"

failed=0
# run_case NAME FILE EVENTS
run_case() {
  local name=$1 file=$2 events=$3
  local dir=$work/$name
  mkdir -p "$dir"
  seq 1 "$trials" | xargs -P "$jobs" -I{} sh -c \
    "EVENTS=$events \"$RGROW_GROW\" \"$file\" 2>&1 | sed -n 's/^outcome:.*; tiles: \([0-9]*\); events.*/\1/p' >\"$dir/rgrow.{}\""
  cat "$dir"/rgrow.* >"$dir/rgrow.txt"
  # Each trial's tiles from the JSON summary's per_trial list (the whole
  # numbers; the mean over trials has a fraction).
  "$bin_dir/brickweave-sim" -tiles "$file" -kinetic -until-events "$events" -trials "$trials" \
    -threads "$jobs" -rng-seed 20261227 -json "$dir/ours.json" -quiet >/dev/null 2>&1
  grep -o '"tiles": [0-9]*,' "$dir/ours.json" | tr -dc '0-9\n' >"$dir/ours.txt"
  "$trials_tool" compare "$dir/ours.txt" "$dir/rgrow.txt" 1 "$name size at $events events vs rgrow" ||
    failed=1
}

run_case sierpinski "$work/sierpinski.yaml" 10000
run_case sierpinski-no-fission "$work/sierpinski-no-fission.yaml" 10000
run_case ribbon "$work/ribbon.yaml" 3000

exit "$failed"
