#!/usr/bin/env bash
# Copies the seed inputs of one fuzzer into its working corpus folder. Given
# a built brickweave as the third argument, the tile set fuzzer also gets the
# tile sets of a small machine in the three layouts, each after its seed file
# (the input form that fuzzer reads).
set -euo pipefail
fuzzer=$1
corpus=$2
brickweave=${3:-}
top=$(cd "$(dirname "$0")/.." && pwd)
case "$fuzzer" in
  definition_fuzzer)
    find "$top/examples" "$top/tests/e2e/machines" "$top/tests/e2e/cases" -name '*.tm' \
      -exec cp -t "$corpus" {} +
    ;;
  kinetic_fuzzer)
    cp -r "$top/fuzz/corpus/$fuzzer/." "$corpus/"
    # The xgrow and rgrow files of the end-to-end cases, made and hand-made.
    while IFS= read -r -d '' file; do
      case_dir=$(basename "$(dirname "$(dirname "$file")")")
      cp "$file" "$corpus/${case_dir}_$(basename "$file")"
    done < <(find "$top/tests/e2e/cases" \( -name '*.tiles' -o -name '*.json' -o -name '*.yaml' \) \
      -print0)
    ;;
  *)
    [ -d "$top/fuzz/corpus/$fuzzer" ] && cp -r "$top/fuzz/corpus/$fuzzer/." "$corpus/"
    ;;
esac
if [ "$fuzzer" = tile_set_fuzzer ] && [ -x "$brickweave" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  for layout in rotated -norotate -quadopt; do
    flag=$layout
    [ "$layout" = rotated ] && flag=
    "$brickweave" -tm "$top/tests/e2e/machines/first_step.tm" -out "$work/t.txt" \
      -seed "$work/s.txt" $flag >/dev/null
    cat "$work/s.txt" "$work/t.txt" >"$corpus/first_step_${layout#-}"
  done
fi
