#!/usr/bin/env bash
# Interrupts runs of both programs while they write their outputs, with each of
# SIGINT, SIGTERM and SIGHUP: the program must end by the signal, leave no
# hidden temporary file beside its target, and leave the earlier file whole.
#
#   interrupted_runs.sh BIN_DIR INTERRUPT_CHILD
set -euo pipefail

bin_dir=$1
interrupt=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A machine with a tile set of about 230 MB, so that the writing lasts a while:
# 200 states, each with a transition for every one of 23 symbols.
awk -v N=200 -v K=20 'BEGIN {
  printf "States: "; for (i = 0; i < N; i++) printf "s%d, ", i; print "qa, qr"
  printf "Alphabet: "; for (k = 0; k < K; k++) printf (k ? ", " : "") "a%d", k; print ""
  print "Start state: s0"; print "Accepting state: qa"; print "Rejecting state: qr"
  print "Transitions:"
  for (i = 0; i < N; i++) {
    split("0 1 _", bits, " ")
    for (j = 1; j <= 3; j++) printf "s%d, %s -> s%d, %s, R\n", i, bits[j], (i + 1) % N, bits[j]
    for (k = 0; k < K; k++) printf "s%d, a%d -> s%d, a%d, L\n", i, k, (i + 7) % N, k
  }
}' >"$work/big.tm"

failed=0
check() {  # what, expected ending, actual ending, folder, earlier file in it
  local what=$1 expected=$2 actual=$3 folder=$4 earlier=$5
  if [ "$actual" != "$expected" ]; then
    echo "$what: ended with '$actual', expected '$expected'"
    failed=1
  fi
  local debris
  debris=$(find "$folder" -name '.*' -type f)
  if [ -n "$debris" ]; then
    echo "$what: left $debris"
    failed=1
  fi
  if [ "$(cat "$folder/$earlier")" != "earlier $earlier" ]; then
    echo "$what: the earlier $earlier was not left whole"
    failed=1
  fi
}

declare -A numbers=([INT]=2 [TERM]=15 [HUP]=1)
for sig in INT TERM HUP; do
  out="$work/gen-$sig"
  mkdir "$out"
  echo "earlier tiles.txt" >"$out/tiles.txt"
  ending=$("$interrupt" "$sig" "$out" "$bin_dir/brickweave" -tm "$work/big.tm" \
    -out "$out/tiles.txt" -seed "$out/seed.txt")
  check "brickweave on SIG$sig" "signal ${numbers[$sig]}" "$ending" "$out" tiles.txt

  # The simulator opens its outputs before it grows; a machine that never
  # halts keeps it growing.
  out="$work/sim-$sig"
  mkdir "$out"
  echo "earlier pic.svg" >"$out/pic.svg"
  printf '%s\n' 'States: q0, qa, qr' 'Start state: q0' 'Accepting state: qa' \
    'Rejecting state: qr' 'Transitions:' 'q0, 0 -> q0, 0, R' 'q0, 1 -> q0, 1, R' \
    'q0, _ -> q0, _, R' >"$work/never_halts.tm"
  ending=$("$interrupt" "$sig" "$out" "$bin_dir/brickweave-sim" -tm "$work/never_halts.tm" \
    -layout rotated -max-tiles 10000000 -csv "$out/table.csv" -svg "$out/pic.svg" 2>/dev/null)
  check "brickweave-sim on SIG$sig" "signal ${numbers[$sig]}" "$ending" "$out" pic.svg
done
exit "$failed"
