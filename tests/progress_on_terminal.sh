#!/usr/bin/env bash
# The progress line of a long growth: on standard error when it is a
# terminal (a pseudo-terminal from script(1) here), redrawn in place; nothing
# when it is a file (the findings alone), or with -quiet. The machine never halts, so the growth
# runs until it is stopped after two seconds.
#
#   progress_on_terminal.sh BIN_DIR
set -euo pipefail
sim=$1/brickweave-sim
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%s\n' 'States: q0, qa, qr' 'Start state: q0' 'Accepting state: qa' \
  'Rejecting state: qr' 'Transitions:' 'q0, 0 -> q0, 0, R' 'q0, 1 -> q0, 1, R' \
  'q0, _ -> q0, _, R' >"$work/never_halts.tm"
run="$sim -tm $work/never_halts.tm -layout rotated -values 2 -max-tiles 400000000"

failed=0
# On a terminal: the line, with the tiles placed, the values, the rate and the
# time, each drawing starting with a carriage return.
script -qefc "timeout 2 $run >/dev/null" /dev/null >"$work/terminal" || true
if ! grep -aq $'\rrotated: [0-9,]* tiles placed, 0 of 2 values, [0-9,]* tiles/s, [0-9]* s\e\[K' \
  "$work/terminal"; then
  echo "no progress line on the terminal:"
  od -c "$work/terminal" | head -20
  failed=1
fi
script -qefc "timeout 2 $run -quiet >/dev/null" /dev/null >"$work/quiet" || true
if grep -aq 'tiles placed' "$work/quiet"; then
  echo "a progress line with -quiet"
  failed=1
fi
# Standard error, a file, holds the finding that the machine does not halt
# and nothing more.
timeout 2 $run >/dev/null 2>"$work/file" || true
if grep -aq -e 'tiles placed' -e $'\r' "$work/file" || [ "$(grep -ac '^Warning:' "$work/file")" != 1 ]; then
  echo "standard error, a file, got:"
  od -c "$work/file" | head -5
  failed=1
fi
exit "$failed"
