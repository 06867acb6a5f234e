#!/usr/bin/env bash
# Finds the peer simulators that `make peers` builds (build/peers/xgrow and
# build/peers/rgrow-grow), or those named by BRICKWEAVE_XGROW and
# BRICKWEAVE_RGROW_GROW. Sourced by a peer test with the build folder as $1,
# it sets XGROW and RGROW_GROW, or says in one line why the test is skipped
# and exits 77, which CTest reports as a skip; with BRICKWEAVE_REQUIRE_PEERS=1
# (as in CI) a skip is a failure. `find.sh --say BUILD_DIR` prints only that
# line, if any, for make test. It also gives xgrow_until_full, which grows
# an xgrow file until nothing more attaches and writes its board.
peers_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Sets the variable named $3 to the program $2, or prints why it is missing
# and returns 1.
peers_find() {
  local build=$1 name=$2 variable=$3 setting=$4
  local found=${!setting:-}
  if [ -z "$found" ]; then
    for candidate in "$build/peers/$name" "$peers_here/../../build/peers/$name"; do
      if [ -x "$candidate" ]; then
        found=$candidate
        break
      fi
    done
  fi
  if [ -z "$found" ] || [ ! -x "$found" ]; then
    echo "peer tests skipped: $name is not built (make peers, or set $setting)"
    return 1
  fi
  printf -v "$variable" '%s' "$found"
}

if [ "${1:-}" = --say ]; then
  peers_find "${2:-build}" xgrow XGROW BRICKWEAVE_XGROW &&
    peers_find "${2:-build}" rgrow-grow RGROW_GROW BRICKWEAVE_RGROW_GROW
  exit 0
fi
if ! peers_find "$1" xgrow XGROW BRICKWEAVE_XGROW ||
  ! peers_find "$1" rgrow-grow RGROW_GROW BRICKWEAVE_RGROW_GROW; then
  if [ "${BRICKWEAVE_REQUIRE_PEERS:-0}" = 1 ]; then exit 1; fi
  exit 77
fi

# The pid of a running xgrow, for the caller's trap to stop.
xgrow_pid=
# xgrow keeps running once nothing more can attach. The first run writes a
# trace line per 1,000 events and is stopped once two whole lines in a row
# show the same size; the second grows to that size (smax counts the tiles
# besides the seed) and writes its board. Both draw from the same random
# numbers (rand=1), so that a tile set that is not directed grows alike in
# both. Prints the size; a board of the seed alone is not written (smax=0 is
# no limit to xgrow).
xgrow_until_full() {
  local tiles=$1 array=$2 size=
  local trace=$array.trace
  rm -f "$trace"
  "$XGROW" "$tiles" -nw T=2 rand=1 emax=2000000000 update_rate=1000 tracefile="$trace" \
    >/dev/null 2>&1 &
  xgrow_pid=$!
  local lines=()
  for _ in $(seq 1 2400); do
    sleep 0.05
    [ -f "$trace" ] || continue
    # The last line may be half written.
    mapfile -t lines < <(tail -3 "$trace" | head -2 | awk 'NF == 10 {print $5}')
    if [ "${#lines[@]}" = 2 ] && [ "${lines[0]}" = "${lines[1]}" ]; then
      size=${lines[0]}
      break
    fi
    kill -0 "$xgrow_pid" 2>/dev/null || break
  done
  kill "$xgrow_pid" 2>/dev/null || true
  wait "$xgrow_pid" 2>/dev/null || true
  xgrow_pid=
  [ -n "$size" ] || return 1
  if [ "$size" -gt 1 ]; then
    timeout 120 "$XGROW" "$tiles" -nw T=2 rand=1 update_rate=1000 smax=$((size - 1)) \
      arrayfile="$array" >/dev/null 2>&1 ||
      return 1
  fi
  echo "$size"
}
