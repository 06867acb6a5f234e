#!/usr/bin/env bash
# Every machine in examples/: generated in each of the three layouts, written
# to files and grown by brickweave-sim, and built in memory by brickweave-sim
# -tm alone. A correct machine must agree on all of 0 to 63 in every layout;
# a machine whose first lines say "faulty on purpose" must be reported with
# status 1 and a note on the first value that goes wrong.
set -euo pipefail

bin_dir=$1
examples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
fail() {
  echo "$1"
  failed=1
}

for machine in "$examples"/*.tm; do
  name=$(basename "$machine" .tm)
  expected=0
  limit=3000000
  if head -5 "$machine" | grep -q "faulty on purpose"; then
    expected=1
    limit=200000
  fi
  check() {  # label, output file, status
    local label=$1 out=$2 status=$3
    if [ "$status" != "$expected" ]; then
      fail "$name ($label): exit status $status, expected $expected"
      cat "$out"
    elif [ "$expected" = 0 ]; then
      local agreeing
      agreeing=$(grep -c ": 64 of 64 values agree; " "$out" || true)
      [ "$agreeing" = "$4" ] || fail "$name ($label): $agreeing tile sets agree on 64 of 64, expected $4"
    else
      grep -q "^n = [0-9]*: the machine " "$out" || fail "$name ($label): no note on the first fault"
    fi
  }

  status=0
  "$bin_dir/brickweave-sim" -tm "$machine" -max-tiles "$limit" >"$work/all.txt" || status=$?
  check "three layouts in memory" "$work/all.txt" "$status" 3

  for flag in "" -norotate -quadopt; do
    "$bin_dir/brickweave" -tm "$machine" -out "$work/tiles.txt" -seed "$work/seed.txt" $flag \
      >/dev/null
    status=0
    "$bin_dir/brickweave-sim" -tiles "$work/tiles.txt" -seed "$work/seed.txt" -tm "$machine" \
      -max-tiles "$limit" >"$work/files.txt" || status=$?
    check "files ${flag:-rotated}" "$work/files.txt" "$status" 1
  done
done
exit "$failed"
