#!/usr/bin/env bash
# Interrupts runs of both programs while they write their outputs, with each of
# SIGINT, SIGTERM and SIGHUP: the program must end by the signal, leave no
# hidden temporary file beside its target, and leave the earlier file whole,
# also when it has a second hard link or (run as root) another owner, which
# are written over in place. A signal that comes while such a file is being
# copied over waits until the copy is done: the file then holds the whole new
# text. The same holds when the file size limit or a closed pipe ends a run.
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

# The tile set that an uninterrupted run writes, for the copy that a signal
# must not cut short.
"$bin_dir/brickweave" -tm "$work/big.tm" -out "$work/reference.txt" >/dev/null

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
same_file() {  # what, the two names that must stay one file
  if [ "$(stat -c %i "$2")" != "$(stat -c %i "$3")" ]; then
    echo "$1: $2 and $3 are no longer one file"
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

  out="$work/gen-linked-$sig"
  mkdir "$out"
  echo "earlier tiles.txt" >"$out/tiles.txt"
  ln "$out/tiles.txt" "$out/also.txt"
  ending=$("$interrupt" "$sig" "$out" "$bin_dir/brickweave" -tm "$work/big.tm" \
    -out "$out/tiles.txt")
  check "brickweave over a hard link on SIG$sig" "signal ${numbers[$sig]}" "$ending" "$out" tiles.txt
  same_file "brickweave over a hard link on SIG$sig" "$out/tiles.txt" "$out/also.txt"

  if [ "$(id -u)" = 0 ]; then
    out="$work/gen-foreign-$sig"
    mkdir "$out"
    echo "earlier tiles.txt" >"$out/tiles.txt"
    chown 65534:65534 "$out/tiles.txt"
    ending=$("$interrupt" "$sig" "$out" "$bin_dir/brickweave" -tm "$work/big.tm" \
      -out "$out/tiles.txt")
    check "brickweave over another's file on SIG$sig" "signal ${numbers[$sig]}" "$ending" "$out" \
      tiles.txt
    if [ "$(stat -c %u "$out/tiles.txt")" != 65534 ]; then
      echo "brickweave over another's file on SIG$sig: the file changed owner"
      failed=1
    fi
  fi

  out="$work/gen-copy-$sig"
  mkdir "$out"
  echo "earlier tiles.txt" >"$out/tiles.txt"
  ln "$out/tiles.txt" "$out/also.txt"
  ending=$("$interrupt" "$sig:copy" "$out" "$bin_dir/brickweave" -tm "$work/big.tm" \
    -out "$out/tiles.txt")
  what="brickweave on SIG$sig during the copy over a hard link"
  if [ "$ending" != "signal ${numbers[$sig]}" ]; then
    echo "$what: ended with '$ending', expected 'signal ${numbers[$sig]}'"
    failed=1
  fi
  if ! cmp -s "$out/tiles.txt" "$work/reference.txt"; then
    echo "$what: the copy was not completed"
    failed=1
  fi
  same_file "$what" "$out/tiles.txt" "$out/also.txt"
  rm -rf "$out"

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

  out="$work/sim-linked-$sig"
  mkdir "$out"
  echo "earlier pic.svg" >"$out/pic.svg"
  ln "$out/pic.svg" "$out/also.svg"
  ending=$("$interrupt" "$sig" "$out" "$bin_dir/brickweave-sim" -tm "$work/never_halts.tm" \
    -layout rotated -max-tiles 10000000 -svg "$out/pic.svg" 2>/dev/null)
  check "brickweave-sim over a hard link on SIG$sig" "signal ${numbers[$sig]}" "$ending" "$out" \
    pic.svg
  same_file "brickweave-sim over a hard link on SIG$sig" "$out/pic.svg" "$out/also.svg"
done
# A run that meets the file size limit (SIGXFSZ), and one whose standard
# output is a pipe that nobody reads any more (SIGPIPE), end by that signal
# just as well.
out="$work/gen-XFSZ"
mkdir "$out"
echo "earlier tiles.txt" >"$out/tiles.txt"
ending=$(
  ulimit -f 1024
  "$bin_dir/brickweave" -tm "$work/big.tm" -out "$out/tiles.txt" >/dev/null && echo "exit 0" ||
    echo "status $?"
)
check "brickweave over the file size limit" "status $((128 + 25))" "$ending" "$out" tiles.txt

out="$work/sim-PIPE"
mkdir "$out"
echo "earlier pic.svg" >"$out/pic.svg"
exec {unread}> >(exec true)
wait $! 2>/dev/null || sleep 1  # the reader is gone
ending=$("$bin_dir/brickweave-sim" -tm "$work/never_halts.tm" -layout rotated \
  -max-tiles 10000000 -svg "$out/pic.svg" 2>/dev/null >&"$unread" && echo "exit 0" ||
  echo "status $?")
exec {unread}>&-
check "brickweave-sim into a closed pipe" "status $((128 + 13))" "$ending" "$out" pic.svg
exit "$failed"
