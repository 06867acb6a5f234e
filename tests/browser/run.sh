#!/usr/bin/env bash
# Runs the viewer's browser tests when node, Chromium and the locked
# playwright-core (npm ci in tests/browser) are here; otherwise says in one
# line why they were skipped and exits 77, which CTest reports as a skip.
# With BRICKWEAVE_REQUIRE_BROWSER=1 (as in CI) a skip is a failure.
# Usage: run.sh BIN_DIR OUT_DIR [KINETIC_PAGE], the last the program that
# writes a kinetic assembly's page (tests/kinetic_page.cpp; without it that
# test is skipped), or run.sh --prepare, which installs the
# locked library where node, npm and Chromium are here, and otherwise prints
# only the line that says why the tests will be skipped.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

skip() {
  echo "browser tests skipped: $1"
  if [ "${BRICKWEAVE_REQUIRE_BROWSER:-0}" = 1 ]; then exit 1; fi
  exit 77
}

command -v node >/dev/null || skip "node is not installed"
chromium=${BRICKWEAVE_CHROMIUM:-}
if [ -z "$chromium" ]; then
  for name in chromium chromium-browser google-chrome google-chrome-stable; do
    chromium=$(command -v "$name" || true)
    [ -n "$chromium" ] && break
  done
fi
[ -n "$chromium" ] || skip "no chromium on PATH (or set BRICKWEAVE_CHROMIUM)"
if [ "$1" = --prepare ] && [ ! -f "$here/node_modules/playwright-core/package.json" ] &&
  command -v npm >/dev/null; then
  echo "browser tests: installing the locked playwright-core (npm ci in tests/browser)"
  (cd "$here" && npm ci --no-audit --no-fund --loglevel=error) ||
    skip "npm ci in tests/browser failed"
fi
[ -f "$here/node_modules/playwright-core/package.json" ] ||
  skip "playwright-core is not installed: run 'npm ci' in tests/browser"

[ "$1" = --prepare ] && exit 0

export BRICKWEAVE_BIN_DIR=$1 BRICKWEAVE_BROWSER_OUT=$2 BRICKWEAVE_CHROMIUM=$chromium
export BRICKWEAVE_KINETIC_PAGE=${3:-}
cd "$here"
exec node --test --test-concurrency=1 viewer.test.mjs
