#!/usr/bin/env bash
# How often odd.tm's tile set computes right in the kinetic model: 16 values
# in the rotated layout, TRIALS trials (default 100) at Gse 8 to 12 with
# Gmc = 2 Gse - 1, each trial stopping when every result is read or at the
# default tile limit (twice the abstract assembly's tiles). Prints one line
# per point: right, wrong and not-reached fractions with their Wilson
# intervals, and the wall time the point took, from the run's JSON summary;
# with PLOT, also writes the sweep's figure there (-plot).
# Usage: bench/kinetic_sweep.sh [BUILD_DIR] [TRIALS] [THREADS] [PLOT]
set -euo pipefail
build=${1:-build}
trials=${2:-100}
threads=${3:-0}
plot=${4:-}
here=$(cd "$(dirname "$0")/.." && pwd)
sim=$build/src/driver/brickweave-sim
[ -x "$sim" ] || sim=$build/brickweave-sim
json=$(mktemp)
trap 'rm -f "$json"' EXIT
thread_args=()
[ "$threads" != 0 ] && thread_args=(-threads "$threads")
[ -n "$plot" ] && thread_args+=(-plot "$plot")
status=0
"$sim" -tm "$here/examples/odd.tm" -layout rotated -values 16 -kinetic -gse 8:12:1 -gmc 2gse-1 \
  -trials "$trials" -rng-seed 1 "${thread_args[@]}" -quiet -json "$json" || status=$?
# Status 1 or 3 says that some reading was wrong or not reached: the figures.
[ "$status" -le 1 ] || [ "$status" = 3 ] || exit "$status"
python3 - "$json" <<'PY'
import json, sys
summary = json.load(open(sys.argv[1]))
print("Gse  Gmc  trials  right [95%]           wrong [95%]           not reached [95%]     wall s")
for point in summary["tile_sets"][0]["sweep"]:
    p = point["params"]
    cells = "  ".join("%.3f [%.3f, %.3f]" % (point[k]["value"], point[k]["low"], point[k]["high"])
                      for k in ("right", "wrong", "not_reached"))
    print("%-4g %-4g %6d  %s  %7.1f" % (p["gse"], p["gmc"], point["trials"], cells,
                                        point["wall_seconds"]))
PY
