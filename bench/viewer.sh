#!/usr/bin/env bash
# The interactive viewer on examples/odd.tm -layout norotate at 128, 256 and
# 512 values (2.9, 14 and 66 million tiles; BENCH_VIEWER_VALUES="128 256 512
# 1024" adds the 300 million tiles of 1,024): what -html adds to the
# simulator's run in time and peak memory (the better of two runs of each),
# the file's size a tile, and in headless Chromium (bench/viewer_bench.mjs)
# the opening, the frames of pans and zooms, a replay, a search and a pin,
# and the renderer's peak memory. Needs GNU time; node, Chromium and `npm ci`
# in tests/browser for the browser part.
# Usage: bench/viewer.sh BUILD_DIR [WORK_DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
work=${2:-$build/bench-work}
sim=$build/src/driver/brickweave-sim
mkdir -p "$work"

browser=1
if ! command -v node >/dev/null || [ ! -d "$root/tests/browser/node_modules/playwright-core" ] ||
  { [ -z "${BRICKWEAVE_CHROMIUM:-}" ] && ! command -v chromium >/dev/null; }; then
  browser=0
fi

# The better of two runs: "seconds peak-kilobytes".
run() {
  local best_s= best_kb=
  for _ in 1 2; do
    local out
    /usr/bin/time -o "$work/time.txt" -f '%e %M' "$@" >/dev/null 2>&1 || true
    out=$(tail -1 "$work/time.txt")
    best_s=$(awk -v a="${out% *}" -v b="$best_s" 'BEGIN {print (b == "" || a < b) ? a : b}')
    best_kb=$(awk -v a="${out#* }" -v b="$best_kb" 'BEGIN {print (b == "" || a < b) ? a : b}')
  done
  echo "$best_s $best_kb"
}

echo "== Viewer of the assembly (brickweave-sim -html)"
for values in ${BENCH_VIEWER_VALUES:-128 256 512}; do
  file=$work/odd$values.html
  args=(-tm "$root/examples/odd.tm" -layout norotate -values "$values" -max-tiles 2000000000)
  echo
  echo "-- $values values"
  echo "\$ brickweave-sim ${args[*]#"$root/"} [-html $file]"
  read -r without_s without_kb < <(run "$sim" "${args[@]}")
  read -r with_s with_kb < <(run "$sim" "${args[@]}" -html "$file")
  tiles=$(grep -o '"tiles":[0-9]*' "$file" | head -1 | cut -d: -f2)
  bytes=$(stat -c %s "$file")
  echo "run without -html: ${without_s} s, ${without_kb} KB peak; with: ${with_s} s, ${with_kb} KB peak;" \
    "-html adds $(awk -v a="$with_s" -v b="$without_s" 'BEGIN {printf "%.2f", a - b}') s and" \
    "$(awk -v a="$with_kb" -v b="$without_kb" 'BEGIN {printf "%.2f", a / b}') x the memory"
  echo "file: $bytes bytes for $tiles tiles ($(awk -v a="$bytes" -v b="$tiles" 'BEGIN {printf "%.3f", a / b}') bytes a tile)"
  if [ "$browser" = 1 ]; then
    node "$root/bench/viewer_bench.mjs" "$file" "$([ "$values" = 128 ] && echo 9 || echo 3)"
  else
    echo "browser figures skipped: needs node, chromium (or BRICKWEAVE_CHROMIUM) and 'npm ci' in tests/browser"
  fi
done
