#!/usr/bin/env bash
# Every example file of the peers (xgrow's .tiles, rgrow's .yaml), and the
# files beside this script (files/: double tiles in both formats), read by
# brickweave-sim and by the peer whose file it is, each growing it in the
# abstract model at temperature 2 on the file's own board from the file's own
# seeds: the two boards must hold the same tile in every cell (filled in
# either), or brickweave-sim must refuse the file with the message below that
# names what it lacks. Where brickweave-sim finds competing attachments the
# tile set is not directed and both boards depend on the order of events:
# they are compared and shown, but only the seeds' cells must agree. Prints
# one line per file: file, peer, cells compared, cells equal (or the refusal).
# Usage: imports.sh BIN_DIR BUILD_DIR SOURCE_DIR
set -euo pipefail

bin_dir=$1
build_dir=$2
source_dir=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/find.sh" "$build_dir"

# The example files sit beside the peers' sources.
peers_src=${PEERS_SRC:-}
for folder in "$source_dir/../shared/peers" "$source_dir/../../shared/peers" /work/shared/peers; do
  if [ -z "$peers_src" ] && [ -d "$folder/xgrow/examples" ]; then peers_src=$folder; fi
done
if [ -z "$peers_src" ] || [ ! -d "$peers_src/rgrow/examples" ]; then
  echo "peer tests skipped: the peers' example files are not here (set PEERS_SRC)"
  if [ "${BRICKWEAVE_REQUIRE_PEERS:-0}" = 1 ]; then exit 1; fi
  exit 77
fi

work=$(mktemp -d)
trap '[ -n "$xgrow_pid" ] && kill "$xgrow_pid" 2>/dev/null; rm -rf "$work"' EXIT

# The files refused, and what their message must say: the feature missing.
declare -A refused=(
  [AB.tiles]="strengths between whole numbers are not grown here"
  [ABdiff.tiles]="strengths between whole numbers are not grown here"
  [BarishSeed.tiles]="strengths between whole numbers are not grown here"
  [zig-zag-3w.tiles]="holds no tiles"
  [test-runs-full.yaml]="edges wrap around"
  [tube.yaml]="edges wrap around"
)

# Compares brickweave-sim's board (first line "# ROWS COLS X0 Y0"; board row
# r, column c is our (c, -r)) with the peer's, rows from the north: xgrow's
# arrayfile (the board after two rows of statistics, rows ended by "; ...")
# or rgrow-grow's rows. Every cell filled in either counts. With SEEDS
# ("row,col ..."), prints "compared equal seeds_equal seeds".
compare_boards() {
  local ours=$1 peer=$2 kind=$3 seeds=$4
  awk -v kind="$kind" -v seeds="$seeds" '
    FNR == NR {
      if (FNR == 1) { x0 = $4; y0 = $5; next }
      for (c = 1; c <= NF; ++c) if ($c != 0) ours[(y0 - (FNR - 2)) * -1 "," (x0 + c - 1)] = $c
      next
    }
    kind == "rgrow" { for (c = 1; c <= NF; ++c) if ($c != 0) theirs[(FNR - 1) "," (c - 1)] = $c; next }
    {
      # xgrow: the board is the third bracket after "flake{1}".
      text = text $0 "\n"
    }
    END {
      if (kind == "xgrow" && text != "") {
        at = index(text, "flake{1}")
        rest = substr(text, at)
        for (k = 0; k < 3; ++k) { rest = substr(rest, index(rest, "[") + 1) }
        rest = substr(rest, 1, index(rest, "]") - 1)
        n = split(rest, rows, ";")
        r = 0
        for (i = 1; i <= n; ++i) {
          gsub(/\.\.\./, "", rows[i])
          m = split(rows[i], cells, " ")
          if (m == 0) continue
          for (c = 1; c <= m; ++c) if (cells[c] != 0) theirs[r "," (c - 1)] = cells[c]
          ++r
        }
      }
      compared = 0; equal = 0
      for (key in ours) { ++compared; if (theirs[key] == ours[key]) ++equal }
      for (key in theirs) if (!(key in ours)) ++compared
      s = split(seeds, places, " "); seedsEqual = 0
      for (i = 1; i <= s; ++i) if ((places[i] in ours) && theirs[places[i]] == ours[places[i]]) ++seedsEqual
      print compared, equal, seedsEqual, s
    }' "$ours" "$peer"
}

# An rgrow file with its model made the abstract one, so that rgrow-grow
# grows what brickweave-sim grows: every "model:" line becomes aTAM, and a
# file without one gets it at the top level.
atam_copy() {
  local file=$1 copy=$2
  sed -E 's/^( *)model: *[A-Za-z]+ *$/\1model: aTAM/' "$file" >"$copy"
  grep -Eq '^ *model:' "$copy" || printf '\nmodel: aTAM\n' >>"$copy"
}

