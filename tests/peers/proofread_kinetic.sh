#!/usr/bin/env bash
# odd.tm's tile set in the rotated layout, plain and in 2x2, 3x3 and snaked
# 2x2 blocks, grown in the kinetic model by brickweave-sim -kinetic and by
# the real xgrow from its export (its T= line dropped), at the same Gse and
# Gmc, TRIALS trials a side. xgrow's trial i draws from rand=i and stops at
# twice the median simulated time of our trials, or at our default tile
# limit (twice the abstract assembly's tiles), whichever comes first; xgrow
# takes tens of microseconds an event, ours a fraction of one, and the
# slowest of our trials take several times the others' time, so growing
# every xgrow trial as long as those would cost most of the run. Its final board is
# read at the sites where -kinetic reads the results (xgrow_readings). Prints
# a table: variant, Gse, Gmc, trials, then right, wrong and not reached in
# xgrow and in ours, with 95 % Wilson intervals over the effective readings.
#
# Fails when, for a variant, xgrow's and our right or wrong fractions differ
# by more than 3.29 standard errors of their difference (the 0.1 % level,
# each error taken from its interval's side that faces the other value):
# both grow the same kTAM, so they must agree, and a block that an export
# spoils (a strength, a join, a seed place) stalls or errs in xgrow and
# shows up as a difference; and when xgrow's
# 2x2 blocks are wrong more often than the plain set at that level, the
# improvement that the blocks are made for. Not reached is printed, not
# compared: our trial stops once its results have stayed the hold time,
# xgrow's at a fixed time, so a result on its way counts differently; and a
# variant of which ours has more than 0.1 not reached (trials that met the
# tile limit, grown astray, before their results stayed the hold time) is
# not compared at all, since xgrow's last board shows a tile at many of
# those sites.
# Usage: proofread_kinetic.sh BIN_DIR BUILD_DIR EXAMPLES XGROW_READINGS
#          [TRIALS] [VALUES] [GSE] [DELTA] [JOBS] [VARIANTS]
# VARIANTS is a list of plain, 2, 3 and snaked (default all four).
set -euo pipefail

bin_dir=$1
build_dir=$2
examples=$3
readings=$4
trials=${5:-40}
values=${6:-4}
gse=${7:-10}
delta=${8:-1}
jobs=${9:-2}
variants=${10:-plain 2 3 snaked}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/find.sh" "$build_dir"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gmc=$(awk -v g="$gse" -v d="$delta" 'BEGIN { print 2 * g - d }')
sim=$bin_dir/brickweave-sim

# Fields of a fractions line: right R LOW HIGH wrong W LOW HIGH not_reached N LOW HIGH ...
fraction() { awk -v f="$2" '{ for (i = 1; i < NF; ++i) if ($i == f) printf "%.3f [%.3f, %.3f]", $(i + 1), $(i + 2), $(i + 3) }' <<<"$1"; }
# differs A B FIELD SIDE: status 0 when the FIELD fractions (right or wrong)
# of lines A and B differ beyond 3.29 standard errors (one-sided, A above B,
# when SIDE is "above").
differs() {
  awk -v a="$1" -v b="$2" -v f="$3" -v side="$4" 'BEGIN {
    nx = split(a, x); ny = split(b, y)
    for (i = 1; i <= nx; ++i) if (x[i] == f) { p = x[i + 1]; pl = x[i + 2]; ph = x[i + 3] }
    for (i = 1; i <= ny; ++i) if (y[i] == f) { q = y[i + 1]; ql = y[i + 2]; qh = y[i + 3] }
    if (side == "above" && p <= q) exit 1
    ha = p > q ? p - pl : ph - p
    hb = p > q ? qh - q : q - ql
    se = sqrt(ha * ha + hb * hb) / 1.959964
    d = p > q ? p - q : q - p
    exit !(d > 3.290527 * se && d > 0)
  }'
}

failed=0
printf '%-10s %5s %5s %6s  %-22s %-22s %-22s  %-22s %-22s %-22s %s\n' variant Gse Gmc trials \
  "xgrow right" "xgrow wrong" "xgrow not reached" "ours right" "ours wrong" "ours not reached" \
  "wall (xgrow, ours)"
