#!/usr/bin/env bash
# Every machine in examples/, in every layout, grown proofread in blocks of
# 2 x 2, 3 x 3 and snaked 2 x 2 at 64 values: every block must decode to the
# plain tile at its site, and the values must come out as the plain tile
# set's (64 of 64 for a correct machine). With --table, prints the block
# check of each as a Markdown table: machine, layout, blocks, values right.
# Usage: tests/proofread_examples.sh BIN_DIR EXAMPLES_DIR [--table]
set -euo pipefail

bin_dir=$1
examples=$2
table=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
fail() {
  echo "$1"
  failed=1
}

[ "$table" = --table ] &&
  echo "| machine | layout | K | blocks | blocks decoded | values right |" &&
  echo "|---|---|---|---:|---:|---|"
for machine in "$examples"/*.tm; do
  name=$(basename "$machine" .tm)
  # A machine faulty on purpose stalls or never halts: a smaller limit
  # shows it as well.
  limit=3000000
  head -5 "$machine" | grep -q "faulty on purpose" && limit=200000
  "$bin_dir/brickweave-sim" -tm "$machine" -quiet -max-tiles "$limit" >"$work/plain.txt" || true
  for variant in 2 3 snaked; do
    "$bin_dir/brickweave-sim" -tm "$machine" -quiet -max-tiles "$limit" -proofread "$variant" \
      >"$work/blocks.txt" 2>"$work/errors.txt" || true
    for layout in rotated norotate quadopt; do
      plain=$(grep "^$layout: [0-9]* of 64 values" "$work/plain.txt" | sed -E 's/^[a-z]+: ([0-9,]+ of 64).*/\1/')
      values=$(grep "^$layout: [0-9]* of 64 values" "$work/blocks.txt" | sed -E 's/^[a-z]+: ([0-9,]+ of 64).*/\1/' || true)
      check=$(grep "^$layout: proofread " "$work/blocks.txt" || true)
      if [ -z "$check" ]; then
        fail "$name $layout $variant: no block check"
        cat "$work/errors.txt"
        continue
      fi
      decoded=$(sed -E 's/.*: ([0-9,]+) of ([0-9,]+) blocks decode.*/\1/' <<<"$check")
      blocks=$(sed -E 's/.*: ([0-9,]+) of ([0-9,]+) blocks decode.*/\2/' <<<"$check")
      [ "$decoded" = "$blocks" ] && [[ $check != *";"* ]] || fail "$name $layout $variant: $check"
      [ "$values" = "$plain" ] || fail "$name $layout $variant: $values values agree, plain $plain"
      if [ "$limit" = 3000000 ] && [ "$values" != "64 of 64" ]; then
        fail "$name $layout $variant: $values values agree"
      fi
      if [ "$table" = --table ]; then
        case $variant in
          snaked) shape="snaked 2x2" ;;
          *) shape="${variant}x${variant}" ;;
        esac
        echo "| $name | $layout | $shape | $blocks | $decoded | $values |"
      fi
    done
  done
done
exit "$failed"
