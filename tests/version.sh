#!/usr/bin/env bash
# brickweave-sim --version prints the version that CMakeLists.txt gives the
# project.
#
#   version.sh BIN_DIR SOURCE_DIR
set -euo pipefail
version=$(sed -n 's/^project(brickweave VERSION \([0-9.]*\).*/\1/p' "$2/CMakeLists.txt")
printed=$("$1/brickweave-sim" --version)
if [ -z "$version" ] || [ "$printed" != "brickweave-sim $version" ]; then
  echo "brickweave-sim --version printed '$printed'; the project's version is '$version'"
  exit 1
fi
