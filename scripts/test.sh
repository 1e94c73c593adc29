#!/usr/bin/env bash
# Sets up, builds the test configuration (Debug, sanitizers) and runs every
# test; then builds the tests of code that runs on several threads with
# ThreadSanitizer in a build folder of their own and runs them; then builds
# the fuzz targets with clang in their own build folder and fuzzes each for a
# few seconds from its seeds. Each stage says how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."

stage() {
  local started=$SECONDS
  "$@"
  echo "test.sh: '$*' took $((SECONDS - started)) s"
}

stage bash scripts/setup.sh
stage cmake --preset test
stage cmake --build --preset test
stage ctest --preset test -j "$(nproc)"
stage cmake --preset tsan
stage cmake --build --preset tsan
stage ctest --preset tsan -j "$(nproc)"
stage cmake --preset fuzz
stage cmake --build --preset fuzz
stage ctest --preset fuzz -j "$(nproc)"
echo "test.sh: all stages took $SECONDS s"
