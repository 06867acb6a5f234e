#!/usr/bin/env bash
# The kinetic engine beside the real xgrow and rgrow, in one run, on the same
# files and parameters: odd.tm's export at 8 values (its T= line dropped, so
# that xgrow runs its kinetic model; Gse 10, Gmc 19, no fission) and xgrow's
# sierpinski example (Gse 8.03, Gmc 16). Ours: kinetic_bench (Google
# Benchmark, one core, and trials on every core); the peers: the wall time of
# EVENTS events (xgrow emax=, rgrow-grow EVENTS=), from which events per
# second. Usage: kinetic_peers.sh BUILD_DIR [EVENTS]
set -euo pipefail
build=$1
events=${2:-2000000}
here=$(cd "$(dirname "$0")" && pwd)
xgrow=${BRICKWEAVE_XGROW:-$build/peers/xgrow}
rgrow=${BRICKWEAVE_RGROW_GROW:-$build/peers/rgrow-grow}
[ -x "$xgrow" ] || xgrow=/tmp/peers/xgrow
[ -x "$rgrow" ] || rgrow=/tmp/peers/rgrow-grow
examples=${BRICKWEAVE_XGROW_EXAMPLES:-/work/shared/peers/xgrow/examples}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== Kinetic model: events per second, ours beside xgrow and rgrow"
"$build/src/driver/brickweave-sim" -tm "$here/../examples/odd.tm" -layout norotate -values 8 \
  -xgrow "$work/odd-t2.tiles" -quiet >/dev/null 2>&1
grep -v '^T=' "$work/odd-t2.tiles" >"$work/odd.tiles"
cp "$examples/sierpinski.tiles" "$work/sierpinski.tiles"

echo "\$ $build/bench/kinetic_bench odd.tiles sierpinski.tiles"
"$build/bench/kinetic_bench" "$work/odd.tiles" "$work/sierpinski.tiles" 2>/dev/null

trials_tool=$build/bench/kinetic_trials
[ -x "$trials_tool" ] || trials_tool=$build/tests/kinetic_trials
seconds() { local s e; s=$(date +%s.%N); "$@" >/dev/null 2>&1 || true; e=$(date +%s.%N); echo "$e - $s" | bc -l; }
for name in odd sierpinski; do
  file=$work/$name.tiles
  if [ -x "$xgrow" ]; then
    rm -f "$work/x.txt"
    t=$(seconds "$xgrow" "$file" -nw emax="$events" rand=1 datafile="$work/x.txt")
    done_events=$(awk '{ print $7 }' "$work/x.txt")
    printf '%-12s xgrow      %10d events in %7.2f s: %6.3f M events/s\n' "$name" "$done_events" "$t" \
      "$(echo "$done_events / $t / 1000000" | bc -l)"
  fi
  if [ -x "$rgrow" ] && [ -x "$trials_tool" ]; then
    "$trials_tool" rgrow "$file" "$work/$name.yaml"
    sed -i 's/^size: \([0-9]*\)$/echo "size: $((\1 * 2))"/e' "$work/$name.yaml"
    line=$(EVENTS=$events "$rgrow" "$work/$name.yaml" 2>&1 | grep '^outcome')
    done_events=$(sed -n 's/.*events: \([0-9]*\);.*/\1/p' <<<"$line")
    t=$(sed -n 's/.*wall: \([0-9.]*\)s.*/\1/p' <<<"$line")
    printf '%-12s rgrow      %10d events in %7.2f s: %6.3f M events/s\n' "$name" "$done_events" "$t" \
      "$(echo "$done_events / $t / 1000000" | bc -l)"
  fi
done
