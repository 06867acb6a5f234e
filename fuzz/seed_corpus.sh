#!/usr/bin/env bash
# Copies the seed inputs of one fuzzer into its working corpus folder.
set -euo pipefail
fuzzer=$1
corpus=$2
top=$(cd "$(dirname "$0")/.." && pwd)
case "$fuzzer" in
  definition_fuzzer)
    find "$top/examples" "$top/tests/e2e/machines" "$top/tests/e2e/cases" -name '*.tm' \
      -exec cp -t "$corpus" {} +
    ;;
  *)
    [ -d "$top/fuzz/corpus/$fuzzer" ] && cp -r "$top/fuzz/corpus/$fuzzer/." "$corpus/"
    ;;
esac