declare -A xgrow_line
for variant in $variants; do
  dir=$work/$variant
  mkdir "$dir"
  blocks=()
  k=1
  if [ "$variant" != plain ]; then
    blocks=(-proofread "$variant")
    k=${variant/snaked/2}
  fi
  if ! "$sim" -tm "$examples/odd.tm" -layout rotated -values "$values" "${blocks[@]}" \
    -xgrow "$dir/t2.tiles" -board "$dir/ours.txt" -csv "$dir/t.csv" -quiet >"$dir/abstract.txt" 2>&1; then
    echo "$variant: the abstract growth failed"
    cat "$dir/abstract.txt"
    failed=1
    continue
  fi
  grep -v '^T=' "$dir/t2.tiles" >"$dir/t.tiles"
  status=0
  start=$(date +%s)
  "$sim" -tm "$examples/odd.tm" -layout rotated -values "$values" "${blocks[@]}" -kinetic \
    -gse "$gse" -gmc "$gmc" -trials "$trials" -rng-seed 1 -threads "$jobs" -json "$dir/ours.json" \
    -quiet >"$dir/kinetic.txt" 2>&1 || status=$?
  # 1 and 3 say that some reading was wrong or not reached.
  if [ "$status" != 0 ] && [ "$status" != 1 ] && [ "$status" != 3 ]; then
    echo "$variant: the kinetic run failed"
    cat "$dir/kinetic.txt"
    failed=1
    continue
  fi
  ours_wall=$(($(date +%s) - start))
  ours=$("$readings" ours "$dir/ours.json")
  tmax=$(awk '{ for (i = 1; i < NF; ++i) if ($i == "stop_time") print $(i + 1) }' <<<"$ours")
  smax=$("$readings" limit "$dir/ours.txt" "$dir/t.tiles")
  start=$(date +%s)
  seq 1 "$trials" | xargs -P "$jobs" -I{} sh -c \
    "\"$XGROW\" \"$dir/t.tiles\" -nw Gse=$gse Gmc=$gmc rand={} tmax=$tmax smax=$smax arrayfile=\"$dir/board.{}\" >/dev/null 2>&1"
  xgrow_wall=$(($(date +%s) - start))
  xgrow=$("$readings" read "$dir/ours.txt" "$dir/t.tiles" rotated "$k" "$dir/t.csv" "$dir"/board.*)
  xgrow_line[$variant]=$xgrow
  printf '%-10s %5s %5s %6s  %-22s %-22s %-22s  %-22s %-22s %-22s %s\n' "$variant" "$gse" "$gmc" "$trials" \
    "$(fraction "$xgrow" right)" "$(fraction "$xgrow" wrong)" "$(fraction "$xgrow" not_reached)" \
    "$(fraction "$ours" right)" "$(fraction "$ours" wrong)" "$(fraction "$ours" not_reached)" \
    "${xgrow_wall} s, ${ours_wall} s"
  # Where many of our trials met the tile limit (a flake grown astray) before
  # their results had stayed the hold time, ours count as not reached what
  # xgrow's last board shows: the split of the rest is not comparable.
  if awk '{ for (i = 1; i < NF; ++i) if ($i == "not_reached") exit !($(i + 1) > 0.1) }' <<<"$ours"; then
    echo "$variant: not compared, ours not reached above 0.1 (trials stopped at the tile limit)"
  else
    for field in right wrong; do
      if differs "$xgrow" "$ours" "$field" both; then
        echo "$variant: xgrow's $field fraction and ours differ beyond their intervals"
        failed=1
      fi
    done
  fi
done
if [ -n "${xgrow_line[2]:-}" ] && [ -n "${xgrow_line[plain]:-}" ] &&
  differs "${xgrow_line[2]}" "${xgrow_line[plain]}" wrong above; then
  echo "xgrow: 2x2 blocks are wrong more often than the plain set"
  failed=1
fi
exit "$failed"
