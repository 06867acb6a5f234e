#!/usr/bin/env bash
# The viewer of two builds side by side: brickweave-sim OLD and NEW each
# write the page of examples/odd.tm -layout norotate at 512 and 1,024 values
# (BENCH_VIEWER_VALUES names others), and bench/viewer_bench.mjs opens the
# two pages in turn, BENCH_VIEWER_RUNS (3) times each, interleaved so that
# the load of a shared machine falls on both alike; then the median of each
# figure of the opening, of the replay and of the renderer's memory.
# Needs node, Chromium and `npm ci` in tests/browser.
# Usage: bench/viewer_versus.sh OLD_SIM NEW_SIM [WORK_DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
old=$1 new=$2
work=${3:-$(mktemp -d)}
runs=${BENCH_VIEWER_RUNS:-3}
mkdir -p "$work"

for values in ${BENCH_VIEWER_VALUES:-512 1024}; do
  echo "-- $values values (brickweave-sim -tm examples/odd.tm -layout norotate -values $values -html FILE)"
  for which in old new; do
    sim=$old
    [ "$which" = new ] && sim=$new
    "$sim" -tm "$root/examples/odd.tm" -layout norotate -values "$values" -max-tiles 2000000000 \
      -threads 1 -quiet -html "$work/$which$values.html" >/dev/null
  done
  for run in $(seq "$runs"); do
    for which in old new; do
      node "$root/bench/viewer_bench.mjs" "$work/$which$values.html" 1 >"$work/$which$values.$run.txt"
    done
  done
  node - "$work" "$values" "$runs" <<'JS'
const { readFileSync } = require('node:fs');
const [work, values, runs] = process.argv.slice(2);
const figures = [
  ['open, navigation to first full drawing (s)', /open: ([\d.]+) s/],
  ['longest blocked task while opening (ms)', /longest blocked task while opening: (\d+) ms/],
  ['finer levels in (s)', /finer levels: in at ([\d.]+) s/],
  ['longest blocked task until the finer levels (ms)', /longest blocked task until then: (\d+) ms/],
  ['replay at fit (frames/s)', /replay at fit: ([\d.]+) frames/],
  ['renderer peak memory (MB)', /renderer peak memory: (\d+) MB/],
];
const median = (list) => { const s = [...list].sort((a, b) => a - b); return s[(s.length - 1) >> 1]; };
const texts = (which) => Array.from({ length: +runs }, (_, r) => readFileSync(`${work}/${which}${values}.${r + 1}.txt`, 'utf8'));
const old = texts('old'), now = texts('new');
for (const [name, pattern] of figures) {
  const pick = (list) => list.map((t) => pattern.exec(t)).filter(Boolean).map((m) => +m[1]);
  const a = pick(old), b = pick(now);
  const cell = (v) => (v.length ? `${median(v)} (${v.join(', ')})` : '-');
  console.log(`${name}: old ${cell(a)}, new ${cell(b)}` +
    (a.length && b.length ? `, new/old ${(median(b) / median(a)).toFixed(2)}` : ''));
}
for (const [which, list] of [['old', old], ['new', now]]) {
  for (const t of list) console.log(`  ${which} loader steps: ${/loader steps \(ms, in its worker\): (.*)/.exec(t)[1]}`);
}
JS
done
