#!/usr/bin/env bash
# Every machine in examples/, in each layout, exported by brickweave-sim to
# xgrow's and rgrow's files and grown by the real peers at the files' own
# temperature: each peer's board must hold the same tile in every cell that
# brickweave-sim grew, and every value read from the peer's board must be the
# machine's answer. Prints one line per case and peer.
# Usage: exports.sh BIN_DIR BUILD_DIR EXAMPLES [VALUES]
set -euo pipefail

bin_dir=$1
build_dir=$2
examples=$3
values=${4:-16}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/find.sh" "$build_dir"
work=$(mktemp -d)
trap '[ -n "$xgrow_pid" ] && kill "$xgrow_pid" 2>/dev/null; rm -rf "$work"' EXIT

failed=0
for machine in "$examples"/*.tm; do
  name=$(basename "$machine" .tm)
  limit=3000000
  head -5 "$machine" | grep -q "faulty on purpose" && limit=100000
  for layout in rotated norotate quadopt; do
    case_dir=$work/$name-$layout
    mkdir "$case_dir"
    status=0
    "$bin_dir/brickweave-sim" -tm "$machine" -layout "$layout" -values "$values" \
      -max-tiles "$limit" -xgrow "$case_dir/t.tiles" -rgrow "$case_dir/t.json" \
      -board "$case_dir/ours.txt" -csv "$case_dir/t.csv" -quiet >"$case_dir/sim.txt" 2>&1 ||
      status=$?
    read -r row column < <(sed -n "s/^% brickweave-sim's (x, y) is row \([0-9]*\) - y, column \([0-9]*\) + x\.$/\1 \2/p" "$case_dir/t.tiles")
    if [ -z "${row:-}" ]; then
      echo "$name $layout: no export (status $status)"
      cat "$case_dir/sim.txt"
      failed=1
      continue
    fi
    # A machine that is faulty on purpose stalls or runs on; its board is
    # compared, but not the values behind the fault.
    read_layout=$layout
    [ "$status" = 0 ] || read_layout=none

    if xgrow_until_full "$case_dir/t.tiles" "$case_dir/xgrow.txt" >/dev/null; then
      line=$("$build_dir/tests/board_check" "$case_dir/ours.txt" "$case_dir/xgrow.txt" xgrow \
        "$row" "$column" "$case_dir/t.tiles" "$read_layout" "$case_dir/t.csv") || failed=1
      echo "$name $layout xgrow: $line"
    else
      failed=1
    fi
    if timeout 120 "$RGROW_GROW" "$case_dir/t.json" "$case_dir/rgrow.txt" >"$case_dir/rgrow.log" 2>&1; then
      line=$("$build_dir/tests/board_check" "$case_dir/ours.txt" "$case_dir/rgrow.txt" rgrow \
        "$row" "$column" "$case_dir/t.tiles" "$read_layout" "$case_dir/t.csv") || failed=1
      echo "$name $layout rgrow: $line"
    else
      echo "$name $layout rgrow: rgrow-grow failed"
      cat "$case_dir/rgrow.log"
      failed=1
    fi
  done
done
exit "$failed"