# A file with double tiles written back by brickweave-sim in its own peer's
# format and grown there: the pairs stay double, so the peer's board holds
# what brickweave-sim grew from the file in every cell. Prints a line like
# board_check's.
export_check() {
  local file=$1 out=$2/export peer=$3 name row column x y r c kind
  name=$(basename "$file")
  mkdir "$out"
  printf 'machine\n' >"$out/none.csv"
  kind=-xgrow
  [ "$peer" = rgrow ] && kind=-rgrow
  "$bin_dir/brickweave-sim" -tiles "$file" -values 1 -threads 1 -board "$out/ours.txt" \
    "$kind" "$out/t.$peer" >"$out/sim.txt" 2>&1 || true
  if [ ! -f "$out/t.$peer" ]; then
    echo "$name $peer: no export"
    cat "$out/sim.txt"
    return 1
  fi
  if [ "$peer" = xgrow ]; then
    read -r row column < <(sed -n "s/^% brickweave-sim's (x, y) is row \(-*[0-9]*\) - y, column \(-*[0-9]*\) + x\.$/\1 \2/p" \
      "$out/t.xgrow")
    if ! xgrow_until_full "$out/t.xgrow" "$out/peer.txt" >/dev/null; then
      echo "$name xgrow: xgrow did not come to a stop on the export"
      return 1
    fi
  else
    # brickweave-sim's (x, y) of the first seed, and its row and column in
    # the export.
    read -r x y < <(sed -n 's/.* tile types, seed .* at (\(-*[0-9]*\), \(-*[0-9]*\)).*/\1 \2/p' \
      "$out/sim.txt" | head -1)
    read -r r c < <(sed -n 's/^  "seed": \[*\[\(-*[0-9]*\),\(-*[0-9]*\),.*/\1 \2/p' "$out/t.rgrow")
    row=$((r + y))
    column=$((c - x))
    if ! timeout 120 "$RGROW_GROW" "$out/t.rgrow" "$out/peer.txt" >"$out/rgrow.log" 2>&1; then
      echo "$name rgrow: rgrow-grow failed on the export"
      cat "$out/rgrow.log"
      return 1
    fi
  fi
  local line status=0
  line=$("$build_dir/tests/board_check" "$out/ours.txt" "$out/peer.txt" "$peer" "$row" "$column" \
    "$out/t.$peer" none "$out/none.csv") || status=$?
  echo "$name $peer, written back and grown there: $line"
  return "$status"
}

failed=0
for file in "$peers_src"/xgrow/examples/*.tiles "$peers_src"/rgrow/examples/*.yaml \
  "$here"/files/*.tiles "$here"/files/*.yaml; do
  name=$(basename "$file")
  case_dir=$work/$name
  mkdir "$case_dir"
  peer=xgrow
  [[ "$name" == *.yaml ]] && peer=rgrow
  status=0
  "$bin_dir/brickweave-sim" -tiles "$file" -values 1 -threads 1 -board "$case_dir/ours.txt" \
    >"$case_dir/sim.txt" 2>&1 || status=$?
  if [ -n "${refused[$name]:-}" ]; then
    if [ -f "$case_dir/ours.txt" ] || ! grep -q "^Error: .*${refused[$name]}" "$case_dir/sim.txt"; then
      echo "$name $peer: not refused with '${refused[$name]}' (status $status)"
      cat "$case_dir/sim.txt"
      failed=1
    else
      echo "$name $peer: refused: $(grep '^Error:' "$case_dir/sim.txt" | head -1 | sed 's/^Error:  [^ ]*: //')"
    fi
    continue
  fi
  if [ ! -f "$case_dir/ours.txt" ]; then
    echo "$name $peer: brickweave-sim grew nothing (status $status)"
    cat "$case_dir/sim.txt"
    failed=1
    continue
  fi
  # The seeds' cells, from the report's line "seed NAME at (x, y)" (the
  # first seed; the others are checked with the board).
  seeds=$(sed -n 's/.* tile types, seed .* at (\(-*[0-9]*\), \(-*[0-9]*\))\( and .*\)\{0,1\}$/\2 \1/p' \
    "$case_dir/sim.txt" |
    awk '{print -$1 "," $2}' | head -1)
  # Competing attachments and mismatches: sites where the order of events
  # decides what attaches.
  competing=$(sed -n 's/.*; \([0-9,]*\) competing attachments\{0,1\}; \([0-9,]*\) mismatch.*/\1 \2/p' \
    "$case_dir/sim.txt" | tr -d , | head -1 | awk '{print $1 + $2}')
  ours_tiles=$(tail -n +2 "$case_dir/ours.txt" | tr ' ' '\n' | grep -cv '^0$' || true)
  if [ "$peer" = xgrow ]; then
    # 'testing' makes xgrow test the tiles instead of growing them; its
    # growth is that of the file without it.
    grep -v '^testing' "$file" >"$case_dir/$name"
    if ! size=$(xgrow_until_full "$case_dir/$name" "$case_dir/peer.txt"); then
      echo "$name xgrow: xgrow did not come to a stop"
      failed=1
      continue
    fi
    if [ "$size" = 1 ]; then
      # xgrow grows nothing beyond its seed and writes no board then.
      result="$ours_tiles $(( ours_tiles == 1 ? 1 : 0 )) 1 1"
    else
      result=$(compare_boards "$case_dir/ours.txt" "$case_dir/peer.txt" xgrow "$seeds")
    fi
  else
    atam_copy "$file" "$case_dir/atam.yaml"
    if ! timeout 120 "$RGROW_GROW" "$case_dir/atam.yaml" "$case_dir/peer.txt" >"$case_dir/rgrow.log" 2>&1; then
      echo "$name rgrow: rgrow-grow failed"
      cat "$case_dir/rgrow.log"
      failed=1
      continue
    fi
    result=$(compare_boards "$case_dir/ours.txt" "$case_dir/peer.txt" rgrow "$seeds")
  fi
  read -r compared equal seeds_equal seed_count <<<"$result"
  if [ "${competing:-0}" != 0 ]; then
    echo "$name $peer: cells compared $compared, equal $equal; not directed ($competing competing attachments and mismatches): the boards depend on the order of events; seeds equal $seeds_equal of $seed_count"
    [ "$seeds_equal" = "$seed_count" ] || failed=1
  else
    echo "$name $peer: cells compared $compared, equal $equal"
    [ "$compared" = "$equal" ] && [ "$compared" -gt 0 ] || failed=1
  fi
  if grep -Eq '^ *v?doubletile *=|doubletiles|shape: *[HVhv] *$' "$file"; then
    export_check "$file" "$case_dir" "$peer" || failed=1
  fi
done
exit "$failed"
