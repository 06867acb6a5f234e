#!/usr/bin/env bash
# The interactive viewer on examples/odd.tm, -values 128 -layout norotate
# (2.9 million tiles): what -html adds to the simulator's run (best of three
# of each), the file's size, and in headless Chromium the first full drawing
# and the frames of pans and zooms at every zoom level. Needs node, Chromium
# and `npm ci` in tests/browser for the browser part.
# Usage: bench/viewer.sh BUILD_DIR [WORK_DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
work=${2:-$build/bench-work}
sim=$build/src/driver/brickweave-sim
mkdir -p "$work"
file=$work/odd128.html
args=(-tm "$root/examples/odd.tm" -values 128 -layout norotate)

best() {
  local best=
  for _ in 1 2 3; do
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    best=$(awk -v a="$start" -v b="$end" -v best="$best" 'BEGIN {t = b - a; if (best == "" || t < best) best = t; printf "%.3f", best}')
  done
  echo "$best"
}

echo "== Viewer of the assembly (brickweave-sim -html)"
echo "\$ brickweave-sim ${args[*]#"$root/"} [-html $file]"
without=$(best "$sim" "${args[@]}")
with=$(best "$sim" "${args[@]}" -html "$file")
tiles=$(grep -o '"tiles":[0-9]*' "$file" | head -1 | cut -d: -f2)
bytes=$(stat -c %s "$file")
echo "run without -html: ${without} s; with: ${with} s; -html adds $(awk -v a="$with" -v b="$without" 'BEGIN {printf "%.3f", a - b}') s"
echo "file: $bytes bytes for $tiles tiles ($(awk -v a="$bytes" -v b="$tiles" 'BEGIN {printf "%.2f", a / b}') bytes a tile)"
if ! command -v node >/dev/null || [ ! -d "$root/tests/browser/node_modules/playwright-core" ] ||
  { [ -z "${BRICKWEAVE_CHROMIUM:-}" ] && ! command -v chromium >/dev/null; }; then
  echo "browser figures skipped: needs node, chromium (or BRICKWEAVE_CHROMIUM) and 'npm ci' in tests/browser"
  exit 0
fi
node "$root/bench/viewer_bench.mjs" "$file"
