#!/usr/bin/env bash
# Finds the peer simulators that `make peers` builds (build/peers/xgrow and
# build/peers/rgrow-grow), or those named by BRICKWEAVE_XGROW and
# BRICKWEAVE_RGROW_GROW. Sourced by a peer test with the build folder as $1,
# it sets XGROW and RGROW_GROW, or says in one line why the test is skipped
# and exits 77, which CTest reports as a skip; with BRICKWEAVE_REQUIRE_PEERS=1
# (as in CI) a skip is a failure. `find.sh --say BUILD_DIR` prints only that
# line, if any, for make test.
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
