#!/usr/bin/env bash
# The folders of src/ depend one way: support/ below machine/ and tiles/,
# these below construct/, then grow/, formats/, render/, proofread/,
# kinetic/, sim/ and driver/, each below the next. A folder's files, tests
# included, include only their own folder and the folders below it. The
# build refuses an include that points up from a library's own files (each
# folder's library sees only the folders it links); this also covers the
# tests, which share one binary that sees them all.
# Usage: tests/include_arrows.sh SRC_DIR
set -euo pipefail
src=$1

# folder: the folders it may include besides itself
allowed() {
  case $1 in
    support) echo "" ;;
    machine | tiles) echo "support" ;;
    construct) echo "support machine tiles" ;;
    grow) echo "support machine tiles construct" ;;
    formats) echo "support machine tiles construct grow" ;;
    render) echo "support machine tiles construct grow formats" ;;
    proofread) echo "support machine tiles construct grow formats render" ;;
    kinetic) echo "support machine tiles construct grow formats render proofread" ;;
    sim) echo "support machine tiles construct grow formats render proofread kinetic" ;;
    driver) echo "support machine tiles construct grow formats render proofread kinetic sim" ;;
  esac
}

order="support machine tiles construct grow formats render proofread kinetic sim driver"
wrong=0
# A folder left out of the order would go unchecked.
for dir in "$src"/*/; do
  name=$(basename "$dir")
  if [[ " $order " != *" $name "* ]]; then
    echo "$name/ has no place in the order of the folders"
    wrong=1
  fi
done
for folder in $order; do
  ok=" $folder $(allowed "$folder") "
  while IFS= read -r line; do
    file=${line%%:*}
    target=$(sed -E 's/.*#include "([a-z_]+)\/.*/\1/' <<<"${line#*:}")
    if [[ $ok != *" $target "* ]]; then
      echo "$file includes $target/: $folder/ may include only$ok"
      wrong=1
    fi
  done < <(grep -rE '^#include "[a-z_]+/' "$src/$folder" --include='*.cpp' --include='*.h' || true)
done
[ "$wrong" = 0 ] && echo "include arrows hold"
exit "$wrong"
