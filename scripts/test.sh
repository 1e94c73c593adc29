#!/usr/bin/env bash
# Sets up, builds the test configuration (Debug, sanitizers) and runs every
# test; then builds the tests of code that runs on several threads with
# ThreadSanitizer in a build folder of their own and runs them; then builds
# the fuzz targets with clang in their own build folder and fuzzes each for a
# few seconds from its seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset test
cmake --build --preset test
ctest --preset test -j "$(nproc)"
cmake --preset tsan
cmake --build --preset tsan
ctest --preset tsan -j "$(nproc)"
cmake --preset fuzz
cmake --build --preset fuzz
ctest --preset fuzz -j "$(nproc)"
