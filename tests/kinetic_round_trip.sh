#!/usr/bin/env bash
# Every machine in examples/, in each layout, exported by brickweave-sim to
# xgrow's and rgrow's files and grown again from them (with the layout's seed
# line, so that the results are read): the report of the second growth shows
# the same tiles placed, the same answers and the same status as the first.
set -euo pipefail

bin_dir=$1
examples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
values=3
limit=200000

failed=0
# The lines that must agree: the table's rows and the summary, blanks
# squeezed and without the tile set's own name.
report() {
  sed -n -e '/^ *[0-9]/p' -e 's/^[^ :]*: \([0-9,]* of \)/\1/p' "$1" | tr -s ' '
}

for machine in "$examples"/*.tm; do
  name=$(basename "$machine" .tm)
  for layout in rotated norotate quadopt; do
    case $layout in
      rotated) seed="SEED -1 0" ;;
      norotate) seed="SEED 0 1" ;;
      quadopt) seed="SEED 0 0" ;;
    esac
    first=0
    "$bin_dir/brickweave-sim" -tm "$machine" -layout "$layout" -values "$values" \
      -max-tiles "$limit" -xgrow "$work/t.tiles" -rgrow "$work/t.json" \
      >"$work/first.txt" 2>&1 || first=$?
    printf 'tiles\n%s\n' "$seed" >"$work/seed.txt"
    for file in t.tiles t.json; do
      again=0
      "$bin_dir/brickweave-sim" -tiles "$work/$file" -seed "$work/seed.txt" -tm "$machine" \
        -values "$values" -max-tiles "$limit" >"$work/again.txt" 2>&1 || again=$?
      if [ "$first" != "$again" ] || ! diff <(report "$work/first.txt") \
        <(report "$work/again.txt") >"$work/diff.txt"; then
        echo "$name $layout $file: status $first, then $again"
        cat "$work/diff.txt"
        failed=1
      fi
    done
  done
done
exit "$failed"
