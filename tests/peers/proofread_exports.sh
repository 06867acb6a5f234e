#!/usr/bin/env bash
# The proofread tile sets of two example machines, in each layout and kind
# of block, exported by brickweave-sim to xgrow's and rgrow's files and grown
# by the real peers at temperature 2: each peer's board must hold the same
# sub-tile in every cell that brickweave-sim grew (its results are read from
# the blocks, so the peers' boards are compared cell by cell only). Prints
# one line per case and peer.
# Usage: proofread_exports.sh BIN_DIR BUILD_DIR EXAMPLES [VALUES]
set -euo pipefail

bin_dir=$1
build_dir=$2
examples=$3
values=${4:-4}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/find.sh" "$build_dir"
work=$(mktemp -d)
trap '[ -n "$xgrow_pid" ] && kill "$xgrow_pid" 2>/dev/null; rm -rf "$work"' EXIT

failed=0
for name in odd powers_of_two; do
  for layout in rotated norotate quadopt; do
    for variant in 2 3 snaked; do
      case_dir=$work/$name-$layout-$variant
      mkdir "$case_dir"
      if ! "$bin_dir/brickweave-sim" -tm "$examples/$name.tm" -layout "$layout" \
        -values "$values" -proofread "$variant" -xgrow "$case_dir/t.tiles" \
        -rgrow "$case_dir/t.json" -board "$case_dir/ours.txt" -csv "$case_dir/t.csv" \
        -quiet >"$case_dir/sim.txt" 2>&1; then
        echo "$name $layout $variant: the proofread growth failed"
        cat "$case_dir/sim.txt"
        failed=1
        continue
      fi
      read -r row column < <(sed -n "s/^% brickweave-sim's (x, y) is row \([0-9]*\) - y, column \([0-9]*\) + x\.$/\1 \2/p" "$case_dir/t.tiles")
      if xgrow_until_full "$case_dir/t.tiles" "$case_dir/xgrow.txt" >/dev/null; then
        line=$("$build_dir/tests/board_check" "$case_dir/ours.txt" "$case_dir/xgrow.txt" xgrow \
          "$row" "$column" "$case_dir/t.tiles" none "$case_dir/t.csv") || failed=1
        echo "$name $layout $variant xgrow: $line"
      else
        failed=1
      fi
      if timeout 120 "$RGROW_GROW" "$case_dir/t.json" "$case_dir/rgrow.txt" >"$case_dir/rgrow.log" 2>&1; then
        line=$("$build_dir/tests/board_check" "$case_dir/ours.txt" "$case_dir/rgrow.txt" rgrow \
          "$row" "$column" "$case_dir/t.tiles" none "$case_dir/t.csv") || failed=1
        echo "$name $layout $variant rgrow: $line"
      else
        echo "$name $layout $variant rgrow: rgrow-grow failed"
        cat "$case_dir/rgrow.log"
        failed=1
      fi
    done
  done
done
exit "$failed"
