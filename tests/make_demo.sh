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
# Its configure step, the demo's own, succeeds without GoogleTest and says
# that the tests are left out, so that a first demo needs no test library.
configure=$(make -s -n -C "$1" demo BUILD_DIR=/nonexistent/build | grep -E '^cmake -S' | head -1)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
configure=${configure//\/nonexistent\/build/$work}
if ! output=$(cd "$1" && eval "$configure -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON" 2>&1); then
  echo "$output"
  echo "^ make demo's configure step fails without GoogleTest"
  exit 1
fi
if ! grep -q 'tests: off' <<<"$output"; then
  echo "$output"
  echo "^ without GoogleTest the configure step does not say that the tests are off"
  exit 1
fi
