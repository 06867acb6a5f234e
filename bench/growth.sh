#!/usr/bin/env bash
# Growth figures of brickweave-sim on the bundled examples: attachments per
# second and peak memory per placed tile, each after the command that
# produced it.
# Usage: bench/growth.sh BUILD_DIR [WORK_DIR]
set -euo pipefail

build=$(cd "$1" && pwd)
sim=$build/src/driver/brickweave-sim

echo "== Growth"
if [ ! -x "$sim" ]; then
  echo "brickweave-sim is not built yet: no growth figures"
  exit 0
fi
echo "brickweave-sim is built, but its figures are not read yet"
