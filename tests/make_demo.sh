#!/usr/bin/env bash
# `make demo` builds only the two programs it runs: every build command of its
# recipe names them as its targets, so that a first demo does not wait for the
# tests and benchmarks to compile.
#
#   make_demo.sh SOURCE_DIR
set -euo pipefail
builds=$(make -s -n -C "$1" demo BUILD_DIR=/nonexistent/build | grep -E '^cmake --build' || true)
if [ -z "$builds" ]; then
  echo "make demo builds nothing"
  exit 1
fi
if grep -v -- '--target brickweave brickweave-sim$' <<<"$builds"; then
  echo "^ make demo builds more than the two programs"
  exit 1
fi
