#!/usr/bin/env bash
# The folders of src/ depend one way: support/ below machine/ and tiles/,
# these below construct/, then assembly/, then proofread/ and kinetic/, then
# driver/. A folder's files,
# tests included, include only their own folder and the folders below it.
# Usage: tests/include_arrows.sh SRC_DIR
set -euo pipefail
src=$1

# folder: the folders it may include besides itself
allowed() {
  case $1 in
    support) echo "" ;;
    machine | tiles) echo "support" ;;
    construct) echo "support machine tiles" ;;
    assembly) echo "support machine tiles construct" ;;
    proofread) echo "support machine tiles construct assembly" ;;
    kinetic) echo "support machine tiles construct assembly" ;;
    driver) echo "support machine tiles construct assembly proofread kinetic" ;;
  esac
}

wrong=0
for folder in support machine tiles construct assembly proofread kinetic driver; do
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
